// LevelScript::PermanentTrigger: always running.
#include "level/triggers/PermanentTrigger.h"

#include "level/LevelEnvironment.h"

#include "script/StatementList.h"

namespace LevelScript {

// Keeps no condition and no flag: each check goes straight to runWord, so only a spent budget
// skips a frame.
void PermanentTrigger::check(LevelEnvironment& env) { runWord(env, *word); }

void PermanentTrigger::stop() { refuseStop(); }

}  // namespace LevelScript
