// The recording format's constants, shared by its writer and its reader.
//
// A recording is text, one line per item, written as the game plays:
//
//     turbine-recording 2             the format version (always the first line)
//     build 0.1.0-119e7ea             the build that recorded it
//     level "gamma/level01.lvl"       each time a level is built
//     f 0.0166666675 m 3 -2 b 1 kd w md 1
//
// A level's name is whatever the level asked for, so it is written in double
// quotes with `\"` for a quote, `\\` for a backslash and `\xNN` (two hex
// digits) for every byte that is not printable ASCII: a name reads back the
// same, never breaks its line, and the file stays text. Version 1 wrote the
// name bare (`level PATH`, one word); a reader still reads it so.
//
// A frame line holds the frame time given to update (`%.9g`: it reads back to the
// same float), then, only when not zero, `m DX DY` (mouse motion) and `b MASK`
// (buttons held), then the frame's events in order: `kd KEY` and `ku KEY` (key
// down, up; KeyNames), `md N` and `mu N` (mouse button down, up), and last,
// when the game gives one, `s HEX`: a digest of the game's state before the
// frame (up to 16 hex digits). Blank lines and lines starting with `#` are
// comments.
#pragma once

#include <cstddef>

namespace RecordingFormat {

// The version written; a reader reads every version from 1 to this one.
constexpr int VERSION = 2;
// The first version that quotes level names.
constexpr int QUOTED_LEVELS = 2;
constexpr const char* MAGIC = "turbine-recording";

// Limits that keep a reader safe on any input.
constexpr std::size_t MAX_LINE = 65536;  // bytes, without the line end
constexpr std::size_t MAX_FILE_BYTES = 512u * 1024 * 1024;  // larger is refused
constexpr std::size_t MAX_EVENTS = 4096;  // events in one frame
constexpr float MAX_FRAME_SECONDS = 3600.0f;
constexpr int MAX_MOTION = 100000;  // pixels of mouse motion in one frame, either way
constexpr int MAX_BUTTON = 32;      // SDL button numbers are 1..MAX_BUTTON

}  // namespace RecordingFormat
