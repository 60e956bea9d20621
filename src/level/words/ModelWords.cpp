// Model and particle statements.
#include "level/Level.h"
#include "level/words/ModelWords.h"

#include <memory>
#include <string>

#include "physics/Collider.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/ParticleSystem.h"
#include "render/Shader.h"
#include "render/Group.h"
#include "script/Interpreter.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

namespace {

// The current group takes the model; without one the Interpreter keeps it.
void giveToGroupOrKeep(Interpreter& interpreter, std::unique_ptr<Model> model) {
    // No group is a normal case here and is not reported. With a group, release gives up
    // ownership, so the group must take it.
    if (interpreter.groupStack.empty())
        interpreter.level->looseModels.push_back(std::move(model));
    else
        interpreter.groupStack.items().back()->addModel(model.release());
}

}  // namespace

int ModelNew::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    Transform* at = currentTransformOrReport(interpreter, "model");
    if (!at) return 0;
    std::unique_ptr<Model> model(loadModel(name));
    if (!model) return 0;  // the loader has said why
    placeAt(*model, *at);
    // Kept because the move below leaves model empty while the object lives on with its new owner.
    Model* placed = model.get();
    giveToGroupOrKeep(interpreter, std::move(model));
    if (!interpreter.colliderStack.empty()) {
        Physics::Collider* collider = interpreter.colliderStack.items().back();
        // Makes the model's matrix relative to the collider, so that collider times local gives
        // the old place again: collider at x 10, model at x 12, local x 2.
        placed->setLocalMatrix(glm::inverse(collider->getWorldMatrix()) * placed->getWorldMatrix());
        collider->attachModel(placed, &placed->phase);
    }
    return 0;
}

int ParticleSystemNew::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    Transform* at = currentTransformOrReport(interpreter, "particles");
    if (!at) return 0;
    auto updateShader = std::make_unique<Shader>(name);
    // The system holds only a plain pointer to its update shader, so the shader is stored in
    // particleShaders to outlive this call.
    auto particles = std::make_unique<ParticleSystem>(updateShader.get());
    interpreter.level->particleShaders.push_back(std::move(updateShader));
    placeAt(*particles, *at);
    // Has to come before the move below, after which particles.get() would be null. This list does
    // not own the system.
    interpreter.level->particleSystems.push_back(particles.get());
    giveToGroupOrKeep(interpreter, std::move(particles));
    return 0;
}

}  // namespace LevelScript
