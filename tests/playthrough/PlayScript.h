// PlayScript: a recorded playthrough of one level, read from a `.play` file.
//
// One command per line, `#` starts a comment:
//   level PATH          the level to play (relative to the data folder's levels/)
//   expect PATH         the level the game must switch to for the run to pass
//   timeout SECONDS     game time before the run fails (default: script time + 10)
//   allow-deaths        "You Died" records do not fail the run
//   hold KEY...         key-down events, then the keys stay held
//   release KEY...      key-up events
//   tap KEY...          down for one frame, up in the next
//   wait SECONDS        frames for that much game time
//   look DX DY          mouse motion in pixels over one frame (+x turns right,
//                       +y looks down; 0.1 degree per pixel)
//   click [BUTTON]      a button (left, middle, right; default left): down in the
//                       next frame, up in the one after
//   screenshot [NAME]   the picture of the level is taken here; with a NAME it
//                       is written at once as NAME.png (with --shots DIR, in DIR)
//   point X Y           the free pointer's place from the next frame on, pixels
//                       from the window's left and top (the pointer is free
//                       while the pause menu is open; tap escape opens it)
//   focus-lost          the window loses the focus in the next frame
//   type TEXT           the rest of the line (# included) typed key by key,
//                       Shift as on a US keyboard, then Return, in one frame:
//                       a line for the console (tap key96 opens it)
// Key names are those of recordings (KeyNames: a-z, 0-9, space, lshift, lctrl,
// f1-f15, ...). Faults are reported as "FILE:LINE: what is wrong".
//
// A recording of play is read into a script of `frame` steps (RecordedPlaythrough):
// one recorded frame each, played with its own frame time.
#pragma once

#include <string>
#include <vector>

#include "recording/InputFrame.h"

namespace Playthrough {

// The frame time every playthrough runs at.
constexpr int FRAMES_PER_SECOND = 60;

struct Step {
    enum Kind { Hold, Release, Tap, Wait, Look, Click, Screenshot, Frame, Point, FocusLost, Type };
    Kind kind = Wait;
    std::vector<int> keys;  // SDL key symbols (hold, release, tap)
    int frames = 0;         // wait
    int dx = 0, dy = 0;     // look; point: the place
    std::string name;       // screenshot: the picture's name (empty: the run's picture); type: the text
    int button = 1;         // click: SDL button number
    InputFrame input;       // frame: the recorded frame, as it was played
    int line = 0;           // where the step was written
};

class PlayScript {
public:
    // Reads and parses the file; false with `error()` set on the first fault.
    bool load(const std::string& path);
    // Parses `text` as if read from `fileName` (named in error messages).
    bool parse(const std::string& text, const std::string& fileName);
    const std::string& error() const { return fault; }

    // The SDL key symbol of a key name (KeyNames), or -1.
    static int keyCode(const std::string& name);

    // Frames the steps take: waits, and one for each tap, look, click and frame.
    int scriptFrames() const;
    // The time-out in frames: as written, else the script's frames plus 10 s.
    int timeoutFrames() const;

    // Where the level was named, for reports about it.
    int levelLineNumber() const { return levelLine; }

    std::string fileName;
    std::string level;
    std::string expect;
    int timeout = -1;  // frames; -1: not written
    bool allowDeaths = false;
    std::vector<Step> steps;

private:
    friend class RecordedPlaythrough;  // fills a script from a recording

    bool fail(int line, const std::string& message);
    bool parseLine(const std::vector<std::string>& words, int line);
    bool parseKeys(const std::vector<std::string>& words, int line, Step& step);
    bool parseSeconds(const std::string& word, int line, const std::string& command, int& frames);

    std::string fault;
    int levelLine = 0;
    int expectLine = 0;
    int timeoutLine = 0;
};

}  // namespace Playthrough
