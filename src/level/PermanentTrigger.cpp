// Ast::PermanentTrigger: always running.
#include "level/PermanentTrigger.h"

#include "level/LevelEnvironment.h"

#include "script/StatementList.h"

namespace Ast {

// Keeps no state and tests no condition: each check goes straight to running the word.
void PermanentTrigger::check(LevelEnvironment& env) { runWord(env, *word); }

void PermanentTrigger::stop() { refuseStop(); }

}  // namespace Ast
