// Levelplay benchmark: how long a level author waits, from saving the level file
// to seeing the edited level's first frame. The real level runner (its file
// watcher on SDL's millisecond clock, its settling time, its headless check,
// the level game's loading frame and rebuild) plays a shipped level in the
// game's 800 x 600 window with 4x multisampling, frame after frame as the main
// loop runs it; every few hundred milliseconds the benchmark saves the level
// file with one more named group and times, in real time, until the frame that
// first plays that group has been swapped.
//
// The levels are copies in a temporary data folder (the game's other data
// linked in), so the shipped files are never written.
#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LevelRunner.h"
#include "app/Window.h"
#include "level/Level.h"
#include "log/Log.h"
#include "support/Median.h"
#include "support/SilentSound.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using BenchSupport::median;

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr float FRAME = 1.0f / 60.0f;
const char* const LEVEL = "gamma/level01.lvl";
constexpr int EDITS = 9;
constexpr double WARM_UP_MS = 1500;   // the first look at the files, caches filled
constexpr double BETWEEN_MS = 400;    // played before the next save: the watcher idles again
constexpr double GIVE_UP_MS = 10000;  // an edit not played by then counts as this
constexpr double GOAL_MS = 1000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The game's data with copies of its levels, the working directory while it lives.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "turbine-bench-levelplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        root = pattern;
        const fs::path game = fs::current_path();
        for (const char* sub : {"shaders", "textures", "models", "fonts", "audio", "icons"})
            fs::create_directory_symlink(fs::canonical(game / sub), root / sub);
        fs::copy(game / "levels", root / "levels", fs::copy_options::recursive);
        previous = game;
        fs::current_path(root);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(root, ignored);  // the links go, not what they point at
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    fs::path root, previous;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Driver {
public:
    Driver(Window& window, LevelRunner& runner) : window(window), runner(runner) {}

    // One frame as the main loop runs it.
    void frame() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        runner.setInput(keys, window.centerX, window.centerY, 0, 0, 0);
        runner.update(FRAME);
        runner.clear();
        runner.render3D();
        runner.render2D();
        SDL_GL_SwapBuffers();
        ++played;
    }
    void playFor(double milliseconds) {
        const Clock::time_point start = Clock::now();
        while (millisecondsSince(start) < milliseconds) frame();
    }

    int played = 0;

private:
    Window& window;
    LevelRunner& runner;
    uint8_t keys[SDLK_LAST] = {};
};

}  // namespace

int main() {
    BenchSupport::useSilentSoundUnlessConfigured("levelplay");
    Log::setOutputMode(Log::OUTPUT_GL);
    ScratchFolder folder;
    const std::string path = std::string("levels/") + LEVEL;
    std::string text = readFile(path);

    Window window(0, WIDTH, HEIGHT, "Turbine levelplay benchmark", "");
    window.init();
    LevelRunner runner(LEVEL);
    runner.init(&window);
    runner.activate();
    Driver driver(window, runner);
    driver.playFor(WARM_UP_MS);

    std::printf("levelplay benchmark: %s played by the level runner, window %d x %d, %d saves, "
                "each timed from the save to the swap of the first frame that plays it\n",
                LEVEL, WIDTH, HEIGHT, EDITS);
    std::vector<double> waits;
    for (int edit = 0; edit < EDITS; ++edit) {
        const std::string group = "bench-edit-" + std::to_string(edit);
        text += "group s\" " + group + "\" name-g! gdrop\n";
        const unsigned loads = runner.levelLoads();
        const int playedBefore = driver.played;
        {
            std::ofstream out(path, std::ios::trunc);
            out << text;
        }
        const Clock::time_point saved = Clock::now();
        bool played = false;
        while (!played && millisecondsSince(saved) < GIVE_UP_MS) {
            driver.frame();
            played = runner.levelLoads() != loads && runner.level()->namedGroups.count(group) == 1;
        }
        const double wait = played ? millisecondsSince(saved) : GIVE_UP_MS;
        waits.push_back(wait);
        std::printf("  save %d: %s %8.1f ms, %d frames\n", edit + 1, played ? "played after" : "NOT PLAYED within",
                    wait, driver.played - playedBefore);
        std::fflush(stdout);
        driver.playFor(BETWEEN_MS);
    }
    {
        // A frame of the level alone, for reading the waits (a wait spans whole frames).
        const int before = driver.played;
        const Clock::time_point start = Clock::now();
        driver.playFor(1000);
        std::printf("  a frame of the level alone: %.1f ms (mean over %d)\n",
                    millisecondsSince(start) / (driver.played - before), driver.played - before);
    }
    std::printf("  the runner looks every %u ms, waits %u ms for a save to settle\n",
                LevelRunner::POLL_INTERVAL_MS, LevelRunner::SETTLE_MS);
    const double result = median(waits);
    std::printf("target levelplay/edit-to-frame-ms = %.0f (goal <= %g) %s\n", result, GOAL_MS,
                result <= GOAL_MS ? "met" : "missed");
    std::fflush(stdout);
    runner.release();
    Log::clearEntries();
    // SDL and the shared text shader go with the process.
    std::_Exit(0);
}
