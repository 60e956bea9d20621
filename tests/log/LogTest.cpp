#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdlib>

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
    for (int i = 0; i < 2000; ++i) Log::info("after", std::string(512, 'x'));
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
