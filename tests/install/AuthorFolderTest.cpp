// An author's folder over the game's (--data of levelcheck, as of levelplay and
// the playthrough runner): a folder holding only levels/ checks with the game's
// assets, an author's file wins over the game's of the same name, and a name
// that leaves the folders is refused as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "support/GameDriver.h"

namespace fs = std::filesystem;
using InstallTests::ScratchFolder;
using TestSupport::CommandResult;

namespace {

std::string gameLevel(const std::string& name) {
    std::ifstream file(fs::path(TURBINE_GAME_DIR) / "levels" / name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class AuthorFolder : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((author.path / name).parent_path());
        std::ofstream(author.path / name) << text;
    }
    // levelcheck from another folder than the game's, standard error with standard output.
    CommandResult check(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"sh", "-c", "cd / && exec \"$0\" \"$@\" 2>&1", TURBINE_GAME_DIR "/levelcheck"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return TestSupport::runCommand(command, std::chrono::seconds(60));
    }

    ScratchFolder author{"turbine-author"};
};

TEST_F(AuthorFolder, ALevelAloneChecksWithTheGamesAssets) {
    // The first level's text under a name of the author's: its models, textures,
    // shaders, sounds and the file it includes all come from the game.
    write("levels/mine/first.lvl", gameLevel("gamma/level01.lvl"));
    const CommandResult result = check({"mine/first.lvl", "--data", author.path.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "levelcheck: 1 level, 0 errors, 0 warnings\n");
}

TEST_F(AuthorFolder, TheAuthorsFileWinsOverTheGamesOfTheSameName) {
    // The game's level01 includes gamma/common.lvl: the author's copy of it, with
    // a certain underflow at its end, is the one read.
    write("levels/gamma/common.lvl", gameLevel("gamma/common.lvl") + "\nfdrop\n");
    const CommandResult over = check({"gamma/level01.lvl", "--data", author.path.string()});
    EXPECT_EQ(over.exitCode, 1) << over.output;
    EXPECT_NE(over.output.find("gamma/common.lvl:"), std::string::npos) << over.output;
    EXPECT_NE(over.output.find("error: fdrop: float stack underflow"), std::string::npos) << over.output;
    const CommandResult game = check({"gamma/level01.lvl"});
    EXPECT_EQ(game.exitCode, 0) << game.output;
}

TEST_F(AuthorFolder, ANameLeavingTheFoldersIsRefused) {
    const std::string game = fs::canonical(TURBINE_GAME_DIR).string();
    write("levels/escape.lvl", gameLevel("gamma/level01.lvl") +
                                   "\ns\" ../../levels/gamma/common.lvl\" included\n"
                                   "s\" " + game + "/models/block.obj\" model\n");
    const CommandResult result = check({"escape.lvl", "--data", author.path.string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("level \"../../levels/gamma/common.lvl\" leaves levels/"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("model \"" + game + "/models/block.obj\" leaves models/"), std::string::npos)
        << result.output;
}

}  // namespace
