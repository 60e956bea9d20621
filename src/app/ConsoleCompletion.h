// ConsoleCompletion: Tab at the console. The word under the cursor (back to
// the whitespace before it) is completed from the vocabulary; inside a string
// literal the text typed since its opening quote is completed from the level's
// names (groups, transforms, sounds, styles). One candidate completes the word
// (a space after a word, the closing quote after a name); several extend it to
// what they share and are listed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ConsoleCompletion {

struct Result {
    std::string line;
    std::size_t cursor = 0;
    std::vector<std::string> candidates;  // sorted; empty when none matched
    bool inString = false;                // the names were asked, not the words
};

// `words` and `names` need not be sorted nor free of repeats.
Result complete(const std::string& line, std::size_t cursor, const std::vector<std::string>& words,
                const std::vector<std::string>& names);

}  // namespace ConsoleCompletion
