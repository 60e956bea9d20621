// The game's entry point: the level game, through the start-up sequence every
// executable of the game shares.
//
//     turbine                  plays, from the last level reached (level01 at first)
//     turbine --level PATH     plays PATH (below levels/)
//     turbine --record FILE    plays and writes every frame's input to FILE
//     turbine --replay FILE    plays FILE back (Escape quits), from the level it began in
//     turbine --data DIR       plays with the data folder DIR instead of the game's own
//
// The game's data folder is found from the executable (DataFolder), whatever the
// working directory.
//
// The player's settings and progress (PlayerFiles) are read from the config
// folder; a replay plays with the settings it was recorded with and writes
// neither file.
#include <iostream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/LevelGame.h"
#include "app/LevelOption.h"
#include "app/PlayReplay.h"
#include "app/PlayerFiles.h"
#include "platform/CommandLine.h"
#include "platform/ConfigFolder.h"
#include "platform/DataFolder.h"
#include "recording/BuildVersion.h"

namespace {

const char* const USAGE = "usage: turbine [--level PATH] [--record FILE | --replay FILE] [--data DIR]\n";
const char* const HELP =
    "Turbine - A Game Between Phases: a first-person game of phases.\n"
    "  --level PATH    start in the level PATH, named below levels/ (gamma/level04.lvl)\n"
    "  --record FILE   write every frame's input to FILE while playing\n"
    "  --replay FILE   play the recording FILE back, from the level it began in\n"
    "  --data DIR      play with the data folder DIR (levels/, shaders/, textures/, ...)\n"
    "                  instead of the game's own, found beside the program\n"
    "  --help          show this and exit\n"
    "  --version       show the build's version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    switch (CommandLine::asked(argc, argv)) {
    case CommandLine::Asked::Help: std::cout << USAGE << HELP; return 0;
    case CommandLine::Asked::Version: std::cout << "turbine " << buildVersion() << "\n"; return 0;
    case CommandLine::Asked::Nothing: break;
    }
    GameSession::Options options;
    std::string replayPath, level, dataFolder, error;
    if (!CommandLine::takeValue(argc, argv, "--data", "a folder", dataFolder, error) ||
        !LevelOption::take(argc, argv, level, error) ||
        !GameSession::takeOptions(argc, argv, options.recordPath, replayPath, error)) {
        std::cerr << "turbine: " << error << "\n" << USAGE;
        return 1;
    }
    if (argc > 1) {
        const std::string unknown = CommandLine::unknownFlag(argc, argv);
        std::cerr << "turbine: " << (unknown.empty() ? "unexpected argument " + std::string(argv[1])
                                                     : "unknown flag " + unknown)
                  << "\n" << USAGE;
        return 1;
    }
    if (!Platform::DataFolder::setUp(dataFolder, Platform::DataFolder::Given::GameFolder, error)) {
        std::cerr << "turbine: " << error << "\n";
        return 1;
    }
    if (!level.empty() && !replayPath.empty()) {
        std::cerr << "turbine: --level and --replay cannot be given together (a replay starts where it began)\n"
                  << USAGE;
        return 1;
    }
    if (!level.empty() && !LevelOption::check(level, error)) {
        std::cerr << "turbine: " << error << "\n";
        return 1;
    }

    PlayerFiles files(Platform::configFolder());
    files.load();
    options.settings = &files.settings;

    PlayReplay replay;
    std::string startLevel = level.empty() ? LevelOption::resumeLevel(files.progress) : level;
    if (!replayPath.empty()) {
        if (!GameSession::openReplay(replay, replayPath, "turbine")) return 1;
        startLevel = replay.startLevel();
        options.replay = &replay;
    }
    std::unique_ptr<LevelGame> game(new LevelGame(startLevel));
    if (options.replay) {
        // The recording's settings, not the player's; nothing is written.
        game->applySettings(replay.settings());
    } else {
        game->applySettings(files.settings);
        game->setPlayerFiles(&files);
    }
    return GameSession::run(std::move(game), options);
}
