#include "app/GameSession.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "app/Loading.h"
#include "app/Window.h"
#include "log/Log.h"

namespace GameSession {

namespace {

const char* const HOST_LABEL = "any-computer";
const int WINDOW_X = 0;
const int WINDOW_WIDTH = 800;
const int WINDOW_HEIGHT = 600;

// The splash, drawn once; it stays on screen while the start level loads.
void showLoadingScreen(Window& window) {
    std::unique_ptr<Tutorials::Loading> loading(new Tutorials::Loading());
    loading->init(&window);
    loading->activate();
    loading->clear();
    loading->render3D();
    loading->render2D();
    SDL_GL_SwapBuffers();
    loading->release();
}

}  // namespace

int run(std::unique_ptr<Game> game) {
    // What SDL's main adapter does on other systems: shut SDL down at process exit,
    // also after a fatal report.
    std::atexit(SDL_Quit);

    const std::string caption = game->title() + " @ " + HOST_LABEL;
    const std::string icon = game->iconName();

    Window window(WINDOW_X, WINDOW_WIDTH, WINDOW_HEIGHT, caption, icon);
    window.init();

    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();

    showLoadingScreen(window);

    window.run(game.get());

    // Everything the game holds is freed while the log still reaches its receiver.
    game->release();
    game.reset();
    Log::disconnect();
    Log::clearEntries();  // the kept records have no reader left
    return 0;
}

}  // namespace GameSession
