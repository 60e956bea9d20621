// The entry point: wires the game, the window and the log together in one fixed
// start-up sequence and runs the main loop until the player quits.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Blank.h"
#include "app/Window.h"
#include "log/Log.h"

namespace {

const char* const HOST_LABEL = "any-computer";
const int WINDOW_X = 0;
const int WINDOW_WIDTH = 800;
const int WINDOW_HEIGHT = 600;

}  // namespace

int main(int, char**) {
    // What SDL's main adapter does on other systems: shut SDL down at process exit,
    // also after a fatal report.
    std::atexit(SDL_Quit);

    std::unique_ptr<Game> game(new Tutorials::Blank());
    const std::string caption = game->title() + " @ " + HOST_LABEL;
    const std::string icon = game->iconName();

    Window window(WINDOW_X, WINDOW_WIDTH, WINDOW_HEIGHT, caption, icon);
    window.init();

    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();

    window.run(game.get());

    Log::disconnect();
    game->release();
    Log::clearEntries();  // the kept records have no reader left
    return 0;
}
