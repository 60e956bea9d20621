// LevelScript::RaycastTrigger: the player looking at a collider.
#include "level/triggers/RaycastTrigger.h"

#include "level/LevelEnvironment.h"
#include "script/StatementList.h"

namespace LevelScript {

// Two flags drive this trigger: fired runs the word, seen remembers a look already answered.
bool RaycastTrigger::lookedAt(const LevelEnvironment& env) const
{
    return collider && collider == env.lookedAtCollider;
}

void RaycastTrigger::check(LevelEnvironment& env)
{
    if (fired) {
        runWord(env, *word);
        return;
    }
    bool hit = lookedAt(env);
    if (!seen) {
        if (hit) {
            fired = true;
            seen = true;
        }
    } else if (!hit) {
        // Reached only while not fired, so looking away during the run does not rearm it; that
        // takes a check after stop.
        seen = false;
    }
}

void RaycastTrigger::stop() { fired = false; }

}  // namespace LevelScript
