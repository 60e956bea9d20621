// GameSession: the start-up sequence every executable of the level game shares
// (the game itself and the level runner): the window, the lodestone connection,
// the splash while the first level loads, the main loop, and the teardown while
// the log still reaches its receiver.
#pragma once

#include <memory>
#include <string>

class Game;
class PlayReplay;
class Settings;
class Window;

namespace GameSession {

struct Options {
    std::string recordPath;        // writes every frame's input here; empty: none
    PlayReplay* replay = nullptr;  // plays this opened recording instead of the player's input
    // The window's size and mode, and the settings a recording notes as played
    // with (null: the defaults; the window is then 800 x 600).
    const Settings* settings = nullptr;
};

// Runs `game` in the game's window until the player quits (or the replay ends);
// the exit status: 1 when the recording cannot be written or the replay lost
// step with its recording.
int run(std::unique_ptr<Game> game, const Options& options = Options());

// Opens `window` for `game` as its start does: multisampled unless the game's
// start look has no anti-aliasing, the window then made again single-sampled
// before any GL object exists.
void openWindow(Window& window, const Game& game);

// The command line shared by the game's executables: --record FILE and
// --replay FILE. Takes them out of argv (argc shrinks); false with `error` set on
// a flag without its file or both flags at once.
bool takeOptions(int& argc, char** argv, std::string& recordPath, std::string& replayPath, std::string& error);

// Opens the recording to replay, before any window; false after a message on
// standard error (and in the log).
bool openReplay(PlayReplay& replay, const std::string& path, const char* program);

}  // namespace GameSession
