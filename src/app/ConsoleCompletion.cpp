// ConsoleCompletion: the prefix, its candidates and what they share.
#include "app/ConsoleCompletion.h"

#include <algorithm>

#include "app/ConsoleSource.h"

namespace ConsoleCompletion {

namespace {

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Each name that begins with `prefix` is taken, so an empty prefix takes the whole pool. The sort
// has to come before unique, which drops only neighbouring repeats; the pool itself may be
// unsorted and repeat names.
std::vector<std::string> matching(const std::vector<std::string>& pool, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& name : pool)
        if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(name);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// `names` must not be empty, as the first name is the starting guess. Each name then cuts the
// guess to what they share: "group" and "grow" leave "gro".
std::string shared(const std::vector<std::string>& names) {
    std::string common = names.front();
    for (const std::string& name : names) {
        std::size_t n = 0;
        while (n < common.size() && n < name.size() && common[n] == name[n]) ++n;
        common.resize(n);
    }
    return common;
}

}  // namespace

Result complete(const std::string& line, std::size_t cursor, const std::vector<std::string>& words,
                const std::vector<std::string>& names) {
    Result result;
    cursor = std::min(cursor, line.size());
    result.line = line;
    result.cursor = cursor;
    const std::string before = line.substr(0, cursor);
    // Only the text before the cursor is scanned, so a string whose closing quote stands after the
    // cursor still counts as open.
    const ConsoleSource::Scan scan = ConsoleSource::scan(before);
    std::size_t start = cursor;
    if (scan.open == ConsoleSource::Open::String) {
        result.inString = true;
        // A name may contain spaces: inside a string the prefix runs from the string's start, not
        // from the last whitespace.
        start = std::min(scan.stringStart, cursor);
    } else if (scan.open == ConsoleSource::Open::Comment) {
        return result;
    } else {
        while (start > 0 && !isWhitespace(line[start - 1])) --start;
    }
    const std::string prefix = line.substr(start, cursor - start);
    result.candidates = matching(result.inString ? names : words, prefix);
    // Nothing matched: the line goes back as it came, and shared() is kept from an empty list.
    if (result.candidates.empty()) return result;
    std::string completed = shared(result.candidates);
    // One candidate is finished: a word gets its space, a name its closing quote.
    if (result.candidates.size() == 1) completed += result.inString ? "\"" : " ";
    // A finished word that already has its space or quote after the cursor keeps just the one.
    std::size_t after = cursor;
    // With "dr x", the cursor at 2 and the one candidate "draw", the completed text is "draw " and
    // the space at 2 is skipped: "draw x", cursor at 5.
    if (result.candidates.size() == 1 && after < line.size() && line[after] == completed.back()) ++after;
    result.line = line.substr(0, start) + completed + line.substr(after);
    result.cursor = start + completed.size();
    return result;
}

}  // namespace ConsoleCompletion
