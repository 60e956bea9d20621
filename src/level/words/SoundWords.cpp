// The sound words and their registration.
#include "level/Level.h"
#include "level/words/SoundWords.h"

#include "log/Log.h"
#include "render/View.h"
#include "script/Interpreter.h"
#include "script/WordTable.h"
#include "sound/SoundPlayer.h"
#include "level/words/Vocabulary.h"

namespace LevelScript {

namespace {

// The view's sound player, or null after reporting that there is none.
SoundPlayer* soundPlayerOrReport(Interpreter& interpreter, const char* word) {
    View* view = interpreter.level->environment.view;
    // A level without a view and a view without a player both end as null, and so give the same
    // report.
    SoundPlayer* player = view ? view->sounds : nullptr;
    if (!player) Log::error(word, "No sound player");
    return player;
}

void addTrack(Interpreter& interpreter, bool loop, const char* word) {
    // The name is popped before the player is looked for, so the string stack ends up the same
    // with or without sound.
    const std::string name = interpreter.stringStack.pop();
    if (SoundPlayer* player = soundPlayerOrReport(interpreter, word)) player->play(name, loop);
}

}  // namespace

// The sound name is on top of the stack with the file name beneath it; both are taken even when
// nothing can be loaded.
int SoundNew::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    const std::string file = interpreter.stringStack.pop();
    if (SoundPlayer* player = soundPlayerOrReport(interpreter, "sound-new")) player->load(name, file);
    return 0;
}

int TrackAddSingle::execute(Interpreter& interpreter) {
    addTrack(interpreter, false, "add-track");
    return 0;
}

// Differs from the single track only in the loop flag and in the caption of the report.
int TrackAddLoop::execute(Interpreter& interpreter) {
    addTrack(interpreter, true, "add-looping-track");
    return 0;
}

}  // namespace LevelScript

void registerSoundWords(WordTable& words) {
    using namespace LevelScript;
    // These spellings are repeated as error captions in the statements above, so change both
    // together.
    words.addStatement<SoundNew>("sound-new");
    words.addStatement<TrackAddSingle>("add-track");
    words.addStatement<TrackAddLoop>("add-looping-track");
}
