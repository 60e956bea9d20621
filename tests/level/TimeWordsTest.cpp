// The time words: mod-time's compile rule and both words against the view's clock.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "LevelRun.h"
#include "log/Log.h"
#include "render/View.h"
#include "script/Compiler.h"
#include "level/words/TimeWords.h"

using ScriptTest::LevelRun;
using Floats = std::vector<float>;

namespace {

// Compiles and runs `text` with a level environment whose view is `view` (may be null).
LevelRun runWithView(const std::string& text, View* view) {
    LevelRun run;
    Level::Host host;
    host.view = view;
    // The level sets the view's time to 0 as it starts: the cases set it after.
    const float time = view ? view->time : 0.0f;
    // The level lives on the heap, so the interpreter pointer taken from it below stays valid when
    // `run` is moved to the caller.
    run.level = std::make_unique<Level>("<text>", host);
    if (view) view->time = time;
    run.interpreter = &run.level->interpreter;
    // Cleared once the level is built, so that the cases' empty-log checks cover only compiling
    // and running the text.
    Log::clearEntries();
    run.level->compileText(text);
    run.level->runMainProgram();
    ScriptTest::collect(run);
    return run;
}

}  // namespace

TEST(TimeWords, ModTimeTruncatesItsPeriodTowardZero) {
    View view(nullptr, glm::mat4(1.0f), 1.0f);
    struct Case { float time; const char* text; float expected; };
    const Case cases[] = {
        {0.0f, "2.7 mod-time", 0},
        {7.5f, "2.7 mod-time", 1.5f},
        {8.5f, "2.7 mod-time", 0.5f},    // period 2, not 3
        {8.5f, "-2.7 mod-time", 0.5f},   // period -2, not -3; the sign follows the time
        {8.5f, "-3.9 mod-time", 2.5f},
        {8.5f, "3e9 mod-time", 8.5f},
    };
    // 8.5 tells truncation from rounding: 2.7 gives 8.5 - 4 * 2 = 0.5, where a period of 3 would
    // leave 2.5. At 7.5 both periods leave 1.5.
    for (const Case& c : cases) {
        view.time = c.time;
        const auto run = runWithView(c.text, &view);
        EXPECT_EQ(run.floats, (Floats{c.expected})) << c.time << " " << c.text;
        EXPECT_TRUE(run.log.empty()) << c.text;
    }
    view.time = 8.5f;
    // Both periods truncate to 0, and a floating-point remainder by zero is NaN. NaN never equals
    // itself, hence isnan rather than a list comparison.
    const auto zero = runWithView("0.9 mod-time -0.9 mod-time", &view);
    ASSERT_EQ(zero.floats.size(), 2u);
    EXPECT_TRUE(std::isnan(zero.floats[0]) && std::isnan(zero.floats[1]));
}

// Reads the period from the compiled statement, since a time below a huge period comes back
// unchanged and would not show the clamping. 2147483520 is the largest float below 2^31, so it
// must pass unclamped.
TEST(TimeWords, ModTimePeriodSaturatesAtTheIntRange) {
    struct Case { const char* text; int period; };
    const Case cases[] = {
        {"3e9 mod-time", INT_MAX}, {"-3e9 mod-time", INT_MIN}, {"inf mod-time", INT_MAX},
        {"nan mod-time", 0}, {"2147483520 mod-time", 2147483520}, {"-2.7 mod-time", -2},
    };
    for (const Case& c : cases) {
        const auto run = ScriptTest::runText(c.text);
        // The number and the word compile into one statement that holds the period; the cast below
        // throws if it is of another type.
        ASSERT_EQ(run.interpreter->mainProgram->size(), 1) << c.text;
        EXPECT_EQ(dynamic_cast<LevelScript::FloatModTime&>(*run.interpreter->mainProgram->at(0)).period, c.period) << c.text;
    }
}

TEST(TimeWords, DeltaTimeReadsTheLastFrameTime) {
    View view(nullptr, glm::mat4(1.0f), 1.0f);
    view.deltaTime = 0.25f;
    view.time = 3.0f;
    // 3.0 leaves 1.0 after a period of 2; both results are exact in binary, so they can be
    // compared for equality.
    EXPECT_EQ(runWithView("delta-time 2 mod-time", &view).floats, (Floats{0.25f, 1.0f}));
}

TEST(TimeWords, WithoutAViewTheClockReadsZero) {
    for (const auto& run : {runWithView("delta-time 2.7 mod-time 0.5 mod-time", nullptr),
                            ScriptTest::runText("delta-time 2.7 mod-time 0.5 mod-time")}) {
        ASSERT_EQ(run.floats.size(), 3u);
        EXPECT_EQ(run.floats[0], 0.0f);
        EXPECT_EQ(run.floats[1], 0.0f);
        // 0.5 truncates to a period of 0, so even a zero clock gives NaN, and without a log
        // record.
        EXPECT_TRUE(std::isnan(run.floats[2]));
        EXPECT_TRUE(run.log.empty());
    }
}
