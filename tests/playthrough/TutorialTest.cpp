// The first level of the language document (its chapter 1, taken from the
// document itself, so that the two cannot drift apart) played by the
// playthrough runner: no error record, and walking forward reaches its exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameDriver.h"

using TestSupport::CommandResult;
using TestSupport::GameDriver;

namespace fs = std::filesystem;

namespace {

// The code of chapter 1 up to the end of each step, in order: each one a level
// of its own (tools/tutorial-screenshots.sh draws them for the document). Every
// indented line of the chapter but its shell commands is the level's code.
std::vector<std::string> chapterOneSteps(const std::string& documentPath) {
    std::ifstream document(documentPath);
    std::string line, level;
    std::vector<std::string> steps;
    bool inChapter = false;
    while (std::getline(document, line)) {
        if (line.rfind("## ", 0) == 0) inChapter = line.rfind("## 1.", 0) == 0;
        if (!inChapter) continue;
        if (line.rfind("### Step ", 0) == 0 && !level.empty()) steps.push_back(level);
        if (line.rfind("    ", 0) == 0 && line.find("build/game") == std::string::npos) level += line.substr(4) + "\n";
    }
    if (!level.empty()) steps.push_back(level);
    return steps;
}

// The whole of chapter 1: the level's code, in the document's order.
std::string chapterOneLevel(const std::string& documentPath) {
    const std::vector<std::string> steps = chapterOneSteps(documentPath);
    return steps.empty() ? std::string() : steps.back();
}

// The playthrough program on `script` with `game` as the data folder, in a
// small window drawing one frame in `renderEvery`.
CommandResult playScript(const fs::path& script, const fs::path& game, const char* renderEvery) {
    return TestSupport::runCommand({PLAYTHROUGH_PROGRAM, script.string(), "--data", game.string(), "--size", "320x240",
                                    "--render-every", renderEvery},
                                   std::chrono::seconds(120));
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

    const CommandResult result = playScript(script, game, "8");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("passed: mylevels/first.lvl asked for gamma/level01.lvl"), std::string::npos)
        << result.output;
    fs::remove_all(game);
}

// Each step is a level that builds and plays without an error record, with
// its pictures' files present; the console asks for the next level where the
// step has no exit yet.
TEST(TutorialPlaythrough, EachStepOfTheFirstLevelPlaysWithoutAnErrorAndHasItsPicture) {
    if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    const std::string documentPath = TURBINE_SOURCE_DIR "/docs/level-language.md";
    const std::vector<std::string> steps = chapterOneSteps(documentPath);
    ASSERT_EQ(steps.size(), 4u);
    char pattern[] = "/tmp/turbine-tutorial-steps-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path game = pattern;
    fs::create_directories(game / "levels" / "mylevels");
    std::ifstream document(documentPath);
    const std::string text((std::istreambuf_iterator<char>(document)), std::istreambuf_iterator<char>());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const std::string name = "step" + std::to_string(k + 1);
        const std::string picture = "screenshots/tutorial-" + name + ".png";
        EXPECT_NE(text.find("](" + picture + ")"), std::string::npos) << "the document shows no " << picture;
        EXPECT_TRUE(fs::exists(fs::path(TURBINE_SOURCE_DIR "/docs") / picture)) << picture;
        std::ofstream(game / "levels" / "mylevels" / (name + ".lvl")) << steps[k];
        const fs::path script = game / (name + ".play");
        std::ofstream(script) << "level mylevels/" << name << ".lvl\n"
                              << "expect gamma/level01.lvl\n"
                                 "wait 1.5\n"
                                 "tap key96\n"
                                 "type s\" gamma/level01.lvl\" load-level\n"
                                 "wait 0.5\n";
        const CommandResult result = playScript(script, game, "30");
        EXPECT_EQ(result.exitCode, 0) << name << ":\n" << result.output;
    }
    fs::remove_all(game);
}

}  // namespace
