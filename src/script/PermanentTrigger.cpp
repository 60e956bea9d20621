// Ast::PermanentTrigger: always running.
#include "script/PermanentTrigger.h"

#include "script/StatementList.h"

namespace Ast {

void PermanentTrigger::check(LevelEnvironment& env) { runWord(env, *word); }

void PermanentTrigger::stop() { refuseStop(); }

}  // namespace Ast
