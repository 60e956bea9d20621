// Every program of the game answers --help (its usage, exit 0) and --version
// (the build's version as recordings name it, exit 0), and refuses a flag it
// does not know with its usage. Without a display every program with a window
// says so in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recording/BuildVersion.h"
#include "support/GameDriver.h"

using TestSupport::CommandResult;
using TestSupport::runCommand;

namespace {

struct Program {
    const char* name;
    std::string path;
    int unknownFlagExit;  // the runner keeps 2 for a usage fault: 1 is a failed run
};

// Standard output alone, or both outputs.
CommandResult run(const Program& program, const std::string& flag, bool errors) {
    const char* redirect = errors ? "exec \"$0\" \"$1\" 2>&1" : "exec \"$0\" \"$1\" 2>/dev/null";
    return runCommand({"sh", "-c", redirect, program.path, flag});
}

TEST(ProgramFlags, HelpAndVersionAnswerAndAnUnknownFlagGivesTheUsage) {
    const std::vector<Program> programs = {{"turbine", TURBINE_GAME_DIR "/turbine", 1},
                                           {"levelplay", TURBINE_GAME_DIR "/levelplay", 1},
                                           {"levelcheck", TURBINE_GAME_DIR "/levelcheck", 1},
                                           {"lodestone", LODESTONE_PROGRAM, 1},
                                           {"playthrough", PLAYTHROUGH_PROGRAM, 2}};
    for (const Program& program : programs) {
        const CommandResult help = run(program, "--help", false);
        EXPECT_EQ(help.exitCode, 0) << program.name;
        EXPECT_EQ(help.output.rfind(std::string("usage: ") + program.name, 0), 0u)
            << program.name << ": " << help.output;
        EXPECT_NE(help.output.find("--version"), std::string::npos) << program.name << ": " << help.output;

        const CommandResult version = run(program, "--version", false);
        EXPECT_EQ(version.exitCode, 0) << program.name;
        EXPECT_EQ(version.output, std::string(program.name) + " " + buildVersion() + "\n");

        const CommandResult unknown = run(program, "--no-such-flag", true);
        EXPECT_EQ(unknown.exitCode, program.unknownFlagExit) << program.name;
        EXPECT_NE(unknown.output.find("usage: "), std::string::npos) << program.name << ": " << unknown.output;
    }
}

// Without a display (none set, or one nobody serves, as over ssh) every program
// with a window says so in one line and exits with 1; no text-mode driver
// writes escape sequences into the terminal.
TEST(NoDisplay, EachProgramWithAWindowSaysSoInOneLineAndExitsWithOne) {
    const std::vector<std::vector<std::string>> programs = {
        {TURBINE_GAME_DIR "/turbine"},
        {TURBINE_GAME_DIR "/levelplay", "gamma/level01.lvl"},
        {PLAYTHROUGH_PROGRAM, TURBINE_SOURCE_DIR "/tests/playthrough/level01.play"}};
    for (const std::string& display : {std::string(), std::string(":4093")}) {
        for (const std::vector<std::string>& program : programs) {
            std::vector<std::string> command{"env", "-u", "DISPLAY"};
            if (!display.empty()) command.push_back("DISPLAY=" + display);
            command.insert(command.end(), {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
            command.insert(command.end(), program.begin(), program.end());
            const CommandResult result = TestSupport::runGame(command);
            const std::string& output = result.output;
            const std::string name = program[0] + " on \"" + display + "\": " + output;
            EXPECT_EQ(result.exitCode, 1) << name;
            EXPECT_NE(output.find("no X display found"), std::string::npos) << name;
            EXPECT_NE(output.find("xvfb-run"), std::string::npos) << name;
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << name;
            EXPECT_EQ(output.find('\x1b'), std::string::npos) << "escape sequences: " << name;
        }
    }
}

}  // namespace
