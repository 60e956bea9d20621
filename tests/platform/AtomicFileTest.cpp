// The player's files are written atomically: a write stopped after any of its
// steps (or in the middle of its content) leaves the old file whole, a finished
// one the new file whole; and the config folder follows XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/ConfigFolder.h"
#include "support/FileText.h"

namespace {

using TestSupport::readFile;

std::string scratchFolder(const char* name) {
    const std::string folder = ::testing::TempDir() + name + "-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TEST(AtomicFile, AWriteStoppedAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    const std::string folder = scratchFolder("atomic-file");
    const std::string path = folder + "/settings.cfg";
    const std::string before = "field-of-view 75\n# the old file\n";
    std::string after;
    for (int i = 0; i < 200; ++i) after += "key-jump space\n";  // long enough to be written in many pieces

    using Platform::WriteStep;
    Platform::AtomicWrite stops[32];
    int count = 0;
    for (WriteStep step : {WriteStep::Opened, WriteStep::Written, WriteStep::Flushed, WriteStep::Closed}) {
        stops[count].stopAfter = step;
        stops[count++].pieceBytes = 1000;
    }
    const long pieces = static_cast<long>((after.size() + 999) / 1000);
    for (long piece = 0; piece < pieces; ++piece) {
        stops[count].pieceBytes = 1000;
        stops[count++].stopAfterPieces = piece;
    }
    for (int i = 0; i < count; ++i) {
        std::ofstream(path, std::ios::binary) << before;
        std::string error;
        EXPECT_FALSE(Platform::writeFileAtomically(path, after, error, stops[i])) << "stop " << i;
        EXPECT_EQ(readFile(path), before) << "stop " << i;
        // The next write goes through over whatever the stopped one left.
        ASSERT_TRUE(Platform::writeFileAtomically(path, after, error)) << error;
        EXPECT_EQ(readFile(path), after) << "stop " << i;
    }
    // Only the file itself is left in the folder.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "settings.cfg");
    }
    EXPECT_EQ(entries, 1);

    // A folder that is not there: refused with the reason, nothing written.
    std::string error;
    EXPECT_FALSE(Platform::writeFileAtomically(folder + "/missing/settings.cfg", after, error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

TEST(ConfigFolder, FollowsXdgConfigHomeThenHomeAndIsMadeOnDemand) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string keepXdg = savedXdg ? savedXdg : "", keepHome = savedHome ? savedHome : "";
    const std::string folder = scratchFolder("config-folder");

    setenv("XDG_CONFIG_HOME", (folder + "/xdg").c_str(), 1);
    EXPECT_EQ(Platform::configFolder(), folder + "/xdg/turbine");
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", (folder + "/home").c_str(), 1);
    EXPECT_EQ(Platform::configFolder(), folder + "/home/.config/turbine");
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Platform::configFolder(), "");

    std::string error;
    EXPECT_TRUE(Platform::makeFolder(folder + "/a/b/turbine", error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/a/b/turbine"));
    EXPECT_TRUE(Platform::makeFolder(folder + "/a/b/turbine", error)) << error;  // already there
    std::ofstream(folder + "/file") << "x";
    EXPECT_FALSE(Platform::makeFolder(folder + "/file/turbine", error));
    EXPECT_NE(error.find(folder + "/file"), std::string::npos) << error;

    if (savedXdg) setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
    if (savedHome) setenv("HOME", keepHome.c_str(), 1);
    std::filesystem::remove_all(folder);
}
