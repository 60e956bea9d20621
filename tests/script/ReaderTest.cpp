// The reader: tokens, comments, string literals, numbers, files and inclusion.
#include <gtest/gtest.h>

#include <sstream>

#include "LevelRun.h"
#include "script/Compiler.h"
#include "script/StackWords.h"

using ScriptTest::runFile;
using ScriptTest::runText;
using Floats = std::vector<float>;
using Lines = std::vector<std::string>;

namespace {

// An empty token marks the end of input, so the loop relies on nextToken never returning one
// between two real tokens.
std::vector<std::string> tokens(const std::string& text) {
    std::istringstream input(text);
    std::vector<std::string> result;
    for (std::string token = Compiler::nextToken(input); !token.empty(); token = Compiler::nextToken(input)) {
        result.push_back(token);
    }
    return result;
}

}  // namespace

TEST(Reader, TokensSplitOnTheFourWhitespaceCharacters) {
    EXPECT_EQ(tokens("  a\tb\r\nc  d\n"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(tokens("x\fy"), (Lines{"x\fy"}));  // form feed is not whitespace
    EXPECT_EQ(tokens(""), Lines{});
    EXPECT_EQ(tokens(" \n\t "), Lines{});
}

TEST(Reader, LineCommentsAndALoneBackslashAtTheEndOfALine) {
    EXPECT_EQ(tokens("a \\ b c\nd"), (Lines{"a", "d"}));
    EXPECT_EQ(tokens("a \\\nb c\nd"), (Lines{"a", "d"}));  // the line after is swallowed too
    EXPECT_EQ(tokens("a\\b"), (Lines{"a\\b"}));            // glued: an ordinary token
    EXPECT_EQ(runFile("comments.lvl").floats, (Floats{1, 2, 3, 5, 8}));
}

// The first character is taken without comparing it to the delimiter, so a leading quote becomes
// part of the text. The delimiter itself is consumed but not returned, and the end of input closes
// the text without an error.
TEST(Reader, ReadUntilQuoteKeepsLeadingSpacesAndTakesTheFirstCharacter) {
    std::istringstream a("  two\" rest");
    EXPECT_EQ(Compiler::readUntil(a, '"'), "  two");
    std::istringstream b("\" x\" y");
    EXPECT_EQ(Compiler::readUntil(b, '"'), "\" x");
    std::istringstream c("unterminated");
    EXPECT_EQ(Compiler::readUntil(c, '"'), "unterminated");
}

// A comment runs to the first ")" after its first character, even one glued to a word as in "a)".
// In the nested case it ends after "nested", so 2 is pushed and the later ")" is only an unknown
// word. An unclosed comment swallows the rest.
TEST(Reader, BlockComments) {
    struct Case { const char* text; Floats floats; };
    const Case cases[] = {
        {"( a ) 1", {1}},
        {"( a) 1", {1}},
        {"( x) 2 3", {2, 3}},
        {"( ) 7 x ) 1", {1}},     // the first ")" is taken as the comment's first character
        {"1 ( ( nested ) 2 ) 3", {1, 2, 3}},  // no nesting: ")" after "2" is an unknown word
        {"1 ( never closed 2", {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(runText(c.text).floats, c.floats) << c.text;
    // "(" opens a comment only as a token of its own.
    EXPECT_EQ(runText("(x 1").log, (Lines{"warning|Unkown word|(x"}));
}

// The single space after s" separates the word from its text and is dropped, so two spaces leave
// one in the string. Line breaks are kept, and a missing end quote takes everything up to the end
// of input.
TEST(Reader, StringLiterals) {
    struct Case { const char* text; Lines strings; };
    const Case cases[] = {
        {"s\"  two\"", {" two"}},
        {"s\" a b\" s\" c\"", {"a b", "c"}},
        {"s\" line\nbreak\"", {"line\nbreak"}},
        {"s\" \" x\"", {"\" x"}},
        {"s\" runs to the end", {"runs to the end"}},
    };
    for (const Case& c : cases) EXPECT_EQ(runText(c.text).strings, c.strings) << c.text;
}

// The whole token must be a number: "1.5x" is not read as 1.5 with a rest. An unknown word gives a
// warning and no statement, so the 2 after it is still pushed.
TEST(Reader, Numbers) {
    struct Case { const char* text; Floats floats; Lines log; };
    const Case cases[] = {
        {"1.5 1e3 -.5 +2", {1.5f, 1000.0f, -0.5f, 2.0f}, {}},
        {"1.5x 2", {2}, {"warning|Unkown word|1.5x"}},
        {"Fdup 3", {3}, {"warning|Unkown word|Fdup"}},  // no case folding
        {"0.1", {0.1f}, {}},
    };
    for (const Case& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.floats, c.floats) << c.text;
        EXPECT_EQ(run.log, c.log) << c.text;
    }
}

// A trailing newline must not produce an empty token that is compiled as a third statement.
TEST(Reader, TheEndOfInputAddsNoStatement) {
    auto run = runText("1 2\n");
    EXPECT_EQ(run.interpreter->mainProgram->size(), 2);
    run = runText("1 2");
    EXPECT_EQ(run.interpreter->mainProgram->size(), 2);
}

TEST(Reader, MissingFileLeavesAnEmptyProgram) {
    const auto run = runFile("missing.lvl");
    EXPECT_EQ(run.log, (Lines{"error|Level-File not found|levels/missing.lvl"}));
    EXPECT_TRUE(run.interpreter->mainProgram->empty());
    // "nested" is a folder, and on Linux opening a folder for reading can succeed, so it has to be
    // refused like a missing file.
    EXPECT_EQ(runFile("nested").log, (Lines{"error|Level-File not found|levels/nested"}));
}

// The 4 comes from outer.lvl after the included file has ended, which shows that "end" in the
// inner file does not stop the outer one. The first variable gets address 0.
TEST(Reader, IncludedFilesShareListAndDictionariesAndEndStopsOnlyTheirOwnFile) {
    const auto run = runFile("outer.lvl");
    EXPECT_EQ(run.floats, (Floats{1, 2, 3, 4, 9}));
    EXPECT_EQ(run.interpreter->variables.at("v"), 0);
    EXPECT_TRUE(run.log.empty());
}

TEST(Reader, AnIncludedFileMayLeaveADefinitionOpenOrEndOne) {
    const auto run = runFile("definitions.lvl");
    EXPECT_EQ(run.floats, (Floats{5, 1, 3, 4, 2}));
    EXPECT_TRUE(run.log.empty());
}

// The inner error comes first and names the inner file; the second names the outer file again, so
// the name is restored after an inclusion. A compile error does not stop the program, as the 6
// shows.
TEST(Reader, CompileErrorsNameTheFileBeingRead) {
    const std::string missing = ": v3: Cannot create constant without propery Type-Literal";
    const auto run = runFile("bad-include.lvl");
    EXPECT_EQ(run.log, (Lines{"error|Compile error|levels/defs/bad.lvl" + missing,
                              "error|Compile error|levels/bad-include.lvl" + missing}));
    EXPECT_EQ(run.floats, (Floats{6}));
}

TEST(Reader, EndStopsTheTopLevelFile) {
    EXPECT_EQ(runFile("ends.lvl").floats, (Floats{1}));
    EXPECT_EQ(runText("1 end 2").floats, (Floats{1}));
}

TEST(Reader, NamesOutsideLevelsAreRefused) {
    const auto run = runFile("escape.lvl");
    EXPECT_EQ(run.log, (Lines{"error|Level-File not found|levels/../secret.lvl",
                              "error|Level-File not found|levels//etc/passwd"}));
    EXPECT_EQ(run.floats, (Floats{5}));
    EXPECT_EQ(runFile("../secret.lvl").log, (Lines{"error|Level-File not found|levels/../secret.lvl"}));
    // This path would lead back to the existing outer.lvl, which loads with an empty log. The one
    // entry shows that the name itself is refused, wherever it resolves to.
    EXPECT_EQ(runFile("nested/../outer.lvl").log.size(), 1u);
}

// The top-level file and MAX_INCLUDE_DEPTH nested copies each push one 1, hence the + 1. Only the
// innermost inclusion is refused, so there is a single error. The parentheses matter: braces would
// build a list of two floats.
TEST(Reader, SelfInclusionStopsAtTheNestingBound) {
    const auto run = runFile("self.lvl");
    EXPECT_EQ(run.floats, Floats(Compiler::MAX_INCLUDE_DEPTH + 1, 1.0f));
    EXPECT_EQ(run.log, (Lines{"error|Level-File included too deep|levels/self.lvl"}));
}

TEST(Reader, StatementsCarryTheirWordAndTheLineTheyStartOn) {
    using Texts = std::vector<std::string>;
    // The label is the word as written and the detail is "file:line", without the "levels/" prefix
    // that the error messages carry.
    const auto texts = [](const StatementList& list) {
        Texts result;
        for (int k = 0; k < list.size(); ++k) result.push_back(list.at(k)->label + " - " + list.at(k)->detail);
        return result;
    };
    // Comments, a string over two lines, CR LF line ends and a vec3 made of earlier literals.
    Interpreter interpreter;
    Compiler(interpreter).loadText("1 \\ comment\r\n( block\n comment ) s\" two\nlines\" fdrop\n\n 1 2\n 3 v3", "a.lvl");
    EXPECT_EQ(texts(*interpreter.mainProgram),
              (Texts{"1 - a.lvl:1", "s\" - a.lvl:3", "fdrop - a.lvl:4", "v3 - a.lvl:7"}));

    // An included file's statements name that file; the including file's lines go on after it.
    const auto run = runFile("outer.lvl");
    EXPECT_EQ(texts(*run.interpreter->mainProgram),
              (Texts{"1 - outer.lvl:1", "2 - nested/inner.lvl:2", "3 - nested/inner.lvl:2", "4 - outer.lvl:1",
                     "tail - outer.lvl:3"}));
}
