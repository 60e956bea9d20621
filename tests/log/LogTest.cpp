#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <new>
#include <regex>

#include "support/CountedAllocations.h"
#include "log/Log.h"
#include "support/GLContext.h"
#include "support/LoopbackReceiver.h"

namespace {

// Each case starts with an empty kept list and the start-up mode.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clearEntries();
        Log::setOutputMode(Log::OUTPUT_GL);
    }
    void TearDown() override {
        Log::setOutputMode(Log::OUTPUT_GL);
        if (Log::isConnected()) Log::disconnect();
        Log::clearEntries();
    }
};

std::vector<std::pair<int, std::string>> kept() {
    std::vector<std::pair<int, std::string>> result;
    for (const LogEntry* e : Log::entries()) result.emplace_back(e->level, e->caption + "|" + e->message);
    return result;
}

TEST_F(LogTest, WireFormatOverLoopback) {
    TestSupport::LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening());
    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();
    ASSERT_TRUE(Log::isConnected());

    Log::info("F3", "Wireframe enabled");
    Log::add(new LogEntry{7, "odd", "level", 0, 0});
    Log::error("cap", "abc\n");
    Log::warning("a|b", "multi\nline");
    Log::debug("", "");
    Log::disconnect();

    ASSERT_TRUE(receiver.waitForLine("exit|exit|exit"));
    EXPECT_EQ(receiver.bytes(),
              "info|F3|Wireframe enabled\n"
              "unknown|odd|level\n"
              "error|cap|abc\n"
              "warning|a|b|multi\nline\n"
              "debug||\n"
              "exit|exit|exit\n");
    // Mode 2 keeps nothing.
    EXPECT_TRUE(Log::entries().empty());
    EXPECT_FALSE(Log::isConnected());
}

// A release or destructor that logs after the end of the connection must not
// end the process with the "Not connected" report: its record is kept instead.
TEST_F(LogTest, RecordsAfterDisconnectAreKept) {
    TestSupport::LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening());
    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();
    Log::disconnect();
    Log::info("late", "record");
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_INFO, "late|record"}}));

    // Never connected: the mode still asks for the lodestone, the report is kept.
    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::disconnect();
    EXPECT_EQ(kept().back(), (std::pair<int, std::string>{LOG_ERROR, "Log::disconnect|Not connected to lodestone!"}));
}

TEST_F(LogTest, BothOutputsSendAndKeep) {
    TestSupport::LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening());
    Log::setOutputMode(Log::OUTPUT_GL | Log::OUTPUT_LODESTONE);
    Log::connect();
    Log::info("both", "kept and sent");
    ASSERT_TRUE(receiver.waitForLine("info|both|kept and sent"));
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_INFO, "both|kept and sent"}}));
}

TEST_F(LogTest, RecordsCarryTicksAndZeroReserved) {
    Log::warning("w", "m");
    ASSERT_EQ(Log::entries().size(), 1u);
    const LogEntry* entry = Log::entries().front();
    EXPECT_EQ(entry->reserved, 0u);
    EXPECT_LE(entry->time, SDL_GetTicks());
}

TEST_F(LogTest, PruneKeepsLowerLevelsInOrder) {
    Log::info("i", "1");
    Log::error("e", "2");
    Log::debug("d", "3");
    Log::warning("w", "4");
    Log::error("e", "5");
    Log::prune(2);
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{
                          {LOG_ERROR, "e|2"}, {LOG_WARNING, "w|4"}, {LOG_ERROR, "e|5"}}));
    Log::prune(0);
    EXPECT_TRUE(Log::entries().empty());
}

// Past the limit the oldest minor records go first, and after a prune (which
// changes which records are minor and where they are) the order still holds.
TEST_F(LogTest, KeptListIsBoundedAndDropsTheOldestInfoAndDebugFirst) {
    const size_t limit = Log::KEPT_RECORDS_LIMIT;
    for (int i = 0; i < 3; ++i) Log::error("e", std::to_string(i));
    for (size_t i = 0; i < limit; ++i) Log::info("i", std::to_string(i));
    Log::warning("w", "last");
    std::vector<std::pair<int, std::string>> list = kept();
    ASSERT_EQ(list.size(), limit);
    EXPECT_EQ(list[0], std::make_pair(int(LOG_ERROR), std::string("e|0")));
    EXPECT_EQ(list[2], std::make_pair(int(LOG_ERROR), std::string("e|2")));
    EXPECT_EQ(list[3], std::make_pair(int(LOG_INFO), std::string("i|4"))) << "infos 0 to 3 went first";
    EXPECT_EQ(list.back(), std::make_pair(int(LOG_WARNING), std::string("w|last")));

    Log::prune(2);
    for (size_t i = 0; i < limit; ++i) Log::debug("d", std::to_string(i));
    list = kept();
    ASSERT_EQ(list.size(), limit);
    EXPECT_EQ(list[3], std::make_pair(int(LOG_WARNING), std::string("w|last")));
    EXPECT_EQ(list[4], std::make_pair(int(LOG_DEBUG), std::string("d|4")));

    // Nothing minor left to drop: the oldest errors and warnings go.
    for (size_t i = 0; i < limit; ++i) Log::error("x", std::to_string(i));
    list = kept();
    ASSERT_EQ(list.size(), limit);
    EXPECT_EQ(list.front(), std::make_pair(int(LOG_ERROR), std::string("x|0")));
    Log::error("x", "one more");
    EXPECT_EQ(kept().front(), std::make_pair(int(LOG_ERROR), std::string("x|1")));
}

TEST_F(LogTest, NoReceiverFallsBackToGLOutput) {
    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();  // nothing listens on the port in this case
    EXPECT_FALSE(Log::isConnected());
    EXPECT_EQ(Log::outputMode(), Log::OUTPUT_GL);
    auto records = kept();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, LOG_ERROR);
    EXPECT_EQ(records[0].second.rfind("Log::connect|connect: ", 0), 0u) << records[0].second;
    EXPECT_EQ(records[1], (std::pair<int, std::string>{LOG_INFO, "Log::connect|Switching to GLOutput"}));

    Log::disconnect();
    EXPECT_EQ(kept().back(), (std::pair<int, std::string>{LOG_ERROR, "Log::disconnect|Not connected to lodestone!"}));
}

TEST_F(LogTest, ReceiverClosingMidStreamLosesRecordsOnly) {
    auto receiver = std::make_unique<TestSupport::LoopbackReceiver>();
    ASSERT_TRUE(receiver->listening());
    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();
    Log::info("before", "close");
    ASSERT_TRUE(receiver->waitForLine("info|before|close"));
    receiver.reset();  // the receiver vanishes

    // Writes now fail (reset, then broken pipe); none may raise SIGPIPE or throw.
    // Each message differs, so that every one is written rather than counted.
    for (int i = 0; i < 2000; ++i) Log::info("after", std::to_string(i) + std::string(512, 'x'));
    Log::disconnect();
    SUCCEED();
}

TEST_F(LogTest, CheckGLErrorReportsOneCodePerCall) {
    TURBINE_REQUIRE_GL();
    while (glGetError() != GL_NO_ERROR) {
    }
    Log::checkGLError();
    EXPECT_TRUE(Log::entries().empty());

    glEnable(0x9999);  // not a capability: GL_INVALID_ENUM
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glLineWidth(-1.0f);  // GL_INVALID_VALUE
    Log::checkGLError();
    Log::checkGLError();
    Log::checkGLError();
    auto records = kept();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0], (std::pair<int, std::string>{
                              LOG_ERROR, "OpenGL Error|An unacceptable value is specified for an enumerated argument."}));
    if (records.size() > 1) {
        EXPECT_EQ(records[1], (std::pair<int, std::string>{LOG_ERROR, "OpenGL Error|A numeric argument is out of range."}));
    }
}

// Repeats of a record, timed by a clock the test steps.
uint64_t steppedNow = 0;
uint64_t steppedClock() { return steppedNow; }

class LogRepeatTest : public LogTest {
protected:
    static constexpr uint64_t START = 5000000;
    void SetUp() override {
        LogTest::SetUp();
        steppedNow = START;
        Log::setClock(steppedClock);
    }
    void TearDown() override {
        Log::setClock(nullptr);
        LogTest::TearDown();
    }
    static void at(uint64_t ms) { steppedNow = START + ms; }
    static std::string repeated(const std::string& record, int times) {
        return record + " (repeated " + std::to_string(times) + " times)";
    }
    // "caption|message" of every kept record.
    static std::vector<std::string> keptTexts() {
        std::vector<std::string> texts;
        for (const auto& record : kept()) texts.push_back(record.second);
        return texts;
    }
    // What is kept of error A|m logged at each of the times (ms), from a clear log.
    static std::vector<std::string> keptOfRecordsAt(std::initializer_list<uint64_t> times) {
        Log::clearEntries();
        for (uint64_t ms : times) {
            at(ms);
            Log::error("A", "m");
        }
        return keptTexts();
    }
};

TEST_F(LogRepeatTest, ARecordEveryFrameIsOneRecordThenACountASecondThenTheRest) {
    for (uint64_t t = 0; t <= 2496; t += 16) {  // 157 frames
        at(t);
        Log::error("Trigger", "stack underflow");
    }
    at(2496 + 1000);  // a second without the repeat ends the run
    Log::info("Loaded", "next level");
    Log::error("Trigger", "stack underflow");  // a new run: in full again
    const std::string record = "Trigger|stack underflow";
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_ERROR, record},
                                                                {LOG_ERROR, repeated(record, 63)},  // at 1008 ms
                                                                {LOG_ERROR, repeated(record, 63)},  // at 2016 ms
                                                                {LOG_ERROR, repeated(record, 30)},
                                                                {LOG_INFO, "Loaded|next level"},
                                                                {LOG_ERROR, record}}));
}

TEST_F(LogRepeatTest, ARunLastsUntilASecondPassesWithoutTheRepeat) {
    struct Case {
        uint64_t third;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {1099, {"A|m", "A|m (repeated 2 times)"}},          // still the run: its count is due
        {1100, {"A|m", "A|m (repeated 1 times)", "A|m"}},   // the run ended at 1100, its count first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        EXPECT_EQ(keptOfRecordsAt({0, 100, c.third}), c.kept);
    }
}

// Two failing triggers, each every frame, one after the other.
TEST_F(LogRepeatTest, AlternatingRecordsFoldBoth) {
    for (uint64_t t = 0; t <= 1200; t += 16) {
        at(t);
        Log::error("Trigger", "first");
        Log::warning("Trigger", "second");
    }
    // An info record passes untouched and leaves the runs going; the counts
    // come when the runs end (here: the flush).
    Log::info("Loaded", "next level");
    Log::flushRepeats();
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_ERROR, "Trigger|first"},
                                                                {LOG_WARNING, "Trigger|second"},
                                                                {LOG_ERROR, repeated("Trigger|first", 63)},
                                                                {LOG_WARNING, repeated("Trigger|second", 63)},
                                                                {LOG_INFO, "Loaded|next level"},
                                                                {LOG_ERROR, repeated("Trigger|first", 12)},
                                                                {LOG_WARNING, repeated("Trigger|second", 12)}}));
}

// Every record that is not a repeat passes at once, after the counts of what
// came before it; level, caption and message all make a record another.
TEST_F(LogRepeatTest, OtherRecordsPassInOrder) {
    Log::error("A", "m");
    Log::error("A", "m");
    Log::error("A", "m");
    Log::warning("A", "m");
    Log::error("B", "m");
    Log::error("A", "n");
    Log::error("A", "m");
    Log::flushRepeats();
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_ERROR, "A|m"},
                                                                {LOG_ERROR, "A|m (repeated 2 times)"},
                                                                {LOG_WARNING, "A|m"},
                                                                {LOG_ERROR, "B|m"},
                                                                {LOG_ERROR, "A|n"},
                                                                {LOG_ERROR, "A|m (repeated 1 times)"}}));
    // Clearing forgets the runs: the next record is whole.
    Log::clearEntries();
    Log::error("A", "m");
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_ERROR, "A|m"}}));
}

// Up to eight records repeating together fold; a ninth makes them take turns,
// and whatever is not folded still comes out: no record is lost.
TEST_F(LogRepeatTest, EightRunsAtOnceAndNothingLostBeyond) {
    for (int keys : {8, 9}) {
        SCOPED_TRACE(keys);
        Log::clearEntries();
        for (int frame = 0; frame < 10; ++frame) {
            at(uint64_t(frame) * 16);
            for (int key = 0; key < keys; ++key) Log::error("Trigger", std::to_string(key));
        }
        Log::flushRepeats();
        static const std::regex count(R"(.* \(repeated (\d+) times\))");
        int records = 0, counted = 0;
        for (const auto& record : kept()) {
            std::smatch match;
            if (std::regex_match(record.second, match, count))
                counted += std::stoi(match[1]);
            else
                ++records;
        }
        EXPECT_EQ(records + counted, keys * 10);
        if (keys == 8) {
            EXPECT_EQ(records, 8);
        }
    }
}

// Both ends of a second, at the millisecond: a repeat a second after the run's
// last output reports the count at once, and a record a second after the last
// repeat finds the run ended.
TEST_F(LogRepeatTest, ASecondAfterTheLastOutputTheCountIsDueAndASecondAfterTheLastRepeatTheRunEnds) {
    struct Case {
        uint64_t third;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {999, {"A|m"}},
        {1000, {"A|m", "A|m (repeated 2 times)"}},
        {1499, {"A|m", "A|m (repeated 2 times)"}},
        {1500, {"A|m", "A|m (repeated 1 times)", "A|m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        EXPECT_EQ(keptOfRecordsAt({0, 500, c.third}), c.kept);
    }
}

// With eight runs followed, a ninth key takes the run repeated least recently.
// Its record first reports every pending count, oldest repeat first; then the
// key that gave way comes out whole again while the others are still counted.
TEST_F(LogRepeatTest, ANinthKeyTakesTheRunRepeatedLeastRecentlyAfterTheCountsOldestFirst) {
    auto record = [](int key) { Log::error("Trigger", std::to_string(key)); };
    std::vector<std::string> expected;
    for (int key = 0; key < 8; ++key) {
        record(key);
        expected.push_back("Trigger|" + std::to_string(key));
    }
    const int repeats[] = {5, 6, 7, 0, 1, 2, 3, 4};  // 5 is the run repeated least recently
    for (int key : repeats) record(key);
    for (int key : repeats) expected.push_back("Trigger|" + std::to_string(key) + " (repeated 1 times)");
    record(8);
    expected.push_back("Trigger|8");
    record(0);  // still followed: counted
    record(5);  // gave way to 8: whole, after the count of 0
    expected.push_back("Trigger|0 (repeated 1 times)");
    expected.push_back("Trigger|5");
    EXPECT_EQ(keptTexts(), expected);
}

TEST_F(LogRepeatTest, ARepeatAllocatesOnlyItsOwnRecord) {
    Log::error("Trigger", "stack underflow");
    Log::error("Trigger", "stack underflow");
    const size_t keptBefore = Log::entries().size();
    allocations = 0;
    countingAllocations = true;
    for (int i = 0; i < 1000; ++i) Log::error("Trigger", "stack underflow");  // short strings: no heap
    countingAllocations = false;
    EXPECT_EQ(allocations.load(), 1000u) << "one LogEntry per call, nothing else";
    EXPECT_EQ(Log::entries().size(), keptBefore);
}

// The lodestone and the kept list see the same records; the pending count goes
// out before the closing line.
TEST_F(LogRepeatTest, BothOutputsFoldAlikeAndDisconnectSendsTheCount) {
    TestSupport::LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening());
    Log::setOutputMode(Log::OUTPUT_GL | Log::OUTPUT_LODESTONE);
    Log::connect();
    for (int i = 0; i < 3; ++i) Log::error("A", "m");
    Log::info("B", "m");
    for (int i = 0; i < 2; ++i) Log::error("A", "m");
    Log::disconnect();
    ASSERT_TRUE(receiver.waitForLine("exit|exit|exit"));
    EXPECT_EQ(receiver.bytes(),
              "error|A|m\n"
              "info|B|m\n"
              "error|A|m (repeated 4 times)\n"
              "exit|exit|exit\n");
    EXPECT_EQ(kept(), (std::vector<std::pair<int, std::string>>{{LOG_ERROR, "A|m"},
                                                                {LOG_INFO, "B|m"},
                                                                {LOG_ERROR, "A|m (repeated 4 times)"}}));
}

// Fatal reports: exit code 1, title and text on standard error when no display.
TEST(LogFatalDeathTest, BothFormsExitWithCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto noDisplay = [](auto report) {
        unsetenv("DISPLAY");
        report();
    };
    EXPECT_EXIT(noDisplay([] { Log::fatal("Title", "Body text"); }), ::testing::ExitedWithCode(1),
                "Title\nBody text");
    EXPECT_EXIT(noDisplay([] { Log::fatal("SDL", "Could not initialize", "no video"); }),
                ::testing::ExitedWithCode(1), "SDL: Could not initialize\nno video");
    EXPECT_EXIT(noDisplay([] {
                    Log::setOutputMode(Log::OUTPUT_LODESTONE);
                    Log::info("x", "y");
                }),
                ::testing::ExitedWithCode(1), "Log::sendLodestone\nNot connected to lodestone!");
}

}  // namespace

namespace {

// Every record the log outputs, as a line on standard error: what a death test reads.
void toStandardError(void*, const LogEntry& entry) {
    std::fprintf(stderr, "%s|%s|%s\n", Log::levelName(entry.level), entry.caption.c_str(), entry.message.c_str());
}

}  // namespace

// A fatal report ends the process, but not before the count of a folded repeat
// and the report itself have reached the outputs, in that order, ahead of the box.
TEST(LogFatalDeathTest, AFatalReportFlushesTheRepeatCountsAndIsWrittenItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto scenario = [](auto report) {
        unsetenv("DISPLAY");
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::addObserver(toStandardError, nullptr);
        for (int i = 0; i < 3; ++i) Log::error("A", "m");
        report();
    };
    EXPECT_EXIT(scenario([] { Log::fatal("Title", "Body text"); }), ::testing::ExitedWithCode(1),
                "error\\|A\\|m\nerror\\|A\\|m \\(repeated 2 times\\)\nerror\\|Title\\|Body text\nTitle\nBody text");
    EXPECT_EXIT(scenario([] { Log::fatal("SDL", "Could not initialize", "no video"); }), ::testing::ExitedWithCode(1),
                "\\(repeated 2 times\\)\nerror\\|SDL: Could not initialize\\|no video\nSDL: Could not initialize\n");
}
