// A temporary game folder for tests of the level game: the game's data (all but
// its levels) linked in, levels from wherever the test says, and the folder the
// working directory while it lives. Header-only, so each test target's
// TURBINE_GAME_DIR applies.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

class GameFolder {
public:
    // `levels`: the folder linked in as levels/; empty makes an empty levels/ to write into.
    explicit GameFolder(const std::string& levels, const std::string& gameDirectory = defaultGameDirectory()) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "turbine-game-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make " << pattern;
        root = pattern;
        for (const char* sub : {"shaders", "textures", "models", "fonts", "audio", "icons"})
            link(fs::path(gameDirectory) / sub, sub);
        if (levels.empty()) fs::create_directory(root / "levels");
        else link(levels, "levels");
        previous = fs::current_path();
        fs::current_path(root);
    }
    ~GameFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(root, ignored);  // links go, not what they point at
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Links `target` in as `name` (a path below the folder, e.g. "levels/gamma").
    void link(const std::filesystem::path& target, const std::string& name) {
        std::error_code error;
        std::filesystem::create_directory_symlink(target, root / name, error);
        if (error) ADD_FAILURE() << "cannot link " << name << ": " << error.message();
    }
    // Writes a whole file below the folder at once, as an editor's save ends.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::trunc) << text;
    }
    void remove(const std::string& name) { std::filesystem::remove(root / name); }
    std::string path() const { return root.string(); }

#ifdef TURBINE_GAME_DIR
    static std::string defaultGameDirectory() { return TURBINE_GAME_DIR; }
#else
    static std::string defaultGameDirectory() { return "."; }
#endif

private:
    std::filesystem::path root;
    std::filesystem::path previous;
};

}  // namespace TestSupport
