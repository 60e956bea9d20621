// RecordedPlaythrough: the playthrough of one level kept in a recording of play
// (app/RecordingReader). It is the recording's first level up to the first line
// naming another: that one is the level the exit must ask for, unless the caller
// names it (a recording that ends in its first level has no other choice).
//
// It plays as a script of `frame` steps, every recorded frame with its own frame
// time (script()), or it is written out as a readable `.play` script (playText())
// of holds, releases, taps, waits, looks and clicks at the runner's 60 frames per
// second:
//   - A recorded frame lands in the 60 fps frame where its start time rounds to;
//     frames that land in the same one are merged (events in order, motion summed).
//   - Waits are whole frames, written in seconds with three decimals (they read
//     back to the same frame count).
//   - A look, a tap and a click each take a frame of their own; a frame that needs
//     two of them (a click while the mouse moves) spills into the next frame, and
//     the next wait gives that frame back.
//   - A key down in one frame and up at the start of the next is a tap; Escape
//     is a key like the others (it opens and closes the pause menu).
//   - The free pointer's place (a menu is open) is a `point X Y` before the
//     frame where it first shows or moves; a lost focus is `focus-lost` among
//     the frame's keys.
//   - Mouse button releases are left out: neither the level game nor its menus
//     react to them.
//   - A console line run (a recording's `c "TEXT"`) is a `type TEXT` step in the
//     frame that ran it (a definition over several lines a step a line), and
//     the keys the open console took on the way to it are left out, however the
//     line was typed (over many frames, from the history, with Tab). A
//     recording without console lines (before version 4) gives `type` only for
//     a frame whose keys are exactly those of typing a line and Return.
// A recording at 60 fps converts exactly: the script delivers every event in its
// frame and every motion in its frame. With `mergeLooks`, a run of frames that only
// move the mouse becomes one look of their summed motion and a wait: shorter, the
// same heading at the end of the run, but not the same path during it.
#pragma once

#include <string>
#include <vector>

#include "recording/InputFrame.h"
#include "playthrough/PlayScript.h"

class RecordingReader;

namespace Playthrough {

class RecordedPlaythrough {
public:
    // True when the file starts as a recording does (any other file is a script).
    static bool isRecording(const std::string& path);

    // Reads the recording; false with error() set. `expect`, when not empty, is
    // the level the exit must ask for.
    bool load(const std::string& path, const std::string& expect = "");
    bool loadText(const std::string& text, const std::string& name, const std::string& expect = "");
    const std::string& error() const { return fault; }

    // The recorded frames as a script the runner plays frame for frame.
    PlayScript script() const;
    // The recording as a `.play` script.
    std::string playText(bool mergeLooks = false) const;

    const std::string& level() const { return playedLevel; }
    const std::string& expect() const { return expectedLevel; }
    std::size_t frameCount() const { return frames.size(); }

private:
    struct Recorded {
        InputFrame input;
        int line = 0;
    };
    bool read(RecordingReader& reader, const std::string& expect);

    std::string fileName;
    std::string build;
    std::string playedLevel;
    std::string expectedLevel;
    int levelLine = 0;
    std::vector<Recorded> frames;
    std::string fault;
};

}  // namespace Playthrough
