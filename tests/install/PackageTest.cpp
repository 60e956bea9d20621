// The packages cpack makes of the install tree. The .deb is checked with
// dpkg-deb, not installed: its dependencies must be the ones dpkg-shlibdeps
// worked out from the programs' shared libraries, and its files the install
// layout below /usr. The .tar.gz holds the same tree, and runs unpacked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "support/GameDriver.h"

namespace fs = std::filesystem;
using InstallTests::ScratchFolder;
using TestSupport::CommandResult;
using TestSupport::runCommand;

namespace {

// Looks only at the folder's own entries and goes into no subfolder. With no match it returns an
// empty string, which callers must check; a second match records a failure but lets the search go
// on, so the last one visited is returned.
std::string onlyFile(const fs::path& folder, const std::string& extension) {
    std::string found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first so that the subtraction cannot wrap below zero. It is
        // strict, so a file named just ".deb" does not count.
        const bool ends = name.size() > extension.size() &&
                          name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
        if (ends) {
            EXPECT_TRUE(found.empty()) << "two packages: " << found << " and " << name;
            found = entry.path().string();
        }
    }
    return found;
}

// Matches the end of a line, because dpkg-deb puts mode, owner, size and date before each path and
// tar puts the archive's top folder there. A folder's entry ends in a slash, so it never passes
// for a file of the same name.
bool lists(const std::string& listing, const std::string& path) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
        if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
    return false;
}

TEST(Packages, TheDebDependsOnTheLibrariesItUsesAndHoldsTheInstallTreeAsDoesTheTarball) {
    ScratchFolder out("turbine-packages");
    // One run makes both packages, and -B sends them to the scratch folder, so onlyFile cannot
    // pick up a package left in the build tree by an earlier run.
    const CommandResult made = runCommand({CPACK_PROGRAM, "--config", TURBINE_BINARY_DIR "/CPackConfig.cmake", "-G",
                                           "DEB;TGZ", "-B", out.path.string()},
                                          std::chrono::seconds(280));
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const std::string deb = onlyFile(out.path, ".deb");
    ASSERT_FALSE(deb.empty()) << made.output;
    // Joined from string literals at compile time, so the version macro must be a quoted string.
    // The name also ties this test to an amd64 build.
    EXPECT_EQ(fs::path(deb).filename().string(), "turbine_" TURBINE_PROJECT_VERSION "_amd64.deb");
    const CommandResult info = runCommand({"dpkg-deb", "-I", deb});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    // dpkg-deb indents control fields by one space; the newline at the end keeps a longer name
    // such as "turbine-data" from matching.
    EXPECT_NE(info.output.find(" Package: turbine\n"), std::string::npos) << info.output;
    const std::size_t depends = info.output.find(" Depends: ");
    ASSERT_NE(depends, std::string::npos) << info.output;
    // Cuts out the Depends line alone, so a library named elsewhere in the control data does not
    // count. The search for the newline starts at the field: with the field at 200 and the newline
    // at 260, 60 characters are taken.
    const std::string dependencies = info.output.substr(depends, info.output.find('\n', depends) - depends);
    // Worked out from the programs: every library the game links is there, versioned by its soname.
    for (const char* library : {"libsdl1.2debian", "libglew2.2", "libopenal1", "libvorbisfile3", "libfreetype6",
                                "libdevil1c2", "libbullet3.24", "libx11-6", "libgl1", "libstdc++6", "libc6"})
        EXPECT_NE(dependencies.find(library), std::string::npos) << library << " missing from" << dependencies;

    const CommandResult contents = runCommand({"dpkg-deb", "-c", deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.output;
    for (const char* path : {"./usr/bin/turbine", "./usr/bin/levelplay", "./usr/bin/levelcheck", "./usr/bin/lodestone",
                             "./usr/share/turbine/levels/gamma/level01.lvl", "./usr/share/turbine/fonts/Michroma.ttf",
                             "./usr/share/applications/turbine.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/turbine.png",
                             "./usr/share/doc/turbine/level-language.md"})
        EXPECT_TRUE(lists(contents.output, path)) << path;

    const std::string tarball = onlyFile(out.path, ".tar.gz");
    ASSERT_FALSE(tarball.empty()) << made.output;
    const CommandResult tarred = runCommand({"tar", "-tzf", tarball});
    ASSERT_EQ(tarred.exitCode, 0) << tarred.output;
    for (const char* path : {"/bin/turbine", "/bin/lodestone", "/share/turbine/levels/gamma/level01.lvl",
                             "/share/applications/turbine.desktop"})
        EXPECT_TRUE(lists(tarred.output, path)) << path;
    // Unpacked anywhere, its programs find the data in the tree.
    const std::string archive = fs::path(tarball).filename().string();
    // The archive unpacks into a folder named like itself without the extension: "a-1.tar.gz" has
    // 10 characters, less 7 leaves "a-1". onlyFile returns only names longer than the extension,
    // so the length stays positive.
    const std::string top = archive.substr(0, archive.size() - std::string(".tar.gz").size());
    ASSERT_EQ(runCommand({"tar", "-xzf", tarball, "-C", out.path.string()}).exitCode, 0);
    const CommandResult checked = runCommand({out / (top + "/bin/levelcheck"), "gamma/level01.lvl"});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // Comparing the whole output also shows that exactly one level was found and that it gave no
    // warnings.
    EXPECT_EQ(checked.output, "levelcheck: 1 level, 0 errors, 0 warnings\n");
}

}  // namespace
