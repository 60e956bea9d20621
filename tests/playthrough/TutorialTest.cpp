// The first level of the language document (its chapter 1, taken from the
// document itself, so that the two cannot drift apart) played by the
// playthrough runner: no error record, and walking forward reaches its exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameDriver.h"

using TestSupport::CommandResult;
using TestSupport::GameDriver;

namespace fs = std::filesystem;

namespace {

// Every indented line of chapter 1: the level's code, in the document's order.
std::string chapterOneLevel(const std::string& documentPath) {
    std::ifstream document(documentPath);
    std::string line, level;
    bool inChapter = false;
    while (std::getline(document, line)) {
        if (line.rfind("## ", 0) == 0) inChapter = line.rfind("## 1.", 0) == 0;
        // The shell commands of the chapter are not the level's.
        if (inChapter && line.rfind("    ", 0) == 0 && line.find("build/game") == std::string::npos)
            level += line.substr(4) + "\n";
    }
    return level;
}

TEST(TutorialPlaythrough, TheFirstLevelOfTheLanguageDocumentPlaysToItsExit) {
    if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    const std::string level = chapterOneLevel(TURBINE_SOURCE_DIR "/docs/level-language.md");
    ASSERT_NE(level.find("s\" player-start\" named-transform"), std::string::npos) << level;

    char pattern[] = "/tmp/turbine-tutorial-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path game = pattern;
    // The author's folder holds the level alone: the game's data gives the rest.
    fs::create_directories(game / "levels" / "mylevels");
    std::ofstream(game / "levels" / "mylevels" / "first.lvl") << level;
    const fs::path script = game / "first.play";
    std::ofstream(script) << "level mylevels/first.lvl\n"
                             "expect gamma/level01.lvl\n"
                             "timeout 20\n"
                             "wait 1\n"
                             "click left\n"  // the shot sound
                             "tap space\n"   // the jump sound
                             "wait 1\n"
                             "hold w\n"
                             "wait 6\n"
                             "release w\n";

    const CommandResult result = TestSupport::runCommand(
        {PLAYTHROUGH_PROGRAM, script.string(), "--data", game.string(), "--size", "320x240", "--render-every", "8"},
        std::chrono::seconds(120));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("passed: mylevels/first.lvl asked for gamma/level01.lvl"), std::string::npos)
        << result.output;
    fs::remove_all(game);
}

}  // namespace
