// GameSession: the start-up sequence every executable of the level game shares
// (the game itself and the level runner): the window, the lodestone connection,
// the splash while the first level loads, the main loop, and the teardown while
// the log still reaches its receiver.
#pragma once

#include <memory>

class Game;

namespace GameSession {

// Runs `game` in the game's window until the player quits; the exit status.
int run(std::unique_ptr<Game> game);

}  // namespace GameSession
