// LevelScript::ShotTrigger: the player shooting at a collider.
#include "level/triggers/ShotTrigger.h"

#include "level/LevelEnvironment.h"
#include "script/StatementList.h"

namespace LevelScript {

void ShotTrigger::check(LevelEnvironment& env)
{
    if (fired)
        runWord(env, *word);
    else if (env.shotFired && lookedAt(env))
        fired = true;
}

}  // namespace LevelScript
