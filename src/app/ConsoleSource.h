// ConsoleSource: reads level text the way the compiler does (its tokens,
// comments and string literals) without compiling it, for the console: whether
// typed text leaves a definition, a string or a block comment open (then the
// console waits for more lines), and where each `:` definition stands and what
// it says, in a level's files (following `included` as the compiler does) or in
// text typed at the console.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ConsoleSource {

// What the end of a text leaves open.
enum class Open { Nothing, Definition, String, Comment };

struct Scan {
    Open open = Open::Nothing;
    // Where the text of an open string starts (an offset into the text).
    std::size_t stringStart = 0;
};
Scan scan(const std::string& text);

struct Definition {
    std::string name;
    std::string text;  // from ":" to ";" as written
    std::string file;  // the level file's name below levels/, or "console"
    int line = 0;      // of the ":", 1-based
};

// The definitions of `text`, in order, appended to `found`; `file` names where
// the text came from. With `followIncludes`, a string literal followed by
// `included` reads levels/<name> in place, as the compiler does (to the
// compiler's depth limit; names leaving levels/ are not read).
void definitions(const std::string& text, const std::string& file, bool followIncludes,
                 std::vector<Definition>& found);
// The same for the level file levels/<name>; false when it cannot be read.
bool fileDefinitions(const std::string& name, std::vector<Definition>& found);

}  // namespace ConsoleSource
