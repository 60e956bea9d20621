// The installed tree: `cmake --install` into a temporary prefix lays out the
// programs, the data, the desktop entry, the icons and the documents, and the
// installed programs play and check levels from the prefix's data whatever the
// working directory. A copy of the build's game folder runs as well.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "support/GameDriver.h"
#include "support/LoopbackReceiver.h"

namespace fs = std::filesystem;
using InstallTests::ScratchFolder;
using TestSupport::CommandResult;
using TestSupport::GameDriver;
using TestSupport::runCommand;

namespace {

// Runs `argv` in `folder`, standard error with standard output.
CommandResult runIn(const std::string& folder, const std::vector<std::string>& argv) {
    std::vector<std::string> command{"sh", "-c", "cd \"$0\" && exec \"$@\" 2>&1", folder};
    command.insert(command.end(), argv.begin(), argv.end());
    return runCommand(command, std::chrono::seconds(60));
}

#if defined(__SANITIZE_ADDRESS__)
const std::chrono::seconds LOAD_TIMEOUT(180);  // the sanitizer build loads far slower
#else
const std::chrono::seconds LOAD_TIMEOUT(60);
#endif

// The start level, copied under a name only the installed data has: found, it
// can only have come from there.
const char* const INSTALLED_ONLY = "gamma/installed-only.lvl";

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        const CommandResult installed =
            runCommand({CMAKE_PROGRAM, "--install", TURBINE_BINARY_DIR, "--prefix", prefix.path.string()},
                       std::chrono::seconds(120));
        ASSERT_EQ(installed.exitCode, 0) << installed.output;
        fs::copy_file(prefix / "share/turbine/levels/gamma/level01.lvl",
                      prefix / (std::string("share/turbine/levels/") + INSTALLED_ONLY));
    }

    ScratchFolder prefix{"turbine-prefix"};
    ScratchFolder elsewhere{"turbine-elsewhere"};
};

TEST_F(InstalledTree, LaysOutProgramsDataDesktopEntryIconsAndDocuments) {
    for (const char* program : {"turbine", "levelplay", "levelcheck", "lodestone"}) {
        const fs::path path = prefix / (std::string("bin/") + program);
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none) << path;
    }
    for (const char* sub : {"levels", "shaders", "textures", "models", "fonts", "audio", "icons"}) {
        const fs::path path = prefix / (std::string("share/turbine/") + sub);
        EXPECT_TRUE(fs::is_directory(path) && !fs::is_symlink(path)) << path;
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/turbine/fonts/Michroma.ttf"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications/turbine.desktop"));
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::is_regular_file(prefix / (std::string("share/icons/hicolor/") + size + "/apps/turbine.png")))
            << size;
    for (const char* document : {"level-language.md", "README.md", "Michroma-LICENSE.txt",
                                 "DejaVuSans-Bold-LICENSE.txt", "fontawesome-LICENSE.txt"})
        EXPECT_TRUE(fs::is_regular_file(prefix / (std::string("share/doc/turbine/") + document))) << document;
}

TEST_F(InstalledTree, ItsLevelcheckChecksALevelOfTheInstalledDataFromAnotherFolder) {
    const CommandResult checked = runIn(elsewhere.path.string(), {prefix / "bin/levelcheck", INSTALLED_ONLY});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(checked.output, "levelcheck: 1 level, 0 errors, 0 warnings\n");
    // The build's levelcheck does not know the installed-only level.
    const CommandResult built = runIn(elsewhere.path.string(), {TURBINE_GAME_DIR "/levelcheck", INSTALLED_ONLY});
    EXPECT_EQ(built.exitCode, 1) << built.output;
}

TEST_F(InstalledTree, TheInstalledGamePlaysALevelOfItsDataFromAnotherFolder) {
    if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    TestSupport::LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening()) << "port 49935 is taken";
    GameDriver game(prefix / "bin/turbine", elsewhere.path.string());
    ASSERT_TRUE(game.start({"--level", INSTALLED_ONLY}));
    bool loaded = false;
    const auto deadline = std::chrono::steady_clock::now() + LOAD_TIMEOUT;
    while (!loaded && game.running() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : receiver.lines()) loaded = loaded || line.rfind("info|Loaded|", 0) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(loaded) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.output();
    for (const std::string& line : receiver.lines()) {
        EXPECT_NE(line.rfind("error|", 0), 0u) << line;
        EXPECT_NE(line.rfind("fatal|", 0), 0u) << line;
    }
}

// The build's game folder holds copies, no links into the source tree: copied
// elsewhere, its programs find the data beside them.
TEST(MovedBuildFolder, TheGameFolderHoldsNoLinksAndACopyOfItChecksLevels) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TURBINE_GAME_DIR))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
    ScratchFolder copy("turbine-moved");
    for (const char* sub : {"levels", "shaders", "textures", "models", "fonts", "audio", "icons"})
        fs::copy(fs::path(TURBINE_GAME_DIR) / sub, copy.path / sub, fs::copy_options::recursive);
    fs::copy_file(fs::path(TURBINE_GAME_DIR) / "levelcheck", copy.path / "levelcheck");
    fs::copy_file(copy.path / "levels/gamma/level01.lvl", copy.path / "levels/gamma/moved-only.lvl");
    ScratchFolder elsewhere("turbine-elsewhere");
    const CommandResult checked = runIn(elsewhere.path.string(), {copy / "levelcheck", "gamma/moved-only.lvl"});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(checked.output, "levelcheck: 1 level, 0 errors, 0 warnings\n");
}

}  // namespace
