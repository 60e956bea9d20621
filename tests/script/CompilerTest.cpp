// The compiler: compile-time words, dictionaries, control structures and the
// reports of code that cannot compile.
#include <gtest/gtest.h>

#include "level/Level.h"
#include "LevelRun.h"
#include "script/Compiler.h"
#include "script/ControlWords.h"
#include "script/StackWords.h"

using ScriptTest::runText;
using Floats = std::vector<float>;
using Ints = std::vector<int>;
using Lines = std::vector<std::string>;

TEST(Compiler, ConstantsTakeTheirLiteralsOutOfTheList) {
    auto run = runText("2.5 fconstant half 1 half");
    EXPECT_EQ(run.floats, (Floats{1, 2.5f}));
    EXPECT_EQ(run.interpreter->mainProgram->size(), 2);

    run = runText("1 fdup 2 3 v3");  // takes 3, 2, 1 and leaves fdup in place
    ASSERT_EQ(run.interpreter->mainProgram->size(), 2);
    EXPECT_NE(dynamic_cast<Ast::FloatDup*>(run.interpreter->mainProgram->at(0)), nullptr);
    EXPECT_EQ(dynamic_cast<Ast::Vec3Literal&>(*run.interpreter->mainProgram->at(1)).value, glm::vec3(1, 2, 3));

    run = runText("1 0 0 v3constant up up up");
    EXPECT_EQ(run.vectors, (std::vector<glm::vec3>{{1, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(run.floats.empty());
}

TEST(Compiler, V3ConstantNeedsThreeFloatLiteralsNotAVec3Literal) {
    // The literals are already inside the vec3 literal, so v3constant finds none.
    const auto run = runText("1 0 0 v3 v3constant up");
    EXPECT_EQ(run.log, (Lines{"error|Compile error|<text>: v3constant: Cannot create constant without propery Type-Literal",
                              "warning|Unkown word|up"}));
    EXPECT_EQ(run.vectors, (std::vector<glm::vec3>{{1, 0, 0}}));
}

TEST(Compiler, VariablesGetConsecutiveAddresses) {
    const auto run = runText("fvariable a fvariable b v3variable c b a c");
    EXPECT_EQ(run.ints, (Ints{4, 0, 8}));
    EXPECT_EQ(run.interpreter->variableMemory, std::vector<unsigned char>(20, 0));
}

TEST(Compiler, BuiltInWordsComeBeforeTheDictionaries) {
    const auto run = runText("7 fconstant fdup 1 fdup");
    EXPECT_EQ(run.floats, (Floats{1, 1}));
    EXPECT_EQ(run.interpreter->floatConstants.at("fdup"), 7.0f);
}

TEST(Compiler, MissingLiteralsAreReportedAndCompilingGoesOn) {
    struct Case { const char* text; Floats floats; Lines log; };
    const Case cases[] = {
        {"fconstant x x 1", {0, 1},
         {"error|Compile error|<text>: fconstant: Cannot create constant without propery Type-Literal"}},
        {"1 2 v3 3", {3},
         {"error|Compile error|<text>: v3: Cannot create constant without propery Type-Literal"}},
        {"included 4", {4},
         {"error|Compile error|<text>: included: Cannot create constant without propery Type-Literal"}},
        {"mod-time 5", {5},
         {"error|Compile error|<text>: mod-time: Cannot create constant without propery Type-Literal"}},
    };
    for (const Case& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.floats, c.floats) << c.text;
        EXPECT_EQ(run.log, c.log) << c.text;
    }
}

TEST(Compiler, BranchOffsetsFollowTheControlStack) {
    const auto run = runText("true if 1 else 2 then 3 do loop");
    const StatementList& list = *run.interpreter->mainProgram;
    // 0 true, 1 if, 2 lit 1, 3 else, 4 lit 2, 5 lit 3, 6 do, 7 loop
    EXPECT_EQ(dynamic_cast<Ast::BranchZero&>(*list.at(1)).offset, 2);
    EXPECT_EQ(dynamic_cast<Ast::Branch&>(*list.at(3)).offset, 1);
    EXPECT_EQ(dynamic_cast<Ast::Loop&>(*list.at(7)).offset, -1);
    EXPECT_TRUE(run.interpreter->controlStack.empty());
}

TEST(Compiler, TakingALiteralBeforeAnOpenIfKeepsTheIfPosition) {
    const auto run = runText("3 false if fconstant c 1 then c");
    EXPECT_EQ(run.floats, (Floats{3}));
    EXPECT_TRUE(run.log.empty());
}

// Removing a literal from between a fixed jump and its target would move the
// target: such a literal is refused, and the structure runs as written.
TEST(Compiler, LiteralsBeforeAnElseThenOrLoopCannotBeTaken) {
    const std::string refused = ": Cannot take a literal from before an else, then or loop";
    struct Case { const char* text; Floats floats; std::vector<glm::vec3> vectors; Lines log; };
    const Case cases[] = {
        // v3 takes 4 and 3, then would take the 2 of the else branch.
        {"true if 1 else 2 then 3 4 v3", {1}, {}, {"error|Compile error|<text>: v3" + refused}},
        {"false if 1 else 2 then 3 4 v3", {2}, {}, {"error|Compile error|<text>: v3" + refused}},
        {"3 0 do 1 loop 2 3 v3", {1, 1, 1}, {}, {"error|Compile error|<text>: v3" + refused}},
        {"true if 1 else 6 7 v3 then", {1}, {}, {"error|Compile error|<text>: v3" + refused}},
        {"true if 5 then fconstant c c", {5, 0}, {}, {"error|Compile error|<text>: fconstant" + refused}},
        {"true if 5 then 6 v3constant u", {5}, {},
         {"error|Compile error|<text>: v3constant" + refused, "warning|Unkown word|u"}},
        {"true if 1 true if 2 then 3 4 v3 then", {1, 2}, {},
         {"error|Compile error|<text>: v3" + refused}},
        // Literals after the last else, then or loop are free to take.
        {"true if 1 else 2 3 4 v3 then", {1}, {}, {}},
        {"false if 1 else 2 3 4 v3 then", {}, {{2, 3, 4}}, {}},
        {"2 0 do loop 1 2 3 v3 true if 4 5 6 v3 then", {}, {{1, 2, 3}, {4, 5, 6}}, {}},
    };
    for (const Case& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.floats, c.floats) << c.text;
        EXPECT_EQ(run.vectors, c.vectors) << c.text;
        EXPECT_EQ(run.log, c.log) << c.text;
        EXPECT_TRUE(run.ints.empty()) << c.text;
    }
    // The file name comes from a literal: included refuses the same way.
    EXPECT_EQ(runText("true if s\" x.lvl\" then included").log,
              (Lines{"error|Compile error|<text>: included" + refused}));
    // Each list has its own limit: a word's body does not inherit mainProgram's.
    EXPECT_EQ(runText("true if 1 then : w 2 3 4 v3 ; w").vectors, (std::vector<glm::vec3>{{2, 3, 4}}));
    EXPECT_EQ(runText(": w true if 1 then ; 2 3 4 v3 w").vectors, (std::vector<glm::vec3>{{2, 3, 4}}));
}

TEST(Compiler, UnmatchedControlWordsAreReported) {
    struct Case { const char* text; Floats floats; Ints ints; Lines log; };
    const Case cases[] = {
        {"1 else 2 then 3 loop 4", {1, 2, 3, 4}, {},
         {"error|Compile error|<text>: else: else without if",
          "error|Compile error|<text>: then: then without if",
          "error|Compile error|<text>: loop: loop without do"}},
        // An if left open keeps offset 0: it only pops its flag.
        {"true if 1", {1}, {}, {"error|Compile error|<text>: if without then"}},
        {"false if 1", {1}, {}, {"error|Compile error|<text>: if without then"}},
        {"2 0 do 5", {5}, {2, 0}, {"error|Compile error|<text>: do without loop"}},
        // A do cannot be closed by then, nor an if by loop.
        {"1 0 do then loop 6", {6}, {}, {"error|Compile error|<text>: then: then without if"}},
        {"true if loop then 7", {7}, {}, {"error|Compile error|<text>: loop: loop without do"}},
        // A structure opens and closes in one list: a definition's open structures
        // are reported when it ends, and it cannot close mainProgram's.
        {": w true if ; then w 8", {8}, {},
         {"error|Compile error|<text>: if without then", "error|Compile error|<text>: then: then without if"}},
        {": w 1 0 do : v ; w 9", {9}, {1, 0}, {"error|Compile error|<text>: do without loop"}},
        {"true if : w then ; 10", {10}, {},
         {"error|Compile error|<text>: then: then without if", "error|Compile error|<text>: if without then"}},
        {"1 0 do : w loop ; 11", {11}, {1, 0},
         {"error|Compile error|<text>: loop: loop without do", "error|Compile error|<text>: do without loop"}},
        // A definition left open at the end of the file.
        {": w true if", {}, {}, {"error|Compile error|<text>: if without then"}},
    };
    for (const Case& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.floats, c.floats) << c.text;
        EXPECT_EQ(run.ints, c.ints) << c.text;
        EXPECT_EQ(run.log, c.log) << c.text;
        EXPECT_TRUE(run.interpreter->controlStack.empty()) << c.text;
    }
}

TEST(Compiler, MainProgramStructuresStayOpenAcrossDefinitions) {
    struct Case { const char* text; Floats floats; };
    const Case cases[] = {
        {"false if : w 7 ; 1 then w", {7}},
        {"true if : w 7 ; 1 then w", {1, 7}},
        {"false if 1 : w 7 ; else 2 : v 8 ; then w v", {2, 7, 8}},
        {"2 0 do : w 7 ; i loop w", {0, 1, 7}},
        {"true if : w true if 7 else 8 then ; 1 then w", {1, 7}},
        {"false if ; 1 then 2", {2}},  // a ";" outside a definition changes nothing
        // A literal taken in a word's body moves none of mainProgram's open positions.
        {"false if : w 5 fconstant c ; 1 then c", {5}},
    };
    for (const Case& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.floats, c.floats) << c.text;
        EXPECT_TRUE(run.ints.empty()) << c.text;
        EXPECT_TRUE(run.log.empty()) << c.text;
        EXPECT_TRUE(run.interpreter->controlStack.empty()) << c.text;
    }
}

TEST(Compiler, DefinitionsGoToTheirOwnListAndDoNotNest) {
    const auto run = runText(": a 1 : b 2 ; 3 a b");
    EXPECT_EQ(run.floats, (Floats{3, 1, 2}));
    EXPECT_EQ(run.interpreter->words.size(), 2u);
}

TEST(Compiler, RedefinedWordKeepsItsOldBodyWhereItWasUsed) {
    const auto run = runText(": w 1 ; : old w ; : w 2 ; old w s\" w\" execute");
    EXPECT_EQ(run.floats, (Floats{1, 2, 2}));
}

TEST(Compiler, TheLanguageTableHoldsTheLanguageAndALevelsTableAddsTheLevelWords) {
    const WordTable language = WordTable::language();
    for (const char* name : {"push", "box-collider", "load-level", "mod-time"}) EXPECT_FALSE(language.contains(name)) << name;
    const WordTable& words = Level::vocabulary();
    for (const char* name : {"(", "s\"", "d\"", ".\"", "fconstant", "v3constant", "fvariable", "v3variable", "v3",
                             ":", ";", "included", "end", "if", "else", "then", "do", "loop", "i", "j", "k",
                             "execute", "break", "~~f", "~~v3", "log-debug", "cover", "f-1=", "push", "spot-light-g+!",
                             "clamp-texture", "box-collider", "stop-trigger", "load-level", "mod-time", "delta-time"}) {
        EXPECT_TRUE(words.contains(name)) << name;
    }
    // The statement class of the collider rotation exists, but no word compiles to it.
    EXPECT_FALSE(words.contains("crot"));
    EXPECT_EQ(words.size(), 151);  // the whole vocabulary, "(" included
}
