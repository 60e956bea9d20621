// Every program of the game answers --help (its usage, exit 0) and --version
// (the build's version as recordings name it, exit 0), and refuses a flag it
// does not know with its usage.
#include <gtest/gtest.h>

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

}  // namespace
