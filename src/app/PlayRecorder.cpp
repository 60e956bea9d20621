/*
 * Turns a running game into recording lines by polling it around each update. open writes the
 * header, then levelsOf, frame and consoleOf add lines in the order the game loop calls them.
 * Writing errors stay in the writer, and reportFailure logs the first one.
 */
#include "app/PlayRecorder.h"

#include "recording/BuildVersion.h"
#include "app/Game.h"
#include "app/Settings.h"
#include "log/Log.h"

bool PlayRecorder::open(const std::string& path, const Settings* settings) {
    if (!writer.open(path, buildVersion())) return false;
    const Settings defaults;
    const Settings& played = settings ? *settings : defaults;
    for (int id = 0; id < Settings::Count; ++id) {
        if (!Settings::info(id).changesPlay) continue;
        if (!writer.setting(Settings::info(id).name, played.text(id))) return false;
    }
    return true;
}

void PlayRecorder::frame(const InputFrame& input, const Game& game) {
    line = input;
    // Frames 0, 30, 60 and so on of a level qualify; the && skips the digest on the others.
    line.hasState = framesOfLevel++ % STATE_EVERY == 0 && game.stateDigest(line.state);
    if (!writer.frame(line)) reportFailure();
}

void PlayRecorder::consoleOf(const Game& game) {
    for (const std::string& text : game.consoleLinesRun())
        if (!writer.consoleLine(text)) reportFailure();
}

void PlayRecorder::levelsOf(const Game& game) {
    // Comparing build counts rather than names also catches a reload of the same level.
    if (game.levelLoads() == loadsWritten) return;
    loadsWritten = game.levelLoads();
    framesOfLevel = 0;
    if (!writer.level(game.levelName())) reportFailure();
}

bool PlayRecorder::close() { return writer.close(); }

void PlayRecorder::reportFailure() {
    if (failureReported || writer.error().empty()) return;
    failureReported = true;
    Log::error("Recording", writer.error() + ": the rest of the play is not recorded");
}
