// The game's --record, --replay and --level flags refuse what they cannot use before any
// window opens: one clear message and exit code 1, never a crash. Run without a
// display, so that reaching the window would end with another message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/GameDriver.h"

namespace {

const std::string GAME = std::string(TURBINE_GAME_DIR) + "/turbine";

// Runs the game with `arguments` and returns its exit code and output. The shell is there for
// 2>&1, which puts error messages into the output that is searched. GAME becomes $0 and the
// arguments "$@", quoted so that none is split or expanded, and exec puts the game in the shell's
// place, so the exit code is the game's own.
TestSupport::CommandResult turbine(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"env", "-u", "DISPLAY", "sh", "-c", "exec \"$0\" \"$@\" 2>&1", GAME};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return TestSupport::runCommand(command, std::chrono::seconds(20));
}

}  // namespace

TEST(ReplayCommand, BadRecordingsAndFlagsAreRefusedWithOneMessageAndExitCode1) {
    const std::string path = ::testing::TempDir() + "replay-command-" + std::to_string(getpid()) + ".rec";
    const std::string header = "turbine-recording 1\nbuild test\n";
    // The garbage case gives its length, 16, because the bytes contain zeros and a plain C string
    // would end at the first. In the unknown level case the bad level comes second, after a good
    // one, so the later levels must be checked before play too. "levels/gamma" is reported as
    // "gamma": a leading "levels/" is dropped from the name.
    const struct {
        const char* name;
        std::string recording;  // written to `path` (none: the file is missing)
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"missing file", "", {"--replay", path}, "cannot read the recording " + path + ": No such file or directory"},
        {"truncated line", header + "level gamma/level01.lvl\nf 0.01", {"--replay", path},
         path + ":4: the last line has no line end"},
        {"unknown version", "turbine-recording 9\nbuild test\n", {"--replay", path},
         path + ":1: recording format version 9 is not known to this build"},
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {"--replay", path},
         path + ":1: a byte 0x89 at column 1: not a text recording"},
        {"unknown level", header + "level gamma/level01.lvl\nf 0.01\nlevel gamma/level99.lvl\nf 0.01\n",
         {"--replay", path}, "the recording plays the level gamma/level99.lvl, which is not in levels/"},
        {"level outside levels/", header + "level ../levels/gamma/level01.lvl\nf 0.01\n", {"--replay", path},
         "the recording plays the level ../levels/gamma/level01.lvl, which is not in levels/"},
        {"no level first", header + "f 0.01\n", {"--replay", path},
         "the recording does not start with the level in play"},
        {"unwritable recording", "", {"--record", "/nonexistent/run.rec"},
         "cannot write the recording /nonexistent/run.rec: No such file or directory"},
        {"flag without file", "", {"--replay"}, "--replay wants a file"},
        {"both flags", "", {"--record", path, "--replay", path}, "--record and --replay cannot be given together"},
        // --level names a level file below levels/.
        {"level by absolute path", "", {"--level", "/etc/passwd"},
         "--level /etc/passwd: a level is named by its path below levels/"},
        {"level outside levels/", "", {"--level", "../levels/gamma/level01.lvl"},
         "--level ../levels/gamma/level01.lvl: a level is named by its path below levels/"},
        {"missing level", "", {"--level", "gamma/level99.lvl"},
         "--level gamma/level99.lvl: there is no level file levels/gamma/level99.lvl"},
        {"a folder, not a level", "", {"--level", "levels/gamma"}, "--level gamma: there is no level file levels/gamma"},
        {"level without path", "", {"--level"}, "--level wants a level file"},
        {"level and replay", header + "level \"gamma/level01.lvl\"\nf 0.01\n",
         {"--level", "gamma/level02.lvl", "--replay", path}, "--level and --replay cannot be given together"},
    };
    for (const auto& c : cases) {
        // The cases share one path, so the file of the case before must go, or "missing file" and
        // the flag cases would find a recording there.
        std::remove(path.c_str());
        // An empty text means no file at all, so this table cannot express a recording of zero
        // bytes. Binary mode writes the garbage bytes unchanged.
        if (!c.recording.empty()) std::ofstream(path, std::ios::binary) << c.recording;
        const TestSupport::CommandResult result = turbine(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.name << ": " << result.output;
        // A search and not a comparison, so that text around the message does not matter; the
        // count of line ends below limits how much there may be.
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << ": " << result.output;
        // One message, not a cascade (a fatal box's text or a crash report).
        EXPECT_LE(std::count(result.output.begin(), result.output.end(), '\n'), 2) << c.name << ": " << result.output;
    }
    // The last case writes a recording, which would otherwise stay in the temporary folder.
    std::remove(path.c_str());
}
