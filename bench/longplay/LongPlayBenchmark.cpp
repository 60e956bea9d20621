// Long-play benchmark: the level game played headlessly for one simulated hour
// (216,000 frames of 1/60 s) on the long-play fixture level, whose trigger logs
// every frame, with scripted input (walking, turning, jumping, a shot every
// second, F10 now and then) and a rendered frame once per simulated minute;
// then a hundred level switches (F12 and load-level). Reports the resident
// memory (VmRSS) after the first minute and at the end of the hour, after the
// tenth and the hundredth switch, and the log records kept.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ProcessMemory.h"
#include "app/LevelGame.h"
#include "app/Window.h"
#include "log/Log.h"
#include "sound/SoundPlayer.h"
#include "render/View.h"

namespace {

const float FRAME = 1.0f / 60.0f;
const int MINUTE = 60 * 60;
const int HOUR = 60 * MINUTE;
const double HOUR_GOAL = 3.0;      // % growth from the first minute to the end of the hour
const double SWITCHES_GOAL = 5.0;  // % growth from the tenth to the hundredth switch

using Platform::residentKilobytes;

double growth(long from, long to) { return 100.0 * static_cast<double>(to - from) / static_cast<double>(from); }

void target(const char* metric, double value, double goal) {
    std::printf("target longplay/%s = %.2f (goal <= %.1f) %s\n", metric, value, goal, value <= goal ? "met" : "missed");
}

// The game's data with the long-play fixture levels, in a folder of its own.
std::string makeFolder(const std::string& source) {
    char pattern[] = "/tmp/turbine-longplay-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    char* cwd = getcwd(nullptr, 0);
    const std::string game = cwd;
    std::free(cwd);
    for (const char* sub : {"shaders", "textures", "models", "fonts", "audio", "icons"})
        if (symlink((game + "/" + sub).c_str(), (folder + "/" + sub).c_str()) != 0) std::exit(1);
    if (symlink((source + "/tests/data/longplay/levels").c_str(), (folder + "/levels").c_str()) != 0) std::exit(1);
    return folder;
}

}  // namespace

int main(int, char**) {
    const char* source = std::getenv("TURBINE_BENCH_SOURCE");
    if (!source) {
        std::fprintf(stderr, "run through bench/run longplay\n");
        return 2;
    }
    const std::string folder = makeFolder(source);
    if (chdir(folder.c_str()) != 0) return 1;

    Window window(0, 800, 600, "longplay", "");
    window.init();
    uint8_t keys[SDLK_LAST] = {};
    LevelGame game("roam.lvl");
    game.init(&window);
    game.activate();

    auto frame = [&](int dx, bool render) {
        game.setInput(keys, 400, 300, dx, 0, 0);
        game.update(FRAME);
        if (!render) return;
        game.clear();
        game.render3D();
        game.render2D();
    };

    // The hour: walk forward and back in turns while turning, jump every 5 s,
    // shoot every second, toggle noclip every 10 minutes.
    const auto start = std::chrono::steady_clock::now();
    long afterMinute = 0;
    for (int f = 1; f <= HOUR; ++f) {
        const int phase = f % 240;
        keys[SDLK_w] = phase < 120;
        keys[SDLK_s] = phase >= 120;
        if (f % 300 == 0) game.keyDown(SDLK_SPACE);
        if (f % 300 == 1) game.keyUp(SDLK_SPACE);
        if (f % 60 == 0) game.mouseDown(SDL_BUTTON_LEFT);
        if (f % (10 * MINUTE) == 0) game.keyDown(SDLK_F10);
        frame(phase < 120 ? 2 : -2, f % MINUTE == 0);
        if (f == MINUTE) afterMinute = residentKilobytes();
    }
    const long afterHour = residentKilobytes();
    const double hourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t keptRecords = Log::entries().size();
    const size_t tracks = game.mainView()->sounds ? game.mainView()->sounds->tracks.size() : 0;
    keys[SDLK_w] = keys[SDLK_s] = 0;

    // A hundred switches: F12 to level 04, which asks for roam.lvl back.
    int switches = 0;
    long afterTenth = 0;
    std::string level = game.levelName();
    while (switches < 100) {
        for (int i = 0; i < 6; ++i) frame(0, i == 0);
        game.keyUp(SDLK_F12);
        for (int i = 0; i < 4 && switches < 100; ++i) {
            frame(0, false);
            if (game.levelName() != level) {
                level = game.levelName();
                if (++switches == 10) afterTenth = residentKilobytes();
            }
        }
    }
    const long afterHundredth = residentKilobytes();
    game.release();

    std::printf("one hour of frames: %d frames in %.1f s (%.1f us per frame)\n", HOUR, hourSeconds,
                1e6 * hourSeconds / HOUR);
    std::printf("resident memory after the first minute: %ld kB\n", afterMinute);
    std::printf("resident memory after the hour:         %ld kB (%+.2f%%)\n", afterHour,
                growth(afterMinute, afterHour));
    std::printf("log records kept after the hour: %zu; sound tracks alive: %zu\n", keptRecords, tracks);
    std::printf("resident memory after switch 10:  %ld kB\n", afterTenth);
    std::printf("resident memory after switch 100: %ld kB (%+.2f%%)\n", afterHundredth,
                growth(afterTenth, afterHundredth));
    target("rss-growth-hour-percent", growth(afterMinute, afterHour), HOUR_GOAL);
    target("rss-growth-switches-percent", growth(afterTenth, afterHundredth), SWITCHES_GOAL);
    return 0;
}
