// levelplay LEVEL [--data DIR] [--record FILE]: plays a level the way the game
// does and rebuilds it whenever its file or a file it included is saved. It takes
// level names as the game does ("gamma/level01.lvl"), from the game's data found
// beside the program; --data DIR is an author's folder looked in first for every
// file (a folder holding only levels/ plays with the game's assets); --record
// writes every frame's input to FILE, as the game does, and
// `levelplay --replay FILE` plays such a recording back from its level.
#include <iostream>
#include <memory>
#include <string>

#include "LevelRunner.h"
#include "app/GameSession.h"
#include "app/PlayReplay.h"
#include "platform/CommandLine.h"
#include "platform/ConfigFolder.h"
#include "platform/DataFolder.h"
#include "recording/BuildVersion.h"

namespace {

const char* const USAGE =
    "usage: levelplay LEVEL [--data DIR] [--record FILE]   (LEVEL as the game names it, e.g. gamma/level01.lvl)\n"
    "       levelplay --replay FILE [--data DIR]\n";
const char* const HELP =
    "Plays a level and rebuilds it whenever its file or a file it includes is saved.\n"
    "  --data DIR      an author's folder (levels/, and any of textures/, models/, ...)\n"
    "                  looked in before the game's data for every file\n"
    "  --record FILE   write every frame's input to FILE\n"
    "  --replay FILE   play the recording FILE back, from the level it began in\n"
    "  --help          show this and exit\n"
    "  --version       show the build's version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    switch (CommandLine::asked(argc, argv)) {
    case CommandLine::Asked::Help: std::cout << USAGE << HELP; return 0;
    case CommandLine::Asked::Version: std::cout << "levelplay " << buildVersion() << "\n"; return 0;
    case CommandLine::Asked::Nothing: break;
    }
    GameSession::Options options;
    std::string replayPath, dataFolder, error;
    if (!CommandLine::takeValue(argc, argv, "--data", "a folder", dataFolder, error) ||
        !GameSession::takeOptions(argc, argv, options.recordPath, replayPath, error)) {
        std::cerr << "levelplay: " << error << "\n" << USAGE;
        return 1;
    }
    std::string level;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument.empty() || argument[0] == '-' || !level.empty()) {
            std::cerr << USAGE;
            return 1;
        }
        level = argument;
    }
    if (level.empty() == replayPath.empty()) {
        std::cerr << USAGE;
        return 1;
    }
    if (!Platform::DataFolder::setUp(dataFolder, Platform::DataFolder::Given::AuthorFolder, error)) {
        std::cerr << "levelplay: " << error << "\n";
        return 1;
    }
    PlayReplay replay;
    if (!replayPath.empty()) {
        if (!GameSession::openReplay(replay, replayPath, "levelplay")) return 1;
        level = replay.startLevel();
        options.replay = &replay;
    }
    if (!Platform::DataFolder::holds("levels/" + level)) {
        std::cerr << "levelplay: no level file levels/" << level << "\n";
        return 1;
    }
    std::unique_ptr<LevelRunner> runner(new LevelRunner(level));
    // The author's console history, as the game keeps the player's; a replay reads and writes none.
    if (!options.replay) runner->levelConsole().keepHistoryIn(Platform::configFolder());
    return GameSession::run(std::move(runner), options);
}
