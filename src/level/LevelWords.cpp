// The level words and the registration of the sound and level words.
#include "level/Level.h"
#include "level/LevelWords.h"

#include "log/Log.h"
#include "render/View.h"
#include "script/Interpreter.h"
#include "level/SoundWords.h"
#include "level/Vocabulary.h"
#include "script/WordTable.h"

namespace Ast {

// These words let a script change the course of its own level. Asking for another level only
// stores its name in the environment, so nothing is torn down under the running statement, and a
// later request replaces an earlier one.
int LevelLoad::execute(Interpreter& interpreter) {
    std::string name = interpreter.stringStack.pop();
    interpreter.level->environment.nextLevel = std::move(name);
    return 0;
}

int LevelReset::execute(Interpreter& interpreter) {
    interpreter.level->resetColliders();
    // A level may be hosted without a view; then only the bodies are reset.
    if (View* view = interpreter.level->environment.view) view->time = 0.0f;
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

WordTable levelVocabulary() {
    // Starting from the language's own words lets one table serve both plain and level statements.
    WordTable words = WordTable::language();
    registerSceneWords(words);
    registerPhysicsWords(words);
    registerSoundAndLevelWords(words);
    registerTimeWords(words);
    return words;
}
