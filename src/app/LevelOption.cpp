// The start level: --level checked against levels/, or the progress's last level.
#include "app/LevelOption.h"

#include <sys/stat.h>

#include "app/Campaign.h"
#include "app/Progress.h"
#include "log/Log.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"

namespace LevelOption {

namespace {

const char* const FOLDER = "levels/";

// The name test runs first, so stat never sees a path that fails it. S_ISREG turns down a folder
// below levels/, which stat alone would accept.
bool isLevelFile(const std::string& level) {
    struct stat info;
    return isContainedAssetName(level) &&
           stat(Platform::DataFolder::locate(FOLDER + level).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Compacts argv in place: `game --level a -x` becomes `game -x` with argc 2. argc is written only
// on success.
bool take(int& argc, char** argv, std::string& level, std::string& error) {
    int kept = 1;
    bool given = false;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument != "--level") {
            argv[kept++] = argv[k];
            continue;
        }
        if (given) {
            error = "--level given twice";
            return false;
        }
        // An empty path counts as missing, because an empty `level` means that the flag was not
        // given.
        if (k + 1 >= argc || argv[k + 1][0] == '\0') {
            error = "--level wants a level file (below levels/)";
            return false;
        }
        level = argv[++k];
        given = true;
    }
    argc = kept;
    return true;
}

bool check(std::string& level, std::string& error) {
    // The 7 is the length of FOLDER and must change with it. Only one prefix goes: "levels/a"
    // becomes "a".
    if (level.compare(0, 7, FOLDER) == 0) level.erase(0, 7);
    if (!isContainedAssetName(level)) {
        error = "--level " + level + ": a level is named by its path below levels/ (no absolute path, no \"..\")";
        return false;
    }
    if (!isLevelFile(level)) {
        error = "--level " + level + ": there is no level file " + FOLDER + level;
        return false;
    }
    return true;
}

std::string resumeLevel(const Progress& progress) {
    const std::string& last = progress.startLevel();
    // The campaign's first level is returned without looking for its file, so the fallback below
    // cannot warn about itself.
    if (last == Campaign::firstLevel() || isLevelFile(last)) return last;
    Log::warning("Progress", "the last level reached, " + last + ", is not in levels/: starting at " +
                                 Campaign::firstLevel());
    return Campaign::firstLevel();
}

}  // namespace LevelOption
