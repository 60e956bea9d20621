// The game's entry point: the level game on its fixed start level, through the
// start-up sequence every executable of the game shares.
//
//     turbine                  plays
//     turbine --record FILE    plays and writes every frame's input to FILE
//     turbine --replay FILE    plays FILE back (Escape quits), from the level it began in
#include <iostream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/LevelGame.h"
#include "app/PlayReplay.h"

namespace {

const char* const START_LEVEL = "gamma/level01.lvl";
const char* const USAGE = "usage: turbine [--record FILE | --replay FILE]\n";

}  // namespace

int main(int argc, char** argv) {
    GameSession::Options options;
    std::string replayPath, error;
    if (!GameSession::takeOptions(argc, argv, options.recordPath, replayPath, error)) {
        std::cerr << "turbine: " << error << "\n" << USAGE;
        return 1;
    }
    std::string startLevel = START_LEVEL;
    PlayReplay replay;
    if (!replayPath.empty()) {
        if (!GameSession::openReplay(replay, replayPath, "turbine")) return 1;
        startLevel = replay.startLevel();
        options.replay = &replay;
    }
    return GameSession::run(std::unique_ptr<Game>(new LevelGame(startLevel)), options);
}
