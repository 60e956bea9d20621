// Where the game's data is: the one place every loader asks for a data file.
// The game's own folder (levels/, shaders/, textures/, models/, fonts/, audio/,
// icons/) is found from the running executable; an author's folder may lie over
// it, looked in first for each file, so a folder holding only levels/ plays with
// the game's assets and an author's file wins over the game's of the same name.
#pragma once

#include <string>
#include <vector>

namespace Platform {

class DataFolder {
public:
    // The game's data folder found from where the running executable is: the
    // executable's own folder when it holds levels/ (the build tree), else
    // ../share/turbine beside it (installed), else each of `alsoTried` (paths
    // relative to the executable's folder, tried in order). Empty when none is.
    static std::string besideExecutable(const std::vector<std::string>& alsoTried = {});

    // Looks in `author` first (empty: no author's folder), then in `game` (empty:
    // none). Folders are kept as absolute paths, so the working directory may
    // change.
    static void use(const std::string& game, const std::string& author = std::string());
    // The folders of a program from its --data value (empty: not given). For the
    // game, `given` replaces the game's own folder; for an author's tool it lies
    // over it. False with `error` set when `given` is no folder or no game folder
    // is found where none was given.
    enum class Given { GameFolder, AuthorFolder };
    static bool setUp(const std::string& given, Given role, std::string& error,
                      const std::vector<std::string>& alsoTried = {});
    // Back to no folders at all: names are then paths from the working directory.
    static void reset();

    // The file `name` (a path below the data folder, "textures/floor.png") of the
    // first folder that holds it as a file; else where the first folder would
    // hold it, for messages and for watching a file not written yet. A file of
    // the folder that is the working directory reads as `name`, as in messages
    // of a game started in its folder. Without folders, `name` itself. A name
    // that leaves its folder (absolute, "..") is never looked up: the first
    // folder's path is given, as for a missing file.
    static std::string locate(const std::string& name);
    // True when some folder holds `name` as a file.
    static bool holds(const std::string& name);

    // The folders looked in, in order, as absolute paths (for messages).
    static const std::vector<std::string>& folders();
    // True when `path` names a folder that exists.
    static bool isFolder(const std::string& path);
};

}  // namespace Platform
