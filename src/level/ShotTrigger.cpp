// Ast::ShotTrigger: the player shooting at a collider.
#include "level/ShotTrigger.h"

#include "level/LevelEnvironment.h"
#include "script/StatementList.h"

namespace Ast {

void ShotTrigger::check(LevelEnvironment& env)
{
    if (fired)
        runWord(env, *word);
    else if (env.shotFired && lookedAt(env))
        fired = true;
}

}  // namespace Ast
