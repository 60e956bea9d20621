// The core and control-flow words, as tables of level text and what it leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelRun.h"
#include "script/Compiler.h"

using ScriptTest::runText;
using Floats = std::vector<float>;
using Ints = std::vector<int>;
using Lines = std::vector<std::string>;
using Vectors = std::vector<glm::vec3>;

namespace {

// A field left out of a row means that the stack or log must be empty, not that it is ignored.
struct Case {
    const char* text;
    Floats floats;
    Ints ints = {};
    Lines strings = {};
    Lines log = {};
};

// Comparing everything also catches values that a word leaves behind by mistake. Vectors are not
// compared, so vec3 results need their own table or v3>3f to turn them into floats.
void check(const Case& c) {
    const auto run = runText(c.text);
    EXPECT_EQ(run.floats, c.floats) << c.text;
    EXPECT_EQ(run.ints, c.ints) << c.text;
    EXPECT_EQ(run.strings, c.strings) << c.text;
    EXPECT_EQ(run.log, c.log) << c.text;
}

}  // namespace

// Results are listed from bottom to top. frot moves the top value under the other two, so 1 2 3
// becomes 3 1 2, the opposite direction to rot in standard Forth. The remainder takes the sign of
// the dividend: -7 4 f% gives -3.
TEST(CoreWords, FloatShufflesAndArithmetic) {
    const Case cases[] = {
        {"1 2 fdrop", {1}},
        {"1 fdup", {1, 1}},
        {"1 2 fswap", {2, 1}},
        {"1 2 fover", {1, 2, 1}},
        {"1 2 3 frot", {3, 1, 2}},
        {"5 3 f-", {2}},
        {"6 3 f/", {2}},
        {"2 3 f* 1 f+", {7}},
        {"7 4 f%", {3}},
        {"-7 4 f%", {-3}},
        {"0 fsin 0 fcos", {0, 1}},
        {"1.5707964 fsin 3.1415927 fcos", {1, -1}},  // radians
    };
    for (const Case& c : cases) check(c);
    // Kept out of the table because NaN is unequal to itself, so comparing the lists would fail
    // even for a right result.
    const auto run = runText("1 0 f/ 0 0 f/ 1 0 f%");
    ASSERT_EQ(run.floats.size(), 3u);
    EXPECT_TRUE(std::isinf(run.floats[0]));
    EXPECT_TRUE(std::isnan(run.floats[1]));
    EXPECT_TRUE(std::isnan(run.floats[2]));
}

// True is -1 and false is 0. f= allows a small difference: 1 and 1.0005 are equal, 1 and 1.002 are
// not, and f0= accepts 0.0005 likewise. With NaN both tests give false; fdup supplies a copy for
// the second test.
TEST(CoreWords, Comparisons) {
    const Case cases[] = {
        {"0.1 0.1 f+ 0.2 f=", {}, {-1}},
        {"1 1.0005 f= 1 1.002 f=", {}, {-1, 0}},
        {"0.0005 f0= 1 f1= -1 f-1= 2 f1=", {}, {-1, -1, -1, 0}},
        {"2 1 f> 1 1 f>= 1 1 f< 1 1 f<= 1 2 f<", {}, {-1, -1, 0, -1, -1}},
        {"0 0 f/ fdup 0 f= 0 f>", {}, {0, 0}},
        {"true false", {}, {-1, 0}},
    };
    for (const Case& c : cases) check(c);
}

// v3 folds the three literals just before it, so in "2 1 2 3 v3 v3f*" the first 2 stays on the
// float stack as the factor. The last row goes from 1 2 to 1 2 1 with v3over, 1 1 2 with v3swap, 1
// 1 2 2 with v3dup, and back to 1 1 2 with v3drop.
TEST(CoreWords, Vec3Words) {
    struct VCase { const char* text; Vectors vectors; Floats floats; };
    const VCase cases[] = {
        {"1 2 3 v3 4 5 6 v3 v3+", {{5, 7, 9}}, {}},
        {"4 6 8 v3 1 2 3 v3 v3-", {{3, 4, 5}}, {}},
        {"1 2 3 v3 2 2 2 v3 v3*", {{2, 4, 6}}, {}},
        {"4 6 8 v3 2 3 4 v3 v3/", {{2, 2, 2}}, {}},
        {"2 1 2 3 v3 v3f* 2 2 4 6 v3 v3f/", {{2, 4, 6}, {1, 2, 3}}, {}},
        {"1 2 3 3f>v3 v3>3f", {}, {1, 2, 3}},
        {"1 1 1 v3 2 2 2 v3 3 3 3 v3 v3rot", {{3, 3, 3}, {1, 1, 1}, {2, 2, 2}}, {}},
        {"1 1 1 v3 2 2 2 v3 v3over v3swap v3dup v3drop", {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}}, {}},
    };
    for (const VCase& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.vectors, c.vectors) << c.text;
        EXPECT_EQ(run.floats, c.floats) << c.text;
    }
}

// Numbers become text with six significant digits and no trailing zeros, so 1234567 turns into
// 1.23457e+06 and loses its last digit. srot moves the top to the bottom, just as frot does.
TEST(CoreWords, StringsAndConversions) {
    const Case cases[] = {
        {"s\" a\" s\" b\" s+", {}, {}, {"ab"}},
        {"s\" a\" s\" b\" s\" c\" srot", {}, {}, {"c", "a", "b"}},
        {"s\" a\" s\" b\" sover sswap sdup sdrop", {}, {}, {"a", "a", "b"}},
        {"1.5 f>s 3 f>s 0.1 f>s 1234567 f>s 0.0001 f>s", {}, {}, {"1.5", "3", "0.1", "1.23457e+06", "0.0001"}},
        {"1 2.5 -3 v3 v3>s", {}, {}, {"1 2.5 -3"}},
    };
    for (const Case& c : cases) check(c);
}

// "true" serves as the bad address -1. A refused store still takes its value, so the 9 is gone,
// and the run goes on after the error. v3@ at address 0 fails with one float variable because all
// of the vector must fit, not just its start. With two variables, storing v must leave the 7 in a
// untouched.
TEST(CoreWords, VariableMemory) {
    const Case cases[] = {
        {"fvariable x 4.5 x f! x f@", {4.5f}},
        {"fvariable x x f@", {0}},
        {"fvariable a v3variable v 7 a f! 1 2 3 v3 v v3! a f@ v v3@ v3>3f", {7, 1, 2, 3}},
        // Outside the memory: reported, nothing written, zero fetched.
        {"fvariable x 1 x f! 9 true f! true f@ x f@", {0, 1}, {}, {},
         {"error|Memory address out of range|f! at address -1, variable memory has 4 bytes",
          "error|Memory address out of range|f@ at address -1, variable memory has 4 bytes"}},
        {"fvariable x x v3@ v3>3f", {0, 0, 0}, {}, {},
         {"error|Memory address out of range|v3@ at address 0, variable memory has 4 bytes"}},
        {"fvariable x 1 2 3 v3 x v3!", {}, {}, {},
         {"error|Memory address out of range|v3! at address 0, variable memory has 4 bytes"}},
        {"true f@", {0}, {}, {},
         {"error|Memory address out of range|f@ at address -1, variable memory has 0 bytes"}},
    };
    for (const Case& c : cases) check(c);
}

TEST(CoreWords, GroupAndColliderShufflesMovePointersOnly) {
    Interpreter interpreter;
    // Made-up addresses will do because the shuffle words only move pointers; nothing here may
    // dereference them.
    Group* a = reinterpret_cast<Group*>(0x10);
    Group* b = reinterpret_cast<Group*>(0x20);
    interpreter.groupStack.push(a);
    interpreter.groupStack.push(b);
    StatementList list;
    Compiler compiler(interpreter);
    // Compiled statements go into this list instead of the main program, so each group of words
    // can be run by itself on stacks filled beforehand.
    compiler.setCurrentList(&list);
    compiler.loadText("gover grot gswap gdup gdrop");
    interpreter.run(list);
    // Step by step: a b, then a b a after gover, a a b after grot, a b a after gswap, a b a a
    // after gdup, and a b a after gdrop.
    EXPECT_EQ(interpreter.groupStack.items(), (std::deque<Group*>{a, b, a}));

    Physics::Collider* c = reinterpret_cast<Physics::Collider*>(0x30);
    Physics::Collider* d = reinterpret_cast<Physics::Collider*>(0x40);
    interpreter.colliderStack.push(c);
    interpreter.colliderStack.push(d);
    StatementList colliderWords;
    compiler.setCurrentList(&colliderWords);
    compiler.loadText("cover cswap cdup");  // c d -> c d c -> c c d -> c c d d
    interpreter.run(colliderWords);
    EXPECT_EQ(interpreter.colliderStack.items(), (std::deque<Physics::Collider*>{c, c, d, d}));
}

// log-debug takes the caption from the top and the message from below it, so with one string it
// fails after the caption has been popped. ~~f takes its label but leaves the floats in place, and
// shows their count in angle brackets.
TEST(CoreWords, LoggingWords) {
    const Case cases[] = {
        {"d\" caption\" .\" message\"", {}, {}, {}, {"debug|caption|", "debug||message"}},
        {"s\" m\" s\" c\" log-debug", {}, {}, {}, {"debug|c|m"}},
        {"1 2.5 s\" p\" ~~f", {1, 2.5f}, {}, {}, {"debug|p-f <2>|1, 2.5"}},
        {"s\" L\" ~~f", {}, {}, {}, {"debug|L-f <0>|"}},
        {"s\" only\" log-debug", {}, {}, {},
         {"error|string - Stack Underflow|log-debug - <text>:1"}},
    };
    for (const Case& c : cases) check(c);
    const auto run = runText("0 1 0 v3 s\" p\" ~~v3");
    EXPECT_EQ(run.log, (Lines{"debug|p-v3 <1>|0 1 0"}));
    EXPECT_EQ(run.vectors, (Vectors{{0, 1, 0}}));
}

// In the nested row the inner true branch gives 1 and the inner false branch gives 4, so each else
// and then must belong to the nearest open if.
TEST(ControlWords, Branches) {
    const Case cases[] = {
        {"true if 1 else 2 then", {1}},
        {"false if 1 else 2 then", {2}},
        {"false if 1 then", {}},
        {"5 0 f< if 1 then 3", {3}},
        {"true if true if 1 else 2 then false if 3 else 4 then then", {1, 4}},
    };
    for (const Case& c : cases) check(c);
    // Any non-zero flag is true.
    auto run = runText("if 1 else 2 then");
    EXPECT_EQ(run.log, (Lines{"error|int - Stack Underflow|if - <text>:1"}));
    Interpreter interpreter;
    // The comparison words give -1 or 0, so another non-zero flag has to be pushed by hand.
    interpreter.intStack.push(5);
    Compiler compiler(interpreter);
    compiler.loadText("if 1 else 2 then");
    interpreter.run(*interpreter.mainProgram);
    EXPECT_EQ(interpreter.floatStack.items(), (std::deque<float>{1}));
}

// do takes the limit first and then the start, and the limit is excluded. Fractions are cut
// towards zero: -1.5 and -3.5 become -1 and -3, giving -3 and -2, where rounding down would give
// -4 and -3. Inside nested loops i is the innermost counter, j the next one out and k the one
// beyond.
TEST(ControlWords, Loops) {
    const Case cases[] = {
        {"3 0 do i loop", {0, 1, 2}},
        {"2 0 do 2 0 do j loop loop", {0, 0, 1, 1}},
        {"2 0 do 2 0 do 2 0 do k loop loop loop", {0, 0, 0, 0, 1, 1, 1, 1}},
        {"2 0 do 3 1 do j i f+ loop loop", {1, 2, 2, 3}},
        {"1 0 do 7 loop", {7}},
        {"2.9 0.9 do i loop", {0, 1}},
        {"-1.5 -3.5 do i loop", {-3, -2}},
        // A start at or past the limit runs the body once.
        {"0 5 do i loop", {5}},
        {"3 3 do i loop", {3}},
        {"i", {}, {}, {}, {"error|int - Stack Underflow|i - <text>:1"}},
        {"loop", {}, {}, {}, {"error|Compile error|<text>: loop: loop without do"}},
    };
    for (const Case& c : cases) check(c);
}

// execute looks up the name when it runs, so late can use w although w is defined after it. An
// unknown name is logged and skipped, and break only logs; the 1 is pushed in both cases. In the
// last row b gives 4, a goes on with 5, c with 6, and the main program with 7 after the empty
// word.
TEST(ControlWords, UserWordsExecuteAndBreak) {
    const Case cases[] = {
        {": w fdup ; 2 w", {2, 2}},
        {": w fdup ; 3 s\" w\" execute", {3, 3}},
        {"s\" nosuchword\" execute 1", {1}, {}, {}, {"error|Word not defined|nosuchword"}},
        {"s\" here\" break 1", {1}, {}, {}, {"info|Debug-Break|here"}},
        // A word that calls itself runs on the same stacks.
        {": down fdup 0 f> if 1 f- down then ; 3 down", {0}},
        {": late s\" w\" execute ; : w 4 ; late", {4}},
        // Calls and execute nested in each other come back to the right places.
        {": b 4 ; : a s\" b\" execute 5 ; : c a 6 ; : empty ; c empty 7", {4, 5, 6, 7}},
    };
    for (const Case& c : cases) check(c);
}
