// PlayRecorder: writes what the player does to a recording while the game plays
// (`--record FILE`): a frame line before each update, a level line whenever the
// game has built a level. Every STATE_EVERY-th frame of a level (its first one
// included) carries a digest of the game's state, which a replay checks: often
// enough to name where a replay lost step within half a second, rare enough that
// an hour of play stays a few MB. A failed write is logged once; the game plays on.
#pragma once

#include <string>

#include "recording/InputFrame.h"
#include "recording/RecordingWriter.h"

class Game;
class Settings;

class PlayRecorder {
public:
    static constexpr unsigned STATE_EVERY = 30;

    // Creates the recording with its header: the build, and the settings that
    // change play (Settings::Info::changesPlay) as `settings` has them (the
    // defaults when null); false with error() set.
    bool open(const std::string& path, const Settings* settings = nullptr);
    // Before the game's update: the frame's input, with the game's state digest.
    void frame(const InputFrame& input, const Game& game);
    // After each update, before levelsOf: the console lines the update ran.
    void consoleOf(const Game& game);
    // After the game's init and each update: a level line when it built one.
    void levelsOf(const Game& game);
    bool close();

    const std::string& error() const { return writer.error(); }

private:
    void reportFailure();

    RecordingWriter writer;
    InputFrame line;  // the frame as written; reused
    unsigned loadsWritten = 0;
    unsigned framesOfLevel = 0;  // since the last level line
    bool failureReported = false;
};
