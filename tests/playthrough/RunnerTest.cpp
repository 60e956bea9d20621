// The runner's verdicts, from its exit code and report, on the fixture levels
// (tests/data/playthrough/levels): it passes a level whose exit is reached and
// fails the ones that never get there or log errors.
#include <gtest/gtest.h>

#include <IL/il.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "support/FileText.h"

using TestSupport::CommandResult;
using TestSupport::GameDriver;

namespace {

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
        char pattern[] = "/tmp/turbine-playthrough-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        for (const std::string& file : files) std::remove(file.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }

    std::string file(const std::string& name) {
        files.push_back(folder + "/" + name);
        return files.back();
    }
    // Runs `text` as a script on the fixture levels.
    CommandResult play(const std::string& text, std::vector<std::string> extra = {}) {
        const std::string script = file("test.play");
        std::ofstream(script) << text;
        return run(script, extra);
    }
    // Runs the script or recording at `path` on the fixture levels.
    CommandResult run(const std::string& path, std::vector<std::string> extra = {}) {
        std::vector<std::string> argv{PLAYTHROUGH_PROGRAM, path, "--data", PLAYTHROUGH_FIXTURE_DIR};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return TestSupport::runCommand(argv, std::chrono::seconds(120));
    }
    // The recording converted to a script (its text in `text`), written to a file: its path.
    std::string convert(const std::string& recording, std::string& text) {
        const CommandResult converted =
            TestSupport::runCommand({PLAYTHROUGH_PROGRAM, "--convert", recording}, std::chrono::seconds(20));
        EXPECT_EQ(converted.exitCode, 0) << converted.output;
        text = converted.output;
        const std::string script = file("converted.play");
        std::ofstream(script) << text;
        return script;
    }

    std::string folder;
    std::vector<std::string> files;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using TestSupport::readFile;

TEST_F(Runner, PassesWhenTheExitAsksForTheExpectedLevel) {
    const CommandResult result = play("level walk.lvl\nexpect goal.lvl\nhold w\nwait 3\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(contains(result.output, "passed: walk.lvl asked for goal.lvl after ")) << result.output;
}

TEST_F(Runner, FailsWhenTheExpectedLevelIsNeverAskedFor) {
    const CommandResult result = play("level walk.lvl\nexpect goal.lvl\ntimeout 1\nwait 0.5\n");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(contains(result.output, "FAILED: time-out after 1.00 s of game time: goal.lvl was not asked for; "
                                        "in walk.lvl feet at 0.00 0.00 4.00"))
        << result.output;
}

TEST_F(Runner, FailsWhenTheGameSwitchesToAnotherLevel) {
    const CommandResult result = play("level walk.lvl\nexpect other.lvl\nhold w\nwait 3\n");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(contains(result.output, "FAILED: the game switched to goal.lvl, not to the expected other.lvl"))
        << result.output;
}

TEST_F(Runner, FailsOnAnErrorRecordOfThePlayedLevel) {
    // The level is completable: the error alone fails it.
    const CommandResult result = play("level broken.lvl\nexpect goal.lvl\nhold w\nwait 3\n");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(contains(result.output, "FAILED: an error record at 0.00 s in broken.lvl: error Gun not defined: "
                                        "broken.lvl: no group \"gun\", playing without a gun"))
        << result.output;
}

// The fixture's start is beside the floor: the player falls out and is restarted.
TEST_F(Runner, DeathsFailUnlessAllowed) {
    const std::string head = "level fall.lvl\nexpect goal.lvl\ntimeout 5\n";
    const CommandResult strict = play(head);
    EXPECT_EQ(strict.exitCode, 1) << strict.output;
    EXPECT_TRUE(contains(strict.output, "in fall.lvl: error You Died: Try again!")) << strict.output;
    const CommandResult allowed = play(head + "allow-deaths\n");
    EXPECT_EQ(allowed.exitCode, 1) << allowed.output;
    EXPECT_TRUE(contains(allowed.output, "FAILED: time-out after 5.00 s")) << allowed.output;
}

TEST_F(Runner, AScriptFaultNamesTheFileAndLine) {
    const struct {
        const char* text;
        std::string error;
    } cases[] = {{"level walk.lvl\nexpect goal.lvl\nhold w\nhold shft\n", "4: unknown key \"shft\""},
                 {"# where?\nlevel nowhere.lvl\nexpect goal.lvl\n",
                  "2: the level nowhere.lvl is not in " + std::string(PLAYTHROUGH_FIXTURE_DIR) + "/levels"}};
    for (const auto& c : cases) {
        const CommandResult result = play(c.text);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_TRUE(contains(result.output, "FAILED: " + folder + "/test.play:" + c.error)) << result.output;
    }
}

// Keys, Shift combinations and mouse motion reach the player as in the game: the
// trace shows the gun's phase, the own phase and the heading they set.
TEST_F(Runner, TheTraceShowsWhatTheInputDid) {
    const CommandResult result = play("level walk.lvl\nexpect goal.lvl\ntimeout 1\n"
                                      "tap 2\nhold lshift\ntap 3\nrelease lshift\nlook 300 -100\nwait 0.5\n",
                                      {"--trace"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(contains(result.output, "0.25  in walk.lvl feet at 0.00 0.00 4.00  yaw 30.0 pitch -10.0  own 0 0 1  "
                                        "gun 0 1 0  held -  looking at "))
        << result.output;
}

// With a screenshot line the picture is taken there, else it is the last frame
// drawn before the switch.
TEST_F(Runner, WritesTheScreenshotAsAPngOfTheWindowSize) {
    for (const char* shot : {"screenshot\n", ""}) {
        SCOPED_TRACE(shot);
        const std::string png = file("shot.png");
        std::remove(png.c_str());
        const CommandResult result = play(std::string("level walk.lvl\nexpect goal.lvl\nwait 0.2\n") + shot + "hold w\nwait 3\n",
                                          {"--screenshot", png, "--size", "320x180"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ilInit();
        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        ASSERT_EQ(ilLoad(IL_PNG, png.c_str()), IL_TRUE);
        EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), 320);
        EXPECT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), 180);
        // A drawn level, not a blank frame: the rows differ from top to bottom.
        ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE);
        const ILubyte* pixels = ilGetData();
        const size_t row = 320 * 3;
        EXPECT_NE(std::string(pixels, pixels + row), std::string(pixels + 179 * row, pixels + 180 * row));
        ilDeleteImages(1, &image);
    }
}

}  // namespace

// A run with --record writes the input it delivered. The recording plays to the
// same verdict at the same game time, and the script it converts to delivers the
// very same frames again.
TEST_F(Runner, ARecordingPlaysAndConvertsBackToTheSameInput) {
    const std::string recording = file("played.rec");
    const CommandResult played =
        play("level walk.lvl\nexpect goal.lvl\nwait 0.1\nlook 30 -10\ntap 2\nhold w\nclick\nwait 3\n",
             {"--record", recording});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string recorded = readFile(recording);
    EXPECT_TRUE(contains(recorded, "level \"walk.lvl\"\nf 0.0166666675\n")) << recorded;
    // The tap's release, the hold and the click meet in the click's frame.
    EXPECT_TRUE(contains(recorded, "f 0.0166666675 m 30 -10\nf 0.0166666675 kd 2 11\n"
                                   "f 0.0166666675 b 1 ku 2 11 kd w 25 md 1\nf 0.0166666675 mu 1\n"))
        << recorded;
    // The game built the level asked for in the frame after the run passed.
    EXPECT_TRUE(contains(recorded, "f 0.0166666675\nlevel \"goal.lvl\"\n")) << recorded;
    const std::string verdict = played.output.substr(played.output.find("passed: "));

    const CommandResult replayed = run(recording);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_TRUE(contains(replayed.output, verdict)) << replayed.output;

    std::string converted;
    const std::string script = convert(recording, converted);
    const std::string again = file("again.rec");
    const CommandResult convertedRun = run(script, {"--record", again});
    EXPECT_EQ(convertedRun.exitCode, 0) << convertedRun.output;
    EXPECT_TRUE(contains(convertedRun.output, verdict)) << convertedRun.output;
    EXPECT_EQ(readFile(again), recorded) << converted;
}

// Pauses by Escape and by a lost focus, the pointer moved and clicked in the
// pause menu: the recording converts to a script that plays the same input.
TEST_F(Runner, ARecordingWithPausesConvertsToAScriptThatPlaysTheSameInput) {
    const std::string recording = file("paused.rec");
    const CommandResult played = play(
        "level walk.lvl\nexpect goal.lvl\nwait 0.1\ntap escape\nwait 0.1\npoint 10 10\nwait 0.05\nclick\ntap down\n"
        "point 400 300\nwait 0.1\ntap escape\nhold w\nwait 0.2\nfocus-lost\nwait 0.1\ntap escape\nwait 3\n",
        {"--record", recording});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string recorded = readFile(recording);
    for (const char* part : {" kd escape 9\n", " p 10 10\n", " b 1 p 10 10 md 1\n", " p 400 300\n", " fl\n"})
        EXPECT_TRUE(contains(recorded, part)) << part << " in\n" << recorded;
    // Played back frame for frame, the pointer goes where the recording has it.
    const std::string replayed = file("replayed.rec");
    const CommandResult replay = run(recording, {"--record", replayed});
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(readFile(replayed), recorded);

    std::string converted;
    const std::string script = convert(recording, converted);
    for (const char* step : {"\ntap escape\n", "\npoint 10 10\n", "\nclick\n", "\npoint 400 300\n", "\nfocus-lost\n"})
        EXPECT_TRUE(contains(converted, step)) << step << " in\n" << converted;
    const std::string again = file("again.rec");
    const CommandResult convertedRun = run(script, {"--record", again});
    EXPECT_EQ(convertedRun.exitCode, 0) << convertedRun.output;
    EXPECT_EQ(readFile(again), recorded) << converted;
}
