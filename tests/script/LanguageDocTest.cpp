// The language reference documents exactly the words of the word table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "level/Level.h"
#include "script/WordTable.h"

namespace {

// Every "#### `word`" heading of the reference but the console's words (the
// console's tests see to those).
std::multiset<std::string> documentedWords(const std::string& path) {
    std::ifstream file(path);
    // A failed open does not stop the test: the set stays empty, and the caller then reports each
    // table word as documented 0 times.
    EXPECT_TRUE(file.is_open()) << path;
    std::multiset<std::string> words;
    const std::string prefix = "#### `";
    bool consoleWords = false;
    for (std::string line; std::getline(file, line);) {
        // An entry heading starts with four #, so it matches neither prefix and leaves the flag as
        // its section set it.
        if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) consoleWords = line == "### Console words";
        // The prefix test also rejects empty lines, so back() is not reached on one.
        if (consoleWords || line.compare(0, prefix.size(), prefix) != 0 || line.back() != '`') continue;
        // "#### `fdup`" has 11 characters: 11 - 6 - 1 leaves the 4 of fdup.
        words.insert(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return words;
}

}  // namespace

TEST(LanguageDoc, EveryWordOfTheTableIsDocumentedOnceAndNothingElse) {
    const std::multiset<std::string> documented = documentedWords(TURBINE_SOURCE_DIR "/docs/level-language.md");
    const std::vector<std::string> table = Level::vocabulary().names();
    for (const std::string& word : table) {
        EXPECT_EQ(documented.count(word), 1u) << "word `" << word << "` documented " << documented.count(word) << " times";
    }
    // The set drops repeats, so an unknown word documented twice is reported once.
    for (const std::string& word : std::set<std::string>(documented.begin(), documented.end())) {
        EXPECT_TRUE(Level::vocabulary().contains(word)) << "documented `" << word << "` is not a word";
    }
    // CompilerTest.cpp expects the same total; adding a word changes both.
    EXPECT_EQ(table.size(), 151u);
}
