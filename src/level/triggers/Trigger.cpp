// LevelScript::Trigger: running the word and measuring from the camera.
#include "level/triggers/Trigger.h"

#include <limits>

#include <glm/glm.hpp>

#include "level/LevelEnvironment.h"
#include "log/Log.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/Interpreter.h"

namespace LevelScript {

void Trigger::runWord(LevelEnvironment& env, const StatementList& list)
{
    // The frame's budget is spent (by earlier triggers, or a collider trigger's
    // earlier runs): the rest waits for a later frame.
    if (budgetSpent(env)) return;
    env.currentTrigger = this;
    env.interpreter->runReporting(list, env.interpreter->triggerRunBudget);
}

bool Trigger::budgetSpent(const LevelEnvironment& env)
{
    return env.interpreter->statementsLeft <= 0;
}

float Trigger::squaredDistanceToCamera(LevelEnvironment& env, Transform& node)
{
    if (!env.view || !env.view->camera)
        return std::numeric_limits<float>::infinity();
    glm::vec3 camera(env.view->camera->getWorldMatrix()[3]);
    glm::vec3 centre(node.getWorldMatrix()[3]);
    glm::vec3 offset = centre - camera;
    return glm::dot(offset, offset);
}

void Trigger::refuseStop()
{
    Log::warning("Trigger Cannot be stopped", "Wrong kind of trigger");
}

}  // namespace LevelScript
