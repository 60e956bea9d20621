// The level words: load-level and reset-level, and their registration.
#include "level/Level.h"
#include "level/words/LevelWords.h"

#include "log/Log.h"
#include "render/View.h"
#include "script/Interpreter.h"
#include "level/words/Vocabulary.h"
#include "script/WordTable.h"

namespace LevelScript {

// Loading is only a request: the name goes into the environment, and a second load-level before it
// is read replaces the first. Resetting acts at once, inside the running word.
int LevelLoad::execute(Interpreter& interpreter) {
    std::string name = interpreter.stringStack.pop();
    interpreter.level->environment.nextLevel = std::move(name);
    return 0;
}

int LevelReset::execute(Interpreter& interpreter) {
    interpreter.level->resetColliders();
    // A level may have no view; the colliders are reset all the same.
    if (View* view = interpreter.level->environment.view) view->time = 0.0f;
    return 0;
}

}  // namespace LevelScript

void registerLevelWords(WordTable& words) {
    using namespace LevelScript;
    words.addStatement<LevelLoad>("load-level");
    words.addStatement<LevelReset>("reset-level");
}
