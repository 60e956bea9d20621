// One line of the game's log stream, "level|caption|message", as the lodestone
// reads, filters and shows it. Anything that does not fit is kept as an "unknown"
// record with the whole line as its message, so no input is ever dropped.
#pragma once

#include <ctime>
#include <string>

namespace Lodestone {

// Ordered by importance; Unknown ranks with Error (a record nobody can classify is
// shown at every filter), and the closing "exit|exit|exit" line is always shown.
enum class Level { Debug, Info, Warning, Error, Unknown, Exit };

struct LogLine {
    Level level = Level::Unknown;
    std::string caption;
    std::string message;
    bool continued = false;  // a later piece of a line cut at the length cap
};

LogLine parseLine(const std::string& line);

// Reads a level name given on the command line: error, warning, info or debug.
bool parseLevelName(const std::string& name, Level& level);
const char* levelName(Level level);

// True when a record of `level` is kept by the filter "at or above `minimum`".
bool passesFilter(Level level, Level minimum);

// Control bytes (except tab), C1 controls both as bytes and as UTF-8 characters
// (U+0080-U+009F) become \xNN so a sender cannot drive the terminal; other
// well-formed UTF-8 stays as it is.
std::string printable(const std::string& text);

// "HH:MM:SS.mmm" in local time.
std::string clockTime(std::time_t seconds, int milliseconds);

// The shown line, without line feed: time, level, caption and message; with ANSI
// colours by level when `colour` is set.
std::string formatLine(const LogLine& line, const std::string& time, bool colour);

// A receiver notice (sender connected or gone), in the same columns.
std::string formatNotice(const std::string& text, const std::string& time, bool colour);

}  // namespace Lodestone
