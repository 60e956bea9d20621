// The real executable, started in the game's directory on the test's X display:
// its caption, Escape to quit, the closing line on the log stream and exit code 0,
// with this test, the lodestone program or nobody listening; and its fatal report
// without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/GameDriver.h"
#include "support/LoopbackReceiver.h"

using TestSupport::GameDriver;
using TestSupport::LoopbackReceiver;

namespace {

const char* const CAPTION = "Turbine - A Game Between Phases @ any-computer";

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    }

    // Starts the game, checks its caption, quits with Escape; the exit code.
    int playAndQuit() {
        EXPECT_TRUE(game.start());
        const unsigned long window = game.waitForWindow("^Turbine - A Game Between Phases");
        EXPECT_NE(window, 0ul) << game.output();
        if (!window) return game.finish(std::chrono::milliseconds(0));
        EXPECT_EQ(game.windowName(window), CAPTION);
        return game.pressUntilExit(window, "Escape");
    }

    GameDriver game;
};

TEST_F(EndToEnd, WithTheTestAsLodestoneSendsExitLastAndExitsWithZero) {
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening()) << "port 49935 is taken";
    EXPECT_EQ(playAndQuit(), 0) << game.output();
    EXPECT_TRUE(receiver.waitForClose());
    const std::vector<std::string> lines = receiver.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "exit|exit|exit");
    EXPECT_EQ(receiver.bytes().back(), '\n');
}

TEST_F(EndToEnd, WithNoReceiverStillRunsAndExitsWithZero) {
    EXPECT_EQ(playAndQuit(), 0) << game.output();
}

#ifdef LODESTONE_PROGRAM
TEST_F(EndToEnd, TheLodestoneProgramShowsTheGameClosingItsLog) {
    char path[] = "/tmp/lodestone-e2e-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    GameDriver lodestone(LODESTONE_PROGRAM, ".");
    ASSERT_TRUE(lodestone.start({"--append", path}));
    for (int i = 0; i < 100 && lodestone.output().find("listening") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(lodestone.output().find("listening on 127.0.0.1:49935"), std::string::npos) << lodestone.output();

    EXPECT_EQ(playAndQuit(), 0) << game.output();
    std::string shown;
    for (int i = 0; i < 100 && shown.find("sender gone") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        shown = text.str();
    }
    std::remove(path);
    EXPECT_TRUE(std::regex_search(shown, std::regex("\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  exit     the game closed its log\n")))
        << shown;
    EXPECT_TRUE(lodestone.running()) << "the lodestone waits for the next sender";
}
#endif

TEST(EndToEndFatal, WithoutADisplayTheGameReportsAndExitsWithOne) {
    GameDriver game;
    ASSERT_TRUE(game.start({}, ""));
    EXPECT_EQ(game.finish(std::chrono::seconds(30)), 1) << game.output();
    EXPECT_NE(game.output().find("GLEW: Could not initialize\n"), std::string::npos) << game.output();
}

}  // namespace
