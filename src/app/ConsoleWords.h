// ConsoleWords: the words the console adds to a level's vocabulary for the
// author at the prompt. Only the console's compiler knows them: in a level
// file they are unknown words (the reader's warning, nothing compiled), so a
// level plays the same with or without a console.
//
//     words [PREFIX]   the vocabulary (built-in words, the level's words,
//                      constants and variables), or those starting with the
//                      next token on the same line
//     help WORD        WORD's entry in the language's reference
//     .s               every typed stack, bottom first, top last
//     see WORD         the definition of WORD as written, and where
//     where            the player's place, heading and phases, and the
//                      collider looked at
//
// WORD is the next token, read when the line is compiled. Their output goes to
// the console alone (print), not to the log.
#pragma once

#include <string>
#include <vector>

#include "app/ConsoleSource.h"

class Interpreter;
class Level;
class WordTable;

// What the console words ask of the console they run in.
class ConsoleWordsHost {
public:
    virtual ~ConsoleWordsHost() = default;
    // One line of output.
    virtual void print(const std::string& line) = 0;
    // Every name the console's compiler knows now, sorted.
    virtual std::vector<std::string> vocabulary(const Interpreter& interpreter) const = 0;
    // The definition of the level's word `name` in force; false when none is known.
    virtual bool definition(Level& level, const std::string& name, ConsoleSource::Definition& found) = 0;
    // The language's reference, read by help ("docs/level-language.md" in the data folder).
    virtual std::string referencePath() const = 0;
};

void registerConsoleWords(WordTable& words, ConsoleWordsHost& host);

namespace ConsoleWords {

// The entry of `word` in the reference at `path`: the lines below its heading
// ("#### `word`") up to the next heading, trailing blank lines left out.
// False when the file cannot be read or has no such entry.
bool referenceEntry(const std::string& path, const std::string& word, std::vector<std::string>& lines);
// `names` wrapped into lines of at most `width` characters, spaces between.
std::vector<std::string> wrapped(const std::vector<std::string>& names, std::size_t width);

}  // namespace ConsoleWords
