// PlayReplay: plays a recording back (`--replay FILE`). It checks the whole
// recording before anything starts (the format, every line, the levels it names
// present under levels/), then hands out its frames one by one and checks, at
// every level line, that the game built that very level at that point, and at
// every frame, that the game's state digest is the recorded one: where the game
// goes another way, the replay has lost step with the recording (a desync) and
// stops.
#pragma once

#include <string>

#include "app/Settings.h"
#include "recording/InputFrame.h"
#include "recording/RecordingReader.h"

class Game;

class PlayReplay {
public:
    enum class Next { Frame, End, Desync };

    // Reads and checks `path`; false with message() set.
    bool open(const std::string& path);
    // The level in play when the recording began: the game starts with it.
    const std::string& startLevel() const { return start; }
    // The settings the recording was played with: the defaults, with the
    // recording's `setting` lines over them. The replay plays with these, not
    // with the player's own.
    const Settings& settings() const { return playedWith; }
    // Set by open when another build wrote the recording (played anyway), or
    // when it names settings this build does not know.
    const std::string& warning() const { return otherBuild; }

    // The next frame's input, after checking the levels recorded before it
    // against `game`; End after the last frame, Desync (message()) on a mismatch.
    Next next(InputFrame& frame, const Game& game);

    // Whether the recording built a level in the frame after the one handed out
    // last, and which: a game that builds levels for reasons the recording does
    // not hold (levelplay's rebuilds when files change) asks for it there.
    bool levelBuiltInNextFrame(std::string& level);

    bool failed() const { return !fault.empty(); }
    const std::string& message() const { return fault; }
    std::size_t frameCount() const { return reader.frameCount(); }

private:
    bool checkLevel(const std::string& level, const Game& game);
    Next desync(const std::string& what);

    RecordingReader reader;
    std::string path;
    std::string start;
    std::string otherBuild;
    Settings playedWith;
    std::string fault;
    std::string pendingLevel;  // recorded before the first frame; checked then
    unsigned loadsSeen = 0;
};
