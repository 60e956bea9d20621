// The data folders: found from /proc/self/exe, asked for each file in turn.
#include "platform/DataFolder.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AssetName.h"

namespace Platform {

namespace {

// The folders looked in, in order: absolute paths, so that a change of the
// working directory finds the same files.
std::vector<std::string>& current() {
    // One list for the whole process, built at the first call, so even a static initialiser
    // elsewhere can use it. Nothing here locks it.
    static std::vector<std::string> folders;
    return folders;
}

std::string realPath(const std::string& path) {
    // realpath resolves symbolic links too and fails for a path that does not exist, which gives
    // an empty string.
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string executableFolder() {
    const std::string executable = realPath("/proc/self/exe");
    const std::size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

}  // namespace

bool DataFolder::isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string DataFolder::besideExecutable(const std::vector<std::string>& alsoTried) {
    const std::string folder = executableFolder();
    if (folder.empty()) return std::string();
    std::vector<std::string> candidates{".", "../share/turbine"};
    candidates.insert(candidates.end(), alsoTried.begin(), alsoTried.end());
    for (const std::string& candidate : candidates) {
        // From /opt/bin the tries are /opt/bin/levels, then /opt/bin/../share/turbine/levels; the
        // second match returns /opt/share/turbine, the ".." resolved.
        const std::string path = candidate == "." ? folder : folder + "/" + candidate;
        if (isFolder(path + "/levels")) return realPath(path);
    }
    return std::string();
}

void DataFolder::use(const std::string& game, const std::string& author) {
    std::vector<std::string> folders;
    // This order is the lookup order: locate stops at the first folder holding the file, so the
    // author's must come before the game's.
    for (const std::string& given : {author, game}) {
        if (given.empty()) continue;
        const std::string path = realPath(given);
        // A folder that cannot be resolved stays as given, so paths built from it still name what
        // was asked for.
        folders.push_back(path.empty() ? given : path);
    }
    current() = folders;
}

bool DataFolder::setUp(const std::string& given, Given role, std::string& error,
                       const std::vector<std::string>& alsoTried) {
    // Checked before use() is reached, so a refused folder leaves the earlier list in place.
    if (!given.empty() && !isFolder(given)) {
        error = "the data folder " + given + " does not exist";
        return false;
    }
    if (!given.empty() && role == Given::GameFolder) {
        use(given);
        return true;
    }
    const std::string game = besideExecutable(alsoTried);
    // An author's folder alone is enough: with no game folder found, use() skips the empty name
    // and the list holds just `given`.
    if (game.empty() && given.empty()) {
        const std::string folder = executableFolder();
        error = "no game data found (neither " + folder + "/levels nor " + folder +
                "/../share/turbine/levels is there); name a data folder with --data DIR";
        return false;
    }
    use(game, given);
    return true;
}

void DataFolder::reset() { current().clear(); }

std::string DataFolder::locate(const std::string& name) {
    const std::vector<std::string>& folders = current();
    if (folders.empty()) return name;
    // The fallback when no folder has the file or the name is refused; `folders` is not empty
    // here.
    const std::string* found = &folders.front();
    if (isContainedAssetName(name)) {
        for (const std::string& folder : folders) {
            if (!isFile(folder + "/" + name)) continue;
            found = &folder;
            break;
        }
    }
    // Loads only, never a frame: one getcwd is cheap there.
    char here[PATH_MAX];
    // getcwd gives a resolved absolute path, comparable with what realPath stored. With
    // /usr/share/turbine as the folder found, "textures/floor.png" becomes
    // "/usr/share/turbine/textures/floor.png", or stays as it is when that is the working
    // directory.
    if (getcwd(here, sizeof here) && *found == here) return name;
    return *found + "/" + name;
}

// locate returns a path even for a missing or refused name, so both the name and the file are
// tested again.
bool DataFolder::holds(const std::string& name) { return isContainedAssetName(name) && isFile(locate(name)); }

const std::vector<std::string>& DataFolder::folders() { return current(); }

}  // namespace Platform
