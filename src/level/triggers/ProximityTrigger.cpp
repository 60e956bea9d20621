// LevelScript::ProximityTrigger: the camera within a radius of a point.
#include "level/triggers/ProximityTrigger.h"

#include "level/LevelEnvironment.h"

#include "scene/Transform.h"
#include "script/StatementList.h"

namespace LevelScript {

// A latch in two steps: a check that finds the camera near only sets fired, and later checks run
// the word without measuring again.
ProximityTrigger::ProximityTrigger(StatementList* word, Transform* node, float radiusSquared)
    : Trigger(word), node(node), radiusSquared(radiusSquared), fired(false)
{
}

ProximityTrigger::~ProximityTrigger() { delete node; }

void ProximityTrigger::check(LevelEnvironment& env)
{
    if (fired) {
        runWord(env, *word);
        return;
    }
    // Strict: with radiusSquared 25, a camera exactly 5 away does not fire. Without a camera the
    // distance is infinite.
    if (radiusSquared > squaredDistanceToCamera(env, *node))
        fired = true;
}

void ProximityTrigger::stop() { fired = false; }

}  // namespace LevelScript
