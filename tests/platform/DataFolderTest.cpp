// Where data files are found: the author's folder first, then the game's, file
// by file; names that leave their folder are never looked up; the game's folder
// is found from the executable's own place, whatever the working directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DataFolder.h"

namespace fs = std::filesystem;
using Platform::DataFolder;

namespace {

class DataFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "turbine-data-folder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        write("game/textures/floor.png", "game's floor");
        write("game/textures/wall.png", "game's wall");
        write("game/levels/gamma/level01.lvl", "game's level");
        write("author/textures/floor.png", "author's floor");
        write("author/levels/mine.lvl", "author's level");
        write("outside.lvl", "not in any folder");
        fs::create_directories(root / "author/levels/folder.lvl");
    }
    void TearDown() override {
        DataFolder::reset();
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(root, ignored);
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    }
    std::string folder(const char* name) const { return (root / name).string(); }
    std::string contentOf(const std::string& path) const {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    fs::path root;
    fs::path previous = fs::current_path();
};

TEST_F(DataFolders, TheAuthorsFileWinsAndTheGameGivesWhatTheAuthorLacks) {
    DataFolder::use(folder("game"), folder("author"));
    const std::string author = fs::canonical(folder("author")).string();
    const std::string game = fs::canonical(folder("game")).string();
    EXPECT_EQ(contentOf(DataFolder::locate("textures/floor.png")), "author's floor");
    EXPECT_EQ(contentOf(DataFolder::locate("textures/wall.png")), "game's wall");
    EXPECT_EQ(contentOf(DataFolder::locate("levels/mine.lvl")), "author's level");
    EXPECT_EQ(contentOf(DataFolder::locate("levels/gamma/level01.lvl")), "game's level");
    EXPECT_TRUE(DataFolder::holds("textures/wall.png"));
    // Missing anywhere, or a folder of that name: where the author would put it.
    EXPECT_EQ(DataFolder::locate("textures/none.png"), author + "/textures/none.png");
    EXPECT_FALSE(DataFolder::holds("textures/none.png"));
    EXPECT_EQ(DataFolder::locate("levels/folder.lvl"), author + "/levels/folder.lvl");
    EXPECT_FALSE(DataFolder::holds("levels/folder.lvl"));
    EXPECT_EQ(DataFolder::folders(), (std::vector<std::string>{author, game}));
}

TEST_F(DataFolders, ANameLeavingItsFolderIsNeverLookedUp) {
    DataFolder::use(folder("game"), folder("author"));
    const std::string author = fs::canonical(folder("author")).string();
    for (const std::string name :
         {"levels/../../outside.lvl", "../outside.lvl", "levels/../../game/textures/wall.png"}) {
        EXPECT_EQ(DataFolder::locate(name), author + "/" + name) << name;
        EXPECT_FALSE(DataFolder::holds(name)) << name;
    }
    const std::string absolute = folder("outside.lvl");
    EXPECT_FALSE(DataFolder::holds(absolute));
    EXPECT_NE(DataFolder::locate(absolute), absolute);
}

TEST_F(DataFolders, WithoutFoldersNamesAreFromTheWorkingDirectoryAndTheWorkingFolderReadsRelative) {
    EXPECT_EQ(DataFolder::locate("textures/floor.png"), "textures/floor.png");
    fs::current_path(folder("game"));
    DataFolder::use(folder("game"));
    EXPECT_EQ(DataFolder::locate("textures/wall.png"), "textures/wall.png");
    // Folders are kept absolute: a later change of directory finds the same files.
    DataFolder::use(".", folder("author"));
    fs::current_path(root);
    EXPECT_EQ(contentOf(DataFolder::locate("textures/wall.png")), "game's wall");
    EXPECT_EQ(contentOf(DataFolder::locate("textures/floor.png")), "author's floor");
}

TEST_F(DataFolders, TheGamesFolderIsFoundFromTheExecutableWhereverItRuns) {
    fs::current_path(root);
    // This test runs in the build's tests/platform/; the game's data is in game/.
    EXPECT_EQ(DataFolder::besideExecutable(), "");
    const std::string found = DataFolder::besideExecutable({"../../game"});
    EXPECT_EQ(found, fs::canonical(TURBINE_GAME_DIR).string());

    std::string error;
    EXPECT_FALSE(DataFolder::setUp(folder("nowhere"), DataFolder::Given::AuthorFolder, error));
    EXPECT_EQ(error, "the data folder " + folder("nowhere") + " does not exist");
    EXPECT_FALSE(DataFolder::setUp("", DataFolder::Given::GameFolder, error));
    EXPECT_NE(error.find("name a data folder with --data DIR"), std::string::npos) << error;
    // The game's own folder given: used alone, nothing beside the executable needed.
    ASSERT_TRUE(DataFolder::setUp(folder("game"), DataFolder::Given::GameFolder, error)) << error;
    EXPECT_EQ(DataFolder::folders(), (std::vector<std::string>{fs::canonical(folder("game")).string()}));
    // An author's folder lies over the game's found beside the executable.
    ASSERT_TRUE(DataFolder::setUp(folder("author"), DataFolder::Given::AuthorFolder, error, {"../../game"})) << error;
    EXPECT_EQ(DataFolder::folders(), (std::vector<std::string>{fs::canonical(folder("author")).string(), found}));
}

}  // namespace
