// LevelScript::InOutTrigger: entering and leaving an area around a point.
#include "level/triggers/InOutTrigger.h"

#include "level/LevelEnvironment.h"

#include "scene/Transform.h"
#include "script/StatementList.h"

namespace LevelScript {

// Watches the camera's squared distance to a node as a small state machine. While a word runs,
// check returns before measuring, so a crossing made and undone in that time goes unnoticed; stop
// has to be called before the next one can be seen.
InOutTrigger::InOutTrigger(StatementList* word, Transform* node, float innerRadiusSquared, float outerRadiusSquared,
    StatementList* outWord)
    : Trigger(word), node(node), innerRadiusSquared(innerRadiusSquared), outerRadiusSquared(outerRadiusSquared),
      outWord(outWord), inside(false), runningIn(false), runningOut(false)
{
}

InOutTrigger::~InOutTrigger() { delete node; }

void InOutTrigger::check(LevelEnvironment& env)
{
    if (runningIn) {
        runWord(env, *word);
        return;
    }
    if (runningOut) {
        runWord(env, outWord ? *outWord : *word);
        return;
    }
    float distanceSquared = squaredDistanceToCamera(env, *node);
    if (!inside) {
        if (innerRadiusSquared > distanceSquared) {
            inside = true;
            runningIn = true;
        }
        if (!inside)
            return;
    }
    // The gap between the radii prevents flicker at the edge: with squared radii 4 and 9, a camera
    // at 3 enters, at 6 changes nothing and at 10 leaves.
    if (distanceSquared > outerRadiusSquared) {
        inside = false;
        runningOut = true;
    }
}

void InOutTrigger::stop()
{
    // Since inside is kept, a camera still within the area does not enter again; the next check
    // looks for leaving.
    runningIn = false;
    runningOut = false;
}

}  // namespace LevelScript
