// Splitting a player's file into lines and writing it back with values set.
#include "app/ConfigFile.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Cuts a line at its blanks: `volume  80 ` gives the name `volume` and the value `80`, and blanks
// inside the value stay.
ConfigFile::Line split(const std::string& raw, int number) {
    ConfigFile::Line line;
    line.raw = raw;
    line.number = number;
    line.tooLong = raw.size() > ConfigFile::MAX_LINE;
    std::size_t at = 0;
    while (at < raw.size() && isBlank(raw[at])) ++at;
    // These lines keep an empty name, so setting or removing a real name passes over them and
    // their raw text survives a rewrite.
    if (line.tooLong || at == raw.size() || raw[at] == '#') return line;
    std::size_t end = at;
    while (end < raw.size() && !isBlank(raw[end])) ++end;
    line.name = raw.substr(at, end - at);
    while (end < raw.size() && isBlank(raw[end])) ++end;
    // Stopping at `end` leaves an empty value, not a negative length, for a name that stands
    // alone.
    std::size_t last = raw.size();
    while (last > end && isBlank(raw[last - 1])) --last;
    line.value = raw.substr(end, last - end);
    return line;
}

}  // namespace

ConfigFile ConfigFile::parse(const std::string& text) {
    ConfigFile file;
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line feed still counts, while a line feed at the very end starts
        // no extra empty line.
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(at, end - at);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        file.content.push_back(split(raw, ++number));
        at = end + 1;
    }
    return file;
}

void ConfigFile::set(const std::string& name, const std::string& value) {
    const std::string raw = name + " " + value;
    bool found = false;
    for (Line& line : content) {
        if (line.name != name) continue;
        // Splitting the new text again keeps name and value in step with `raw`.
        line = split(raw, line.number);
        found = true;
    }
    if (!found) append(raw);
}

void ConfigFile::remove(const std::string& name) {
    std::vector<Line> kept;
    for (Line& line : content)
        if (line.name != name) kept.push_back(std::move(line));
    content = std::move(kept);
}

void ConfigFile::append(const std::string& raw) {
    const int number = content.empty() ? 1 : content.back().number + 1;
    content.push_back(split(raw, number));
}

std::string ConfigFile::text() const {
    std::string out;
    for (const Line& line : content) {
        out += line.raw;
        out += '\n';
    }
    return out;
}
