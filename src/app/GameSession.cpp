#include "app/GameSession.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/Game.h"
#include "app/SplashScreen.h"
#include "app/PlayRecorder.h"
#include "app/PlayReplay.h"
#include "app/Settings.h"
#include "app/Window.h"
#include "log/Log.h"

namespace GameSession {

namespace {

const char* const HOST_LABEL = "any-computer";
const int WINDOW_X = 0;

// The splash, drawn once; it stays on screen while the start level loads.
void showSplashScreen(Window& window) {
    std::unique_ptr<SplashScreen> splash(new SplashScreen());
    splash->init(&window);
    splash->activate();
    splash->clear();
    splash->render3D();
    splash->render2D();
    SDL_GL_SwapBuffers();
    splash->release();
}

}  // namespace

void openWindow(Window& window, const Game& game) {
    window.init();
    // Before the splash makes the first GL object: the window and its context are made anew.
    if (!game.wantsMultisampledWindow()) window.useSamples(0);
}

bool takeOptions(int& argc, char** argv, std::string& recordPath, std::string& replayPath, std::string& error) {
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument != "--record" && argument != "--replay") {
            argv[kept++] = argv[k];
            continue;
        }
        if (k + 1 >= argc || argv[k + 1][0] == '\0') {
            error = argument + " wants a file";
            return false;
        }
        (argument == "--record" ? recordPath : replayPath) = argv[++k];
    }
    argc = kept;
    if (!recordPath.empty() && !replayPath.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    return true;
}

bool openReplay(PlayReplay& replay, const std::string& path, const char* program) {
    if (replay.open(path)) {
        if (!replay.warning().empty()) {
            std::cerr << program << ": warning: " << replay.warning() << "\n";
            Log::warning("Replay", replay.warning());
        }
        return true;
    }
    std::cerr << program << ": " << replay.message() << "\n";
    Log::error("Replay", replay.message());
    return false;
}

int run(std::unique_ptr<Game> game, const Options& options) {
    // What SDL's main adapter does on other systems: shut SDL down at process exit,
    // also after a fatal report.
    std::atexit(SDL_Quit);

    const std::string caption = game->title() + " @ " + HOST_LABEL;
    const std::string icon = game->iconName();

    // A recording that cannot be written is known before the window opens.
    PlayRecorder recorder;
    if (!options.recordPath.empty() && !recorder.open(options.recordPath, options.settings)) {
        std::cerr << recorder.error() << "\n";
        Log::error("Recording", recorder.error());
        return 1;
    }

    const Settings defaults;
    const Settings& settings = options.settings ? *options.settings : defaults;
    Window window(WINDOW_X, settings.windowWidth, settings.windowHeight, caption, icon);
    window.fullscreen = settings.fullscreen;
    if (!options.recordPath.empty()) window.recorder = &recorder;
    window.replay = options.replay;
    openWindow(window, *game);

    Log::setOutputMode(Log::OUTPUT_LODESTONE);
    Log::connect();

    showSplashScreen(window);

    window.run(game.get());

    int status = 0;
    if (options.replay && options.replay->failed()) {
        std::cerr << options.replay->message() << "\n";
        status = 1;
    }
    if (!options.recordPath.empty() && !recorder.close()) {
        std::cerr << recorder.error() << "\n";
        status = 1;
    }

    // Everything the game holds is freed while the log still reaches its receiver.
    game->release();
    game.reset();
    Log::disconnect();
    Log::clearEntries();  // the kept records have no reader left
    return status;
}

}  // namespace GameSession
