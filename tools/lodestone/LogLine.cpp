/*
 * Turns a line of the log stream into level, caption and message, and such a record back into a
 * line for the terminal. parseLine does the splitting, passesFilter compares a level with a
 * minimum, and formatLine sends caption and message through printable before setting them in
 * columns. Colour codes go on last, because printable would escape them as well. Nothing is kept
 * between calls, and the time is handed in as finished text.
 */
#include "LogLine.h"

#include <cstdio>

namespace Lodestone {

namespace {

const char* const RESET = "\033[0m";

const char* colourOf(Level level) {
    switch (level) {
    case Level::Error: return "\033[1;31m";
    case Level::Warning: return "\033[33m";
    case Level::Info: return "";
    case Level::Debug: return "\033[2m";
    case Level::Unknown: return "\033[35m";
    case Level::Exit: return "\033[36m";
    }
    return "";
}

// Filtering uses these ranks, not the order of the enum. Error and Unknown share 3, so a minimum
// of Error lets Unknown through, and Exit ranks above them all.
int rank(Level level) {
    switch (level) {
    case Level::Debug: return 0;
    case Level::Info: return 1;
    case Level::Warning: return 2;
    case Level::Error:
    case Level::Unknown: return 3;
    case Level::Exit: return 4;
    }
    return 3;
}

std::string columns(const std::string& time, const char* level, const std::string& text) {
    char padded[16];
    // Seven is the length of "warning" and "unknown", the longest level names, so the text column
    // lines up; "info" gets three spaces.
    std::snprintf(padded, sizeof padded, "%-7s", level);
    return time + "  " + padded + "  " + text;
}

std::string coloured(const std::string& text, const char* colour, bool enabled) {
    // An empty colour code leaves out the reset too, so the text comes back unchanged.
    if (!enabled || !*colour) return text;
    return colour + text + RESET;
}

}  // namespace

// The match is exact, and `level` is written only on success. "unknown" and "exit" are refused,
// which is why parseLine handles both itself.
bool parseLevelName(const std::string& name, Level& level) {
    if (name == "error") level = Level::Error;
    else if (name == "warning") level = Level::Warning;
    else if (name == "info") level = Level::Info;
    else if (name == "debug") level = Level::Debug;
    else return false;
    return true;
}

const char* levelName(Level level) {
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    case Level::Unknown: return "unknown";
    case Level::Exit: return "exit";
    }
    return "unknown";
}

LogLine parseLine(const std::string& text) {
    std::string line = text;
    // A line ended by CR LF still has its CR here, which would spoil the comparison with the exit
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();

    LogLine result;
    if (line == "exit|exit|exit") {
        result.level = Level::Exit;
        return result;
    }
    // Caption and message are not escaped: the message keeps every further "|".
    const size_t first = line.find('|');
    // Without a first bar npos is passed on; searching from npos + 1 would start again at 0.
    const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    Level level;
    if (second == std::string::npos || !parseLevelName(line.substr(0, first), level)) {
        // A line that names the level "unknown" itself is still split: "unknown|a|b" gives caption
        // a and message b, while "fatal|a|b" becomes the message whole.
        const bool declaredUnknown = second != std::string::npos && line.compare(0, first, "unknown") == 0;
        result.level = Level::Unknown;
        if (declaredUnknown) {
            result.caption = line.substr(first + 1, second - first - 1);
            result.message = line.substr(second + 1);
        } else {
            result.message = line;
        }
        return result;
    }
    result.level = level;
    result.caption = line.substr(first + 1, second - first - 1);
    result.message = line.substr(second + 1);
    return result;
}

bool passesFilter(Level level, Level minimum) { return rank(level) >= rank(minimum); }

namespace {

void appendEscaped(std::string& out, unsigned char c) {
    char escaped[5];
    // The four characters and the closing null fill the buffer exactly: 0x1b becomes \x1b.
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    out += escaped;
}

bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xbf; }

// Length of the well-formed UTF-8 sequence at text[at] (lead byte >= 0x80), or 0.
size_t utf8Length(const std::string& text, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4) length = 4;
    else return 0;
    if (lead == 0xe0) low = 0xa0;       // no overlong forms
    else if (lead == 0xed) high = 0x9f;  // no surrogates
    else if (lead == 0xf0) low = 0x90;
    else if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
    // Must come before the later bytes are read, as the text may end in the middle of a character.
    if (text.size() - at < length) return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    return length;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The loop header has no step; each branch moves i on by the bytes it used.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7f) appendEscaped(out, c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A broken sequence costs only its first byte: in e2 41 the e2 is handled alone and 41 is
        // then read as "A".
        const size_t length = utf8Length(text, i);
        if (length == 0) {
            // A byte outside any character: C1 controls (which an 8-bit terminal
            // obeys) are escaped, the rest shown as they came.
            if (c <= 0x9f) appendEscaped(out, c);
            else out += static_cast<char>(c);
            ++i;
        } else if (c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080-U+009F, the C1 controls written as characters.
            appendEscaped(out, c);
            appendEscaped(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string clockTime(std::time_t seconds, int milliseconds) {
    std::tm local{};
    // localtime_r fills the caller's struct, where localtime would use a shared one.
    localtime_r(&seconds, &local);
    char text[16];
    // The remainder keeps the last field to three digits; 1005 shows as .005 and adds no second.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  milliseconds % 1000);
    return text;
}

std::string formatLine(const LogLine& line, const std::string& time, bool colour) {
    std::string text;
    if (line.level == Level::Exit) {
        // parseLine leaves caption and message empty for the exit line, so a fixed text stands in.
        text = "the game closed its log";
    } else {
        if (!line.caption.empty()) text = printable(line.caption) + ": ";
        // parseLine never sets `continued`; whoever cuts the line has to set it on the record.
        if (line.continued) text += "... ";
        text += printable(line.message);
    }
    return coloured(columns(time, levelName(line.level), text), colourOf(line.level), colour);
}

// The text goes in as given, without printable, so bytes from a sender must be escaped by the
// caller.
std::string formatNotice(const std::string& text, const std::string& time, bool colour) {
    return coloured(columns(time, "--", text), "\033[36m", colour);
}

}  // namespace Lodestone
