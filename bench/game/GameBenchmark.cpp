// Game benchmark: every shipped level (levels/gamma/level*.lvl, found at run
// time) played by the level game in the game's 800 x 600 window with 4x
// multisampling, in the "full" and the "fast" graphics look, against two
// references drawn in the same window and process: the lit screen (one
// window-filling quad of the level's own lit shading, see LitScreen.h) and the
// bare frame (the Game base, which draws nothing).
//
// Each level is measured in a child process of its own, so a level that breaks
// the game is reported as missed targets instead of ending the benchmark. The
// child opens the window, makes the bare game and the level game, times
// loadLevel, warms up, then alternates rounds of bare, full, lit-screen and
// fast frames (the game's through the window's own frame: input, update,
// clear, render3D, render2D, swap; at a fixed 1/60 s, the player standing
// still at "player-start"; the look switched
// between rounds, a frame after each switch untimed) and reports the medians
// of the rounds and the heap allocations of the level frames in both looks
// (operator new and Bullet's allocator are counted in this binary). The same
// frame drawn in both looks (no update between) gives the fast picture's PSNR
// against the full one. Then it plays more frames of both looks and the lit
// screen with the game's own PassTimer (and one for the lit screen), waiting
// for the GL after every pass, and
// reports where the time goes: those frames are slower than the others, so
// they do not enter the medians. On the first level it then alternates rounds
// in the full look with the console closed and open (200 rows of output on
// it) and reports what the open console adds to a frame.
//
// Two more children per level, one before and one after, play the fast look
// as the game starts it, in a window opened again without multisamples (the
// look has no anti-aliasing): the mean of their frames is the one fast-vs-full
// takes; the fast look in the 4x window (a
// look chosen later in the Settings, until the next start) is printed beside.
#include <SDL.h>
#include <GL/glew.h>
#include <glob.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "app/Console.h"
#include "app/Game.h"
#include "app/LevelGame.h"
#include "app/Settings.h"
#include "app/Window.h"
#include "log/Log.h"
#include "level/Level.h"
#include "render/PassTimer.h"
#include "render/View.h"

#include "LitScreen.h"

extern char** environ;

// ---- Allocation counting -------------------------------------------------
#include "support/AllocationCounter.h"
#include "support/SilentSound.h"
using BenchSupport::allocations;
using BenchSupport::bulletAlloc;
using BenchSupport::bulletFree;
using BenchSupport::counting;
using BenchSupport::median;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr float FRAME = 1.0f / 60.0f;
constexpr int LOADS = 3;                 // level switches timed (loadLevel of the level itself)
constexpr int WARM_UP_FRAMES = 60;       // the player settles on the floor, caches fill
constexpr int ROUNDS = 7;                // bare, level, lit screen, bare, level, ...
constexpr int FRAMES_PER_ROUND = 10;
constexpr int PASS_ROUNDS = 3;           // level, lit screen, ... with every pass waited for
constexpr unsigned CHILD_SECONDS = 240;  // a level that hangs the game is ended

constexpr double GOAL_LOAD_MS = 500.0, GOAL_ALLOCATIONS = 0.0;
constexpr double GOAL_FAST_VS_FULL = 0.3, GOAL_FAST_PSNR_DB = 24.0, GOAL_BEYOND_LIT_PASS = 0.25;
// The open console (CONSOLE_ROWS rows of output on it) over the first level.
constexpr double GOAL_CONSOLE_SHARE_PERCENT = 5.0;
constexpr int CONSOLE_ROWS = 200;
// A difference of a few percent needs more rounds than the level's figures: the machine drifts by more.
constexpr int CONSOLE_ROUNDS = 3 * ROUNDS;
const char* const CONSOLE_LEVEL = "gamma/level01.lvl";

const char* const RESULT = "result ";
const char* const CONSOLE_RESULT = "console-result ";
const char* const FAST_WINDOW_RESULT = "fast-window-result ";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Short column names of the passes, in PassTimer's order.
const char* const PASS_COLUMNS[PassTimer::PASS_COUNT] = {"update", "clear",  "glow-off", "shadows", "lit",  "transp",
                                                         "glow-on", "z-clear", "z-groups", "text",   "swap"};

// ---- The child: one level ----------------------------------------------------

class FrameDriver {
public:
    explicit FrameDriver(Window& window) : window(window) { input.seconds = FRAME; }

    // One frame of `game` through the window's own frame (Window::playFrame):
    // no events, the pointer still at the centre. The level game's timer gets
    // every pass: the game marks its own, the window the clear and the swap.
    void frame(Game& game) {
        pollEvents();
        window.current = &game;
        window.playFrame(input);
    }

    // The drawing of a frame alone, as the window's frame draws it (the back
    // buffer holds it until show).
    void draw(Game& game) {
        window.current = &game;
        window.drawFrame();
    }
    void show() { window.showFrame(); }

    // One frame of the lit screen: clear, the quad, swap.
    void frame(LitScreen& screen, View& view, PassTimer* timer) {
        pollEvents();
        if (timer) timer->frameStarted();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (timer) timer->passEnded(PassTimer::CLEAR);
        screen.draw(view);
        if (timer) timer->passEnded(PassTimer::LIT_GROUPS);
        SDL_GL_SwapBuffers();
        if (timer) timer->passEnded(PassTimer::SWAP);
    }

private:
    static void pollEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    Window& window;
    InputFrame input;  // the same every frame: no events, no motion
};

// Error records kept since the last clear; the first is shown.
int errorsLogged(std::string& first) {
    int errors = 0;
    for (const LogEntry* entry : Log::entries())
        if (entry->level == LOG_ERROR) {
            if (errors++ == 0) first = entry->caption + ": " + entry->message;
        }
    return errors;
}

// The back buffer's RGB pixels (the frame drawn, not yet swapped).
void readBackBuffer(std::vector<unsigned char>& pixels) {
    pixels.resize(static_cast<size_t>(WIDTH) * HEIGHT * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

// Peak signal to noise ratio over every RGB channel, in dB (99 for equal pictures).
double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double difference = double(a[i]) - double(b[i]);
        squares += difference * difference;
    }
    if (squares == 0 || a.empty()) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squares / double(a.size())));
}

// Mean milliseconds per frame of each pass, as one row.
void printPasses(const char* title, const PassTimer& timer, bool litScreen) {
    const double frames = timer.frames() > 0 ? timer.frames() : 1.0;
    double total = 0;
    std::printf("  %s, each waited for (mean of %d frames):\n   ", title, timer.frames());
    for (int pass = 0; pass < PassTimer::PASS_COUNT; ++pass) {
        const auto which = static_cast<PassTimer::Pass>(pass);
        const bool drawn = !litScreen || which == PassTimer::CLEAR || which == PassTimer::LIT_GROUPS ||
                           which == PassTimer::SWAP;
        if (!drawn) continue;
        const double milliseconds = timer.milliseconds(which) / frames;
        total += milliseconds;
        std::printf(" %s %.2f |", litScreen && which == PassTimer::LIT_GROUPS ? "lit quad" : PassTimer::name(which),
                    milliseconds);
    }
    std::printf(" total %.2f ms\n", total);
}

// A round of a game's frames: its mean frame time, and the allocations it made added to `made`.
void timedRound(FrameDriver& driver, Game& played, std::vector<double>& rounds, unsigned long long& made) {
    const unsigned long long before = allocations;
    const Clock::time_point began = Clock::now();
    counting = true;
    for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(played);
    counting = false;
    rounds.push_back(millisecondsSince(began) / FRAMES_PER_ROUND);
    made += allocations - before;
}

// What a child sets up before its window: the time limit, Bullet's counted
// allocator, the log kept in memory.
void startChild() {
    alarm(CHILD_SECONDS);
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    Log::setOutputMode(Log::OUTPUT_GL);
    Log::clearEntries();
}

// A timer's mean ms per frame of every pass, appended to a result line.
void printPassRow(const PassTimer& timer) {
    for (int pass = 0; pass < PassTimer::PASS_COUNT; ++pass)
        std::printf(" %.4f",
                    timer.milliseconds(static_cast<PassTimer::Pass>(pass)) / (timer.frames() > 0 ? timer.frames() : 1));
}

// Ends the result line and the child. What remains after the games (the shared
// text shader, SDL, the lit screen's borrowed pointers into the freed level)
// goes with the process.
[[noreturn]] void endChild(LevelGame& game, Game& bare) {
    std::printf("\n");
    std::fflush(stdout);
    game.release();
    bare.release();
    Log::clearEntries();
    std::_Exit(0);
}

int measureLevel(const std::string& level) {
    startChild();
    Window window(0, WIDTH, HEIGHT, "Turbine game benchmark", "");
    window.init();
    FrameDriver driver(window);

    Game bare;
    bare.init(&window);
    bare.activate();

    LevelGame game(level);
    Clock::time_point start = Clock::now();
    game.init(&window);
    game.activate();
    const double initMilliseconds = millisecondsSince(start);
    std::string firstError;
    int loadErrors = errorsLogged(firstError);

    // A switch into the level as the game makes it: the old level's teardown
    // and the new level's build.
    std::vector<double> loads;
    for (int i = 0; i < LOADS; ++i) {
        Log::clearEntries();
        start = Clock::now();
        game.loadLevel(level);
        loads.push_back(millisecondsSince(start));
        std::string error;
        const int errors = errorsLogged(error);
        if (errors > loadErrors) {
            loadErrors = errors;
            firstError = error;
        }
    }
    const Level& built = *game.level();
    View& view = *built.host().view;
    std::printf("  built: %zu root groups, %zu z-groups, %zu triggers, %zu colliders, %zu particle systems\n",
                built.rootGroups.size(), built.zGroups.size(), built.triggers.size(), built.colliders.size(),
                built.particleSystems.size());

    Settings full, fast;
    fast.graphics = GraphicsLook::Preset::Fast;
    // A switch of look makes the scene's target and the glow again: its frame is not timed.
    auto use = [&](const Settings& look) {
        game.applySettings(look);
        driver.frame(game);
    };
    use(fast);
    for (int f = 0; f < WARM_UP_FRAMES / 4; ++f) driver.frame(game);
    use(full);
    for (int f = 0; f < WARM_UP_FRAMES; ++f) driver.frame(game);
    for (int f = 0; f < WARM_UP_FRAMES / 4; ++f) driver.frame(bare);
    // Placed where the settled player looks from; the level's frames keep its shadow map current.
    LitScreen litScreen(built);
    litScreen.place(view);
    if (litScreen.ready())
        std::printf("  lit screen: %s\n", litScreen.description().c_str());
    else
        std::printf("  lit screen: none, %s\n", litScreen.problem().c_str());
    for (int f = 0; f < WARM_UP_FRAMES / 4; ++f) driver.frame(game), driver.frame(litScreen, view, nullptr);

    std::vector<double> bareRounds, levelRounds, litRounds, fastRounds;
    unsigned long long levelAllocations = 0, bareAllocations = 0, fastAllocations = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        use(full);
        timedRound(driver, bare, bareRounds, bareAllocations);
        timedRound(driver, game, levelRounds, levelAllocations);
        if (litScreen.ready()) {
            start = Clock::now();
            for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(litScreen, view, nullptr);
            litRounds.push_back(millisecondsSince(start) / FRAMES_PER_ROUND);
        }
        use(fast);
        timedRound(driver, game, fastRounds, fastAllocations);
    }
    const double frames = double(ROUNDS) * FRAMES_PER_ROUND;

    // One frame in both looks: drawn twice with no update between, read before the swap.
    std::vector<unsigned char> fullPicture, fastPicture;
    use(full);
    driver.draw(game);
    readBackBuffer(fullPicture);
    driver.show();
    game.applySettings(fast);
    driver.draw(game);
    readBackBuffer(fastPicture);
    driver.show();
    const double fastPsnr = psnr(fastPicture, fullPicture);

    // The game's own timer times both looks; each look's totals are kept apart
    // by swapping them in for its frames.
    PassTimer& gamePasses = *game.passTimer();
    PassTimer levelPasses, litPasses, fastPasses;
    levelPasses.waitForGl = litPasses.waitForGl = fastPasses.waitForGl = true;
    for (int round = 0; round < PASS_ROUNDS; ++round) {
        use(full);
        gamePasses = levelPasses;
        for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(game);
        levelPasses = gamePasses;
        if (litScreen.ready())
            for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(litScreen, view, &litPasses);
        use(fast);
        gamePasses = fastPasses;
        for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(game);
        fastPasses = gamePasses;
    }
    gamePasses = PassTimer();
    std::string laterError;
    const int frameErrors = errorsLogged(laterError);

    // The console: rounds with it closed and open alternate, so the machine's drift falls on both.
    if (level == CONSOLE_LEVEL) {
        use(full);
        for (int row = 0; row < CONSOLE_ROWS; ++row)
            Log::info("bench", "console row " + std::to_string(row) + " of output, as long as a record of a level");
        Console& console = game.levelConsole();
        std::vector<double> closedRounds, openRounds;
        unsigned long long openAllocations = 0;
        console.open();
        for (int f = 0; f < WARM_UP_FRAMES / 4; ++f) driver.frame(game);
        for (int round = 0; round < CONSOLE_ROUNDS; ++round) {
            console.close();
            start = Clock::now();
            for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(game);
            closedRounds.push_back(millisecondsSince(start) / FRAMES_PER_ROUND);
            console.open();
            const unsigned long long before = allocations;
            start = Clock::now();
            counting = true;
            for (int f = 0; f < FRAMES_PER_ROUND; ++f) driver.frame(game);
            counting = false;
            openRounds.push_back(millisecondsSince(start) / FRAMES_PER_ROUND);
            openAllocations += allocations - before;
        }
        console.close();
        const double closed = median(closedRounds), opened = median(openRounds);
        const double share = closed > 0 ? 100.0 * (opened - closed) / closed : 0.0;
        std::printf("  console (%d rows of output)     closed %.3f ms, open %.3f ms: %.2f%% more, "
                    "%.3f allocations per frame\n",
                    CONSOLE_ROWS, closed, opened, share, openAllocations / (double(CONSOLE_ROUNDS) * FRAMES_PER_ROUND));
        std::printf("%s%.4f\n", CONSOLE_RESULT, share);
    }

    const double levelFrame = median(levelRounds), litFrame = median(litRounds), bareFrame = median(bareRounds);
    const double fastFrame = median(fastRounds);
    std::printf("  init (fonts, first load, HUD)   %8.2f ms\n", initMilliseconds);
    std::printf("  loadLevel (median of %d)         %8.2f ms   [", LOADS, median(loads));
    for (double load : loads) std::printf(" %.1f", load);
    std::printf(" ]\n");
    std::printf("  medians of %d rounds of %d frames, alternating:\n", ROUNDS, FRAMES_PER_ROUND);
    std::printf("  level frame (full)              %8.3f ms\n", levelFrame);
    std::printf("  level frame (fast)              %8.3f ms   fast / full %.2f, fast picture %.2f dB\n", fastFrame,
                levelFrame > 0 ? fastFrame / levelFrame : 0.0, fastPsnr);
    std::printf("  lit-screen frame                %8.3f ms   level / lit screen %.2f\n", litFrame,
                litFrame > 0 ? levelFrame / litFrame : 0.0);
    std::printf("  bare frame                      %8.3f ms   level / bare %.2f\n", bareFrame,
                bareFrame > 0 ? levelFrame / bareFrame : 0.0);
    printPasses("level frame passes (full)", levelPasses, false);
    printPasses("level frame passes (fast)", fastPasses, false);
    if (litScreen.ready()) printPasses("lit-screen frame passes", litPasses, true);
    std::printf("  allocations per frame           full %.3f, fast %.3f, bare %.3f\n", levelAllocations / frames,
                fastAllocations / frames, bareAllocations / frames);
    if (loadErrors) std::printf("  %d error(s) while loading, first: %s\n", loadErrors, firstError.c_str());
    if (frameErrors) std::printf("  %d error(s) kept while playing, first: %s\n", frameErrors, laterError.c_str());
    std::printf("%s%.3f %.4f %.4f %.4f %.4f %d %.4f %.4f %.3f", RESULT, median(loads), levelFrame, bareFrame, litFrame,
                levelAllocations / frames, loadErrors, fastFrame, fastAllocations / frames, fastPsnr);
    printPassRow(levelPasses);
    printPassRow(fastPasses);
    endChild(game, bare);
}

// The fast look as the game starts it: the window opened again without
// multisamples before any GL object (Window::useSamples), so the window's clear
// and its resolve at the swap are single-sampled. Another window is another
// process: this child runs before and after the level's first one (the mean
// of the two is taken); bare frames in the same window alternate with the fast
// ones, as there.
int measureFastWindow(const std::string& level) {
    startChild();
    Window window(0, WIDTH, HEIGHT, "Turbine game benchmark", "");
    window.init();
    window.useSamples(0);
    GLint samples = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    const GLenum reopenError = glGetError();
    FrameDriver driver(window);

    Game bare;
    bare.init(&window);
    bare.activate();
    Settings fast;
    fast.graphics = GraphicsLook::Preset::Fast;
    LevelGame game(level);
    game.applySettings(fast);
    game.init(&window);
    game.activate();
    std::printf("  window opened again without multisampling: GL_SAMPLES %d, GL error 0x%x\n", samples, reopenError);

    for (int f = 0; f < WARM_UP_FRAMES; ++f) driver.frame(game);
    for (int f = 0; f < WARM_UP_FRAMES / 4; ++f) driver.frame(bare);
    std::vector<double> bareRounds, fastRounds;
    unsigned long long fastAllocations = 0, bareAllocations = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        timedRound(driver, bare, bareRounds, bareAllocations);
        timedRound(driver, game, fastRounds, fastAllocations);
    }
    PassTimer& gamePasses = *game.passTimer();
    gamePasses = PassTimer();
    gamePasses.waitForGl = true;
    for (int f = 0; f < PASS_ROUNDS * FRAMES_PER_ROUND; ++f) driver.frame(game);
    const PassTimer fastPasses = gamePasses;
    gamePasses = PassTimer();
    std::string error;
    const int errors = errorsLogged(error);

    const double frames = double(ROUNDS) * FRAMES_PER_ROUND;
    std::printf("  level frame (fast, window without multisampling) %8.3f ms, bare frame %8.3f ms\n",
                median(fastRounds), median(bareRounds));
    printPasses("level frame passes (fast, window without multisampling)", fastPasses, false);
    if (errors) std::printf("  %d error(s) kept in the window without multisampling, first: %s\n", errors,
                            error.c_str());
    const bool sound = samples == 0 && reopenError == GL_NO_ERROR && errors == 0;
    std::printf("%s%d %.4f %.4f %.4f", FAST_WINDOW_RESULT, sound ? 1 : 0, median(fastRounds), median(bareRounds),
                fastAllocations / frames);
    printPassRow(fastPasses);
    endChild(game, bare);
}

// ---- The parent: every level -------------------------------------------------

struct LevelResult {
    std::string path, name;
    bool measured = false;
    std::string failure;
    double load = 0, frame = 0, bare = 0, litScreen = 0, allocationsPerFrame = 0;
    int loadErrors = 0;
    double fastFrame = 0, fastAllocationsPerFrame = 0, fastPsnr = 0;
    // Mean ms per frame, each pass waited for: the full look's, then the fast look's.
    double passes[PassTimer::PASS_COUNT] = {};
    double fastPasses[PassTimer::PASS_COUNT] = {};

    // Everything but the main lit pass (and the update, which draws nothing) over the main lit pass.
    double beyondLitPass() const {
        double others = 0;
        for (int pass = 0; pass < PassTimer::PASS_COUNT; ++pass)
            if (pass != PassTimer::UPDATE && pass != PassTimer::LIT_GROUPS) others += passes[pass];
        return passes[PassTimer::LIT_GROUPS] > 0 ? others / passes[PassTimer::LIT_GROUPS] : 0.0;
    }
    bool consoleMeasured = false;
    double consoleShare = 0;  // percent of a frame the open console adds
    // The fast look in a window opened without multisamples (its own child).
    bool fastWindowMeasured = false, fastWindowSound = false;
    double fastWindowFrame = 0, fastWindowBare = 0, fastWindowAllocationsPerFrame = 0;
    double fastWindowPasses[PassTimer::PASS_COUNT] = {};
    // The fast window's figures as the mean of this child's and `other`'s (either alone when one failed).
    void takeMeanOfFastWindows(const LevelResult& other) {
        if (!other.fastWindowMeasured) return;
        if (!fastWindowMeasured) {
            fastWindowMeasured = true;
            fastWindowSound = other.fastWindowSound;
            fastWindowFrame = other.fastWindowFrame;
            fastWindowBare = other.fastWindowBare;
            fastWindowAllocationsPerFrame = other.fastWindowAllocationsPerFrame;
            std::copy(std::begin(other.fastWindowPasses), std::end(other.fastWindowPasses), fastWindowPasses);
            return;
        }
        fastWindowSound = fastWindowSound && other.fastWindowSound;
        fastWindowFrame = (fastWindowFrame + other.fastWindowFrame) / 2;
        fastWindowBare = (fastWindowBare + other.fastWindowBare) / 2;
        fastWindowAllocationsPerFrame = std::max(fastWindowAllocationsPerFrame, other.fastWindowAllocationsPerFrame);
        for (int pass = 0; pass < PassTimer::PASS_COUNT; ++pass)
            fastWindowPasses[pass] = (fastWindowPasses[pass] + other.fastWindowPasses[pass]) / 2;
    }
    // The fast frame as the game starts it (in the window without multisamples
    // when that child measured it) over the full frame.
    double fastVsFull() const {
        if (!measured || frame <= 0) return 0.0;
        return (fastWindowMeasured ? fastWindowFrame : fastFrame) / frame;
    }
};

std::vector<std::string> shippedLevels() {
    std::vector<std::string> levels;
    glob_t found;
    if (glob("levels/gamma/level*.lvl", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) levels.push_back(found.gl_pathv[i] + std::strlen("levels/"));
        globfree(&found);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::string shortName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.rfind(".lvl"));
}

// Runs this program for one level; its rows are shown as they come.
void runChild(const char* self, LevelResult& result, bool fastWindow) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        result.failure = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::string option = fastWindow ? "--fast-window" : "--level", level = result.path;
    char* arguments[] = {const_cast<char*>(self), &option[0], &level[0], nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        result.failure = std::string("could not start: ") + std::strerror(spawned);
        return;
    }

    std::string pending;
    char buffer[4096];
    ssize_t got;
    auto takeLine = [&](const std::string& line) {
        if (line.rfind(CONSOLE_RESULT, 0) == 0) {
            result.consoleMeasured =
                std::sscanf(line.c_str() + std::strlen(CONSOLE_RESULT), "%lf", &result.consoleShare) == 1;
            return;
        }
        if (line.rfind(FAST_WINDOW_RESULT, 0) == 0) {
            const char* text = line.c_str() + std::strlen(FAST_WINDOW_RESULT);
            int sound = 0, used = 0;
            result.fastWindowMeasured = std::sscanf(text, "%d %lf %lf %lf%n", &sound, &result.fastWindowFrame,
                                                    &result.fastWindowBare, &result.fastWindowAllocationsPerFrame,
                                                    &used) == 4;
            result.fastWindowSound = sound == 1;
            for (int pass = 0; pass < PassTimer::PASS_COUNT; ++pass) {
                text += used;
                if (std::sscanf(text, "%lf%n", &result.fastWindowPasses[pass], &used) != 1)
                    result.fastWindowMeasured = false;
            }
            return;
        }
        if (line.rfind(RESULT, 0) == 0) {
            const char* text = line.c_str() + std::strlen(RESULT);
            int used = 0;
            result.measured = std::sscanf(text, "%lf %lf %lf %lf %lf %d %lf %lf %lf%n", &result.load, &result.frame,
                                          &result.bare, &result.litScreen, &result.allocationsPerFrame,
                                          &result.loadErrors, &result.fastFrame, &result.fastAllocationsPerFrame,
                                          &result.fastPsnr, &used) == 9;
            for (double* row : {result.passes, result.fastPasses})
                for (int pass = 0; pass < PassTimer::PASS_COUNT; ++pass) {
                    text += used;
                    if (std::sscanf(text, "%lf%n", &row[pass], &used) != 1) result.measured = false;
                }
            return;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            takeLine(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty()) takeLine(pending);
    close(pipeEnds[0]);

    int status = 0;
    waitpid(child, &status, 0);
    if (fastWindow) {
        const bool ended = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
        if (ended || !result.fastWindowMeasured) {
            result.fastWindowMeasured = false;
            std::printf("  NOT MEASURED without multisampling: %s\n",
                        ended ? "the game ended early" : "no result reported");
        }
        return;
    }
    if (WIFSIGNALED(status)) {
        result.failure = std::string("the game ended by signal ") + strsignal(WTERMSIG(status));
        result.measured = false;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result.failure = "the game exited with code " + std::to_string(WEXITSTATUS(status));
        result.measured = false;
    } else if (!result.measured) {
        result.failure = "no result reported";
    }
}

void printTarget(const std::string& metric, bool measured, double value, const char* op, double goal, bool met,
                 int decimals) {
    if (measured)
        std::printf("target game/%s = %.*f (goal %s %g) %s\n", metric.c_str(), decimals, value, op, goal,
                    met ? "met" : "missed");
    else
        std::printf("target game/%s = none (goal %s %g) missed\n", metric.c_str(), op, goal);
}

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::useSilentSoundUnlessConfigured("game");
    // One level, as the children run it.
    if (argc >= 3 && std::strcmp(argv[1], "--level") == 0) return measureLevel(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--fast-window") == 0) return measureFastWindow(argv[2]);

    const std::vector<std::string> levels = shippedLevels();
    if (levels.empty()) {
        std::printf("game benchmark: no levels/gamma/level*.lvl in the working directory\n");
        return 1;
    }
    std::printf("game benchmark: %zu levels, window %d x %d, %d rounds of %d frames at 1/60 s, "
                "bare (Game base), level and lit screen alternating; then %d rounds with every pass waited for\n",
                levels.size(), WIDTH, HEIGHT, ROUNDS, FRAMES_PER_ROUND, PASS_ROUNDS);

    std::vector<LevelResult> results;
    for (const std::string& path : levels) {
        LevelResult result;
        result.path = path;
        result.name = shortName(path);
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
        // The window without multisamples before and after: their mean brackets the machine's drift.
        LevelResult before;
        before.path = path;
        runChild("/proc/self/exe", before, true);
        runChild("/proc/self/exe", result, false);
        if (!result.failure.empty()) std::printf("  NOT MEASURED: %s\n", result.failure.c_str());
        runChild("/proc/self/exe", result, true);
        result.takeMeanOfFastWindows(before);
        results.push_back(result);
    }

    std::printf("\n%-22s %9s %9s %9s %9s %9s %8s %8s %8s %12s\n", "level", "load ms", "full ms", "fast ms", "lit ms",
                "bare ms", "vs lit", "vs bare", "fast dB", "allocs/frame");
    for (const LevelResult& r : results) {
        if (!r.measured) {
            std::printf("%-22s %s\n", r.name.c_str(), r.failure.c_str());
            continue;
        }
        std::printf("%-22s %9.2f %9.3f %9.3f %9.3f %9.3f %8.2f %8.2f %8.2f %5.3f/%.3f%s\n", r.name.c_str(), r.load,
                    r.frame, r.fastFrame, r.litScreen, r.bare, r.litScreen > 0 ? r.frame / r.litScreen : 0.0,
                    r.frame / r.bare, r.fastPsnr, r.allocationsPerFrame, r.fastAllocationsPerFrame,
                    r.loadErrors ? "  (errors while loading)" : "");
    }
    const char* const LOOKS[] = {"full", "fast in the 4x window", "fast, window without multisampling"};
    for (int look = 0; look < 3; ++look) {
        std::printf("\npasses of a level frame (%s), each waited for (glFinish), mean ms per frame:\n%-22s",
                    LOOKS[look], "level");
        for (const char* column : PASS_COLUMNS) std::printf(" %8s", column);
        std::printf(" %8s\n", "sum");
        for (const LevelResult& r : results) {
            if (!r.measured || (look == 2 && !r.fastWindowMeasured)) continue;
            std::printf("%-22s", r.name.c_str());
            double sum = 0;
            for (double pass : look == 0 ? r.passes : look == 1 ? r.fastPasses : r.fastWindowPasses) {
                std::printf(" %8.2f", pass);
                sum += pass;
            }
            std::printf(" %8.2f\n", sum);
        }
    }
    std::printf("\n");
    for (const LevelResult& r : results) {
        // frame-vs-lit-screen and the bare ratio stay figures without a goal.
        const bool litMeasured = r.measured && r.litScreen > 0;
        std::printf("game/%s/frame-vs-lit-screen = %.2f, frame-vs-bare = %.2f\n", r.name.c_str(),
                    litMeasured ? r.frame / r.litScreen : 0.0, r.measured && r.bare > 0 ? r.frame / r.bare : 0.0);
        if (r.measured && r.frame > 0)
            std::printf("game/%s/fast-in-4x-window-vs-full = %.2f, window without multisampling %s\n",
                        r.name.c_str(), r.fastFrame / r.frame,
                        !r.fastWindowMeasured ? "not measured"
                        : r.fastWindowSound   ? "sound (no samples, no GL error, no error record)"
                                              : "NOT SOUND");
        const double fastRatio = r.fastVsFull();
        printTarget(r.name + "/fast-vs-full", r.measured, fastRatio, "<=", GOAL_FAST_VS_FULL,
                    fastRatio <= GOAL_FAST_VS_FULL, 2);
        printTarget(r.name + "/fast-psnr-db", r.measured, r.fastPsnr, ">=", GOAL_FAST_PSNR_DB,
                    r.fastPsnr >= GOAL_FAST_PSNR_DB, 2);
        const double beyond = r.beyondLitPass();
        printTarget(r.name + "/beyond-lit-pass", r.measured, beyond, "<=", GOAL_BEYOND_LIT_PASS,
                    beyond <= GOAL_BEYOND_LIT_PASS, 2);
        // A level that logs errors while loading did not load as written.
        printTarget(r.name + "/load-ms", r.measured, r.load, "<=", GOAL_LOAD_MS,
                    r.load <= GOAL_LOAD_MS && r.loadErrors == 0, 2);
        const double allocationsPerFrame =
            std::max({r.allocationsPerFrame, r.fastAllocationsPerFrame, r.fastWindowAllocationsPerFrame});
        printTarget(r.name + "/allocations-per-frame", r.measured, allocationsPerFrame, "<=", GOAL_ALLOCATIONS,
                    allocationsPerFrame <= GOAL_ALLOCATIONS, 3);
        if (r.path == CONSOLE_LEVEL)
            printTarget(r.name + "/console-share-percent", r.measured && r.consoleMeasured, r.consoleShare, "<=",
                        GOAL_CONSOLE_SHARE_PERCENT, r.consoleShare <= GOAL_CONSOLE_SHARE_PERCENT, 2);
    }
    return 0;
}
