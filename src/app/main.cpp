// The game's entry point: the level game on its fixed start level, through the
// start-up sequence every executable of the game shares. Arguments are ignored.
#include <memory>

#include "app/GameSession.h"
#include "app/LevelGame.h"

namespace {

const char* const START_LEVEL = "gamma/level01.lvl";

}  // namespace

int main(int, char**) {
    return GameSession::run(std::unique_ptr<Game>(new Tutorials::Loader2(START_LEVEL)));
}
