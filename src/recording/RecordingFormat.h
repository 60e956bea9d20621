// The recording format's constants, shared by its writer and its reader.
//
// A recording is text, one line per item, written as the game plays:
//
//     turbine-recording 4             the format version (always the first line)
//     build 0.1.0-119e7ea             the build that recorded it
//     setting mouse-sensitivity 1.5   the player's settings that change play
//     level "gamma/level01.lvl"       each time a level is built
//     f 0.0166666675 m 3 -2 b 1 kd w 25 md 1
//     c "2 3 + ."                     a console line run in that frame (version 4)
//
// `setting NAME VALUE` lines (version 3) come right after the build line, one
// per setting that changes how input plays (the settings file's names and
// values; the value is the rest of the line); a replay plays with them. A recording without them was played with
// the defaults.
//
// A level's name is whatever the level asked for, so it is written in double
// quotes with `\"` for a quote, `\\` for a backslash and `\xNN` (two hex
// digits) for every byte that is not printable ASCII: a name reads back the
// same, never breaks its line, and the file stays text. Version 1 wrote the
// name bare (`level PATH`, one word); a reader still reads it so.
//
// A frame line holds the frame time given to update (`%.9g`: it reads back to the
// same float), then, only when not zero, `m DX DY` (mouse motion) and `b MASK`
// (buttons held), `p X Y` (the free pointer's place, only while it is free;
// from version 3), then the frame's events in order: `kd KEY PLACE` and
// `ku KEY PLACE` (key down, up: the symbol's name (KeyNames) and the key's place,
// its scan code, 0 when not known; versions 1 and 2 wrote no place, which reads
// as 0), `md N` and `mu N` (mouse button down, up), `fl` (the window lost the
// focus; from version 3), and last,
// when the game gives one, `s HEX`: a digest of the game's state before the
// frame (up to 16 hex digits).
//
// A `c "TEXT"` line (version 4) follows the frame line of the frame whose
// update ran that console line (its text as run: the lines of a definition
// typed over several lines joined by a line end), quoted and escaped as level
// names are; a line whose item would be longer than MAX_LINE ends the
// recording there (the writer refuses it, and writes nothing more). A replay of version 4 on runs these lines in their frames, not
// what its keys type (a line recalled from the history types differently
// where there is no history); older versions replay the console by its keys.
//
// Blank lines and lines starting with `#` are comments.
#pragma once

#include <cstddef>

namespace RecordingFormat {

// The version written; a reader reads every version from 1 to this one.
constexpr int VERSION = 4;
// The first version that quotes level names.
constexpr int QUOTED_LEVELS = 2;
// The first version that gives keys their place and names the settings played with.
constexpr int KEY_PLACES = 3;
// The first version with the free pointer (`p X Y`) and the focus loss (`fl`).
constexpr int POINTER_AND_FOCUS = 3;
// The first version whose frames hold the console lines they ran (`c "TEXT"`).
constexpr int CONSOLE_LINES = 4;
constexpr const char* MAGIC = "turbine-recording";

// Limits that keep a reader safe on any input.
constexpr std::size_t MAX_LINE = 65536;  // bytes, without the line end
constexpr std::size_t MAX_FILE_BYTES = 512u * 1024 * 1024;  // larger is refused
constexpr std::size_t MAX_EVENTS = 4096;  // events in one frame
constexpr float MAX_FRAME_SECONDS = 3600.0f;
constexpr int MAX_MOTION = 100000;  // pixels of mouse motion in one frame, either way
constexpr int MAX_BUTTON = 32;      // SDL button numbers are 1..MAX_BUTTON
constexpr int MAX_PLACE = 255;      // key places (scan codes) are 0..MAX_PLACE
constexpr std::size_t MAX_SETTINGS = 256;      // setting lines in a head
constexpr std::size_t MAX_SETTING_BYTES = 256; // a setting's name or value
constexpr std::size_t MAX_CONSOLE_LINES = 256;  // console lines in one frame
constexpr int MAX_POINTER = 100000; // a free pointer's place, either axis, 0..MAX_POINTER

}  // namespace RecordingFormat
