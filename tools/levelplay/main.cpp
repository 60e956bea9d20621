// levelplay LEVEL [--data DIR] [--record FILE]: plays a level the way the game
// does and rebuilds it whenever its file or a file it included is saved. Run in
// the game's folder, it takes level names as the game does ("gamma/level01.lvl");
// --data points it at another data folder (levels/ beside the game's asset
// folders); --record writes every frame's input to FILE, as the game does, and
// `levelplay --replay FILE` plays such a recording back from its level.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>

#include "LevelRunner.h"
#include "app/GameSession.h"
#include "app/PlayReplay.h"
#include "platform/ConfigFolder.h"

namespace {

const char* const USAGE =
    "usage: levelplay LEVEL [--data DIR] [--record FILE]   (LEVEL as the game names it, e.g. gamma/level01.lvl)\n"
    "       levelplay --replay FILE [--data DIR]\n";

// Files named on the command line are where the user stood, also after --data.
std::string fromHere(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    GameSession::Options options;
    std::string replayPath, error;
    if (!GameSession::takeOptions(argc, argv, options.recordPath, replayPath, error)) {
        std::cerr << "levelplay: " << error << "\n" << USAGE;
        return 2;
    }
    options.recordPath = fromHere(options.recordPath);
    replayPath = fromHere(replayPath);
    std::string dataDir;
    std::string level;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--data" && k + 1 < argc) {
            dataDir = argv[++k];
        } else if (argument.empty() || argument[0] == '-' || !level.empty()) {
            std::cerr << USAGE;
            return 2;
        } else {
            level = argument;
        }
    }
    if (level.empty() == replayPath.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    if (!dataDir.empty() && chdir(dataDir.c_str()) != 0) {
        std::cerr << "levelplay: cannot enter data folder " << dataDir << "\n";
        return 2;
    }
    PlayReplay replay;
    if (!replayPath.empty()) {
        if (!GameSession::openReplay(replay, replayPath, "levelplay")) return 1;
        level = replay.startLevel();
        options.replay = &replay;
    }
    if (!isFile("levels/" + level)) {
        std::cerr << "levelplay: no level file levels/" << level << "\n";
        return 2;
    }
    std::unique_ptr<LevelRunner> runner(new LevelRunner(level));
    // The author's console history, as the game keeps the player's; a replay reads and writes none.
    if (!options.replay) runner->levelConsole().keepHistoryIn(Platform::configFolder());
    return GameSession::run(std::move(runner), options);
}
