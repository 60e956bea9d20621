// The statement budget: a main program or a trigger word run that executes too
// many statements is abandoned with an error naming the word and its line, so a
// runaway loop cannot freeze the game.
#include <algorithm>

#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "LevelRun.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "script/Compiler.h"
#include "level/words/TriggerWords.h"

using ScriptTest::LevelPlay;
using ScriptTest::logLines;
using Floats = std::vector<float>;
using Lines = std::vector<std::string>;

namespace {

struct BudgetRun {
    bool finished;
    Floats floats;
    Lines log;
    int runDepth;
    int callFrameCount;
};

BudgetRun runMainProgram(const std::string& text, std::int64_t budget) {
    Log::clearEntries();
    Interpreter interpreter;
    interpreter.mainProgramBudget = budget;
    Compiler(interpreter).loadText(text);
    const bool finished = interpreter.runReporting(*interpreter.mainProgram);
    const auto& floats = interpreter.floatStack.items();
    BudgetRun run{finished, Floats(floats.begin(), floats.end()), logLines(), interpreter.runDepth,
                  interpreter.callFrameCount};
    Log::clearEntries();
    return run;
}

}  // namespace

TEST(StatementBudget, MainProgramPastItsBudgetIsAbandonedAtTheWordAndLine) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        // A loop in the main program, and one inside a called word.
        {"1\n100000 0 do loop\n2", "loop - <text>:2"},
        {": spin\n 100000 0 do loop ;\n1 spin 2", "loop - <text>:2"},
        // Nested runs through execute spend the same budget.
        {": body 100 0 do loop ;\n: outer 1000 0 do s\" body\" execute loop ;\n1 outer 2", "loop - <text>:1"},
        // Recursion that fans out stays shallow, so only the budget stops it: at a
        // call, which pays for the word it enters, or, through execute, at the
        // first statement of the word's nested run.
        {": fan fdup 0 f> if 1 f- fdup fan fan else fdrop then ;\n1 30 fan 2", "fan - <text>:1"},
        {": fan fdup 0 f> if 1 f- fdup s\" fan\" execute s\" fan\" execute else fdrop then ;\n1 30 fan 2",
         "fdup - <text>:1"},
    };
    for (const Case& c : cases) {
        const BudgetRun run = runMainProgram(c.text, 10'000);
        EXPECT_FALSE(run.finished) << c.text;
        ASSERT_FALSE(run.floats.empty()) << c.text;
        EXPECT_EQ(run.floats.front(), 1.0f) << c.text;  // what ran before stays done
        EXPECT_NE(run.floats.back(), 2.0f) << c.text;   // the rest of the program is skipped
        EXPECT_EQ(run.log, (Lines{std::string("error|Statement budget spent|") + c.message})) << c.text;
        EXPECT_EQ(run.runDepth, 0) << c.text;
        EXPECT_EQ(run.callFrameCount, 0) << c.text;
    }
}

TEST(StatementBudget, CountsStatementsNotJumps) {
    // 2 literals and do, then 1000 times a 3-statement body (literal, fdrop, loop):
    // 3003 statements. Below that the run is abandoned at a loop; at it, it finishes.
    const std::string loop = "1000 0 do 1 fdrop loop";
    EXPECT_TRUE(runMainProgram(loop, 3003).finished);
    EXPECT_FALSE(runMainProgram(loop, 3002).finished);
    // Calls count their word's statements: 100 calls of a 4-statement word,
    // plus the loop (3 + 2 per pass).
    const std::string calls = ": w 1 2 fdrop fdrop ; 100 0 do w loop";
    EXPECT_TRUE(runMainProgram(calls, 603).finished);
    EXPECT_FALSE(runMainProgram(calls, 602).finished);
}

TEST(StatementBudget, DefaultsLetALevelBuildAndABareRunIsUnbounded) {
    // A million-statement main program is a real level's business.
    EXPECT_TRUE(runMainProgram("300000 0 do 1 fdrop loop", Interpreter::MAIN_PROGRAM_STATEMENT_BUDGET).finished);
    static_assert(Interpreter::TRIGGER_RUN_STATEMENT_BUDGET < Interpreter::MAIN_PROGRAM_STATEMENT_BUDGET,
                  "a trigger run gets less than the main program");
    // run outside runReporting (benchmarks, tools) has no budget.
    Interpreter interpreter;
    interpreter.mainProgramBudget = 10;
    Compiler(interpreter).loadText("1000 0 do loop");
    interpreter.run(*interpreter.mainProgram);
    EXPECT_TRUE(Log::entries().empty());
}

TEST(StatementBudget, EveryTriggerRunGetsItsOwnBudgetAndTheFrameGoesOn) {
    ScriptTest::FrozenLogClock clock;
    LevelPlay level;
    // "heavy" spends about 3000 statements per run, "forever" never ends, and
    // "count" after them must still run every frame.
    level.load("budget.lvl",
               "fvariable runs fvariable heavy-runs\n"
               ": heavy 1000 0 do 1 fdrop loop heavy-runs f@ 1 f+ heavy-runs f! ;\n"
               ": forever\n 1000000000 0 do loop ;\n"
               ": count runs f@ 1 f+ runs f! ;\n"
               "s\" heavy\" permanent-trigger s\" forever\" permanent-trigger s\" count\" permanent-trigger\n");
    level.interpreter->triggerRunBudget = 5'000;  // the loaded level's interpreter
    Log::clearEntries();
    level.frames(3);
    EXPECT_EQ(level.variable("heavy-runs"), 3.0f);
    EXPECT_EQ(level.variable("runs"), 3.0f);
    // Reported once, not every frame.
    Log::flushRepeats();
    EXPECT_EQ(logLines(), (Lines{"error|Statement budget spent|loop - budget.lvl:4"}));
    EXPECT_EQ(level.interpreter->runDepth, 0);
}

// Fifty runaway permanent triggers: all trigger words of a frame share one
// budget, the walk that ran out goes on in the next frame so every trigger
// gets its turn, and each runaway word is named once.
TEST(StatementBudget, RunawayTriggersShareTheFrameBudgetAndEveryOneGetsItsTurn) {
    const int TRIGGERS = 50;
    const std::int64_t FRAME_BUDGET = 20'000;
    // Every pass of a runaway loop counts itself: steps f@ 1 f+ steps f! loop.
    const std::int64_t STATEMENTS_PER_PASS = 6;
    std::string text = "fvariable steps\n";
    for (int k = 0; k < TRIGGERS; ++k) {
        const std::string n = std::to_string(k);
        text += "fvariable runs" + n + "\n: spin" + n + " runs" + n + " f@ 1 f+ runs" + n + " f! " +
                "1000000000 0 do steps f@ 1 f+ steps f! loop ;\n";
    }
    for (int k = 0; k < TRIGGERS; ++k) text += "s\" spin" + std::to_string(k) + "\" permanent-trigger\n";
    LevelPlay level("runaway.lvl", text);
    level.interpreter->triggerRunBudget = 6'000;  // a few runs fit in a frame
    level.interpreter->triggerFrameBudget = FRAME_BUDGET;
    Log::clearEntries();

    // Each trigger is checked within two frames per trigger ahead of it.
    float stepsBefore = 0.0f;
    for (int frame = 0; frame < 2 * TRIGGERS; ++frame) {
        level.frames(1);
        const float steps = level.variable("steps");
        EXPECT_LE((steps - stepsBefore) * STATEMENTS_PER_PASS, FRAME_BUDGET) << "frame " << frame;
        EXPECT_LE(level.interpreter->level->triggerStatementsSpent, FRAME_BUDGET) << "frame " << frame;
        stepsBefore = steps;
    }
    // The budget is used, not left idle: every frame ran trigger words near its end.
    EXPECT_GE(stepsBefore * STATEMENTS_PER_PASS, 2 * TRIGGERS * (FRAME_BUDGET - 6'000));
    for (int k = 0; k < TRIGGERS; ++k) EXPECT_GE(level.variable("runs" + std::to_string(k)), 1.0f) << k;

    // One record per runaway word, each naming its loop's line.
    Log::flushRepeats();
    const Lines log = logLines();
    EXPECT_EQ(log.size(), static_cast<std::size_t>(TRIGGERS));
    for (int k = 0; k < TRIGGERS; ++k) {
        const std::string record = "error|Statement budget spent|loop - runaway.lvl:" + std::to_string(2 * k + 3);
        EXPECT_EQ(std::count(log.begin(), log.end(), record), 1) << record;
    }
    EXPECT_EQ(level.interpreter->runDepth, 0);
}

// A trigger word that makes a trigger of itself doubles the triggers every
// frame; the level stops at the bound, reports reaching it once, and goes on.
TEST(StatementBudget, TriggersThatMakeTriggersStopAtTheBound) {
    LevelPlay level("spawn.lvl", ": spawn s\" spawn\" permanent-trigger ;\ns\" spawn\" permanent-trigger\n");
    level.frames(16);  // 2^16 triggers without the bound
    EXPECT_EQ(level.interpreter->level->triggers.size(), LevelScript::TriggerNew::MAX_TRIGGERS);
    EXPECT_EQ(logLines(), (Lines{"error|Too many triggers|permanent-trigger - spawn.lvl:1: the level has 10000, "
                                 "further ones are refused"}));
}

// A runaway word checked first spends the frame's budget before the others are
// reached, in the very frame the player shoots at and looks at a box and comes
// near a point. The later triggers still see that frame's events; their words
// run once the budget lets them (each stops itself: one run each).
TEST(StatementBudget, EventsOfAFrameWhoseBudgetRanOutAreSeenByTheTriggersNotReached) {
    LevelPlay level("events.lvl",
                    "fvariable shots fvariable looks fvariable nears\n"
                    ": forever 1000000000 0 do loop ;\n"
                    ": shot shots f@ 1 f+ shots f! stop-trigger ;\n"
                    ": look looks f@ 1 f+ looks f! stop-trigger ;\n"
                    ": near nears f@ 1 f+ nears f! stop-trigger ;\n"
                    "s\" forever\" permanent-trigger\n"
                    "push 0 0 -5 v3 translate 1 1 1 v3 box-collider cdup s\" shot\" shot-trigger\n"
                    "  s\" look\" raycast-trigger s\" near\" 1 proximity-trigger pop\n");
    level.interpreter->triggerRunBudget = 5'000;
    level.interpreter->triggerFrameBudget = 5'000;
    Log::clearEntries();
    Physics::Collider* box = level.collider<Physics::Collider>(0);
    level.frame(ScriptTest::FrameInput{glm::vec3(0, 0, -5), box, true});
    level.frames(6, ScriptTest::FrameInput{glm::vec3(0, 0, 20)});
    EXPECT_EQ(level.variable("shots"), 1.0f);
    EXPECT_EQ(level.variable("looks"), 1.0f);
    EXPECT_EQ(level.variable("nears"), 1.0f);
}

// A runaway trigger made first spends the whole frame's budget whenever it is
// checked first, when a run may spend as much as the frame has (the game's
// budgets are equal). The next walk starts after it, so the two triggers
// behind it run every other frame; starting again at the runaway would starve
// them, and starting at the last one checked would skip the first of them.
TEST(StatementBudget, ARunawayFirstTriggerStarvesNoTriggerBehindItWhenARunMaySpendTheWholeFrame) {
    struct Case { const char* budgets; std::int64_t run, frame; };
    const Case cases[] = {
        {"the game's", Interpreter::TRIGGER_RUN_STATEMENT_BUDGET, Interpreter::TRIGGER_FRAME_STATEMENT_BUDGET},
        {"equal, small", 20'000, 20'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budgets);
        LevelPlay level("starve.lvl", "fvariable runs\n: forever 1000000000 0 do loop ;\n"
                                      ": count runs f@ 1 f+ runs f! ;\n"
                                      "s\" forever\" permanent-trigger s\" count\" permanent-trigger\n"
                                      "s\" count\" permanent-trigger\n");
        level.interpreter->triggerRunBudget = c.run;
        level.interpreter->triggerFrameBudget = c.frame;
        level.frames(4);
        EXPECT_EQ(level.variable("runs"), 4.0f);
    }
}

// Trigger words that spend the frame's budget to exactly nothing leave the
// next word to the next frame, unreported: it is not run on a budget of none.
TEST(StatementBudget, ABudgetSpentToExactlyNothingLeavesTheNextWordToTheNextFrame) {
    LevelPlay level("exact.lvl", "fvariable a fvariable b\n"
                                 ": first a f@ 1 f+ a f! ;\n"
                                 ": second b f@ 1 f+ b f! ;\n"
                                 "s\" first\" permanent-trigger s\" second\" permanent-trigger\n");
    level.interpreter->triggerFrameBudget = 6;  // one run of either word
    Log::clearEntries();
    level.frames(2);
    EXPECT_EQ(level.variable("a"), 1.0f);
    EXPECT_EQ(level.variable("b"), 1.0f);
    EXPECT_EQ(logLines(), Lines{});
}
