// The level words and the registration of the sound and level words.
#include "script/LevelWords.h"

#include "log/Log.h"
#include "render/View.h"
#include "script/Interpreter.h"
#include "script/SoundWords.h"
#include "script/WordTable.h"

namespace Ast {

// The name is popped before the environment is checked, so the string stack ends up the same
// either way. Nothing loads here: the name is left in nextLevel and the run goes on.
int LevelLoad::execute(Interpreter& interpreter) {
    std::string name = interpreter.stringStack.pop();
    if (interpreter.environment)
        interpreter.environment->nextLevel = std::move(name);
    else
        Log::error("load-level", "No level environment");
    // A returned 0 is a jump offset of zero: the run continues with the next statement.
    return 0;
}

// Colliders are reset even without an environment; the clock returns to zero only when a view
// exists.
int LevelReset::execute(Interpreter& interpreter) {
    interpreter.resetColliders();
    LevelEnvironment* environment = interpreter.environment;
    if (environment && environment->view) environment->view->time = 0.0f;
    return 0;
}

}  // namespace Ast

void registerSoundAndLevelWords(WordTable& words) {
    using namespace Ast;
    words.addStatement<SoundNew>("sound-new");
    words.addStatement<TrackAddSingle>("add-track");
    words.addStatement<TrackAddLoop>("add-looping-track");
    words.addStatement<LevelLoad>("load-level");
    words.addStatement<LevelReset>("reset-level");
}
