// Recording benchmark: what writing a recording of play costs a frame, and how
// large an hour of play is when recorded.
//
// Cost: the level game plays gamma/level01.lvl in the game's 800 x 600 window at
// 1/60 s, the player turning in place (mouse motion every frame, as a player
// looking around gives), in alternating rounds without and with a recording.
// With one, every frame's input is written through the game's recorder before
// the update (one line, flushed; a state digest every so many frames). Its part is
// timed around its call in the CPU time of the main thread (the driver's threads
// may still be drawing meanwhile); the frame from its input to its swap in the
// process's CPU time (the driver's threads included). The goal is the writer's
// time per frame as a share of a frame without it.
//
// Size: an hour of typical play at 60 frames per second (frame times of 16 and 17
// ms as the window's millisecond clock gives them, the mouse moving in most
// frames, a few key changes a second, a click every few seconds, a state digest as
// often as the recorder writes one) written through the writer to a file; its
// size in MB (10^6 bytes).
#include <SDL.h>
#include <GL/glew.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "recording/BuildVersion.h"
#include "recording/InputFrame.h"
#include "app/PlayRecorder.h"
#include "app/LevelGame.h"
#include "recording/RecordingWriter.h"
#include "app/Window.h"
#include "log/Log.h"
#include "support/Median.h"

using BenchSupport::median;

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr float FRAME = 1.0f / 60.0f;
constexpr int WARM_UP_FRAMES = 60;
constexpr int ROUNDS = 6;  // without, with, without, with, ...
constexpr int FRAMES_PER_ROUND = 40;
constexpr int TURN_PIXELS = 3;
constexpr int HOUR_FRAMES = 60 * 60 * 60;

constexpr double GOAL_PERCENT = 1.0, GOAL_HOUR_MB = 5.0;

double milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}
double processMilliseconds() { return milliseconds(CLOCK_PROCESS_CPUTIME_ID); }
double threadMilliseconds() { return milliseconds(CLOCK_THREAD_CPUTIME_ID); }
double wallMilliseconds() { return milliseconds(CLOCK_MONOTONIC); }

std::string temporaryPath(const char* stem) {
    return std::string("/tmp/turbine-bench-") + stem + "-" + std::to_string(getpid()) + ".rec";
}

long fileBytes(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

void target(const char* metric, double value, const char* op, double limit, bool met, int decimals = 2) {
    std::printf("target recording/%s = %.*f (goal %s %g) %s\n", metric, decimals, value, op, limit,
                met ? "met" : "missed");
}

struct Rounds {
    std::vector<double> frameWithout, frameWith, writer;  // CPU ms per frame, one entry a round
    std::vector<double> wallWithout;                      // wall ms per frame
};

// Frames of the level game as the main loop runs them; with `writer`, each
// frame's input is recorded first and the writer's CPU time is added to `writerMs`.
void playFrames(LevelGame& game, Window& window, PlayRecorder* recorder, int count, double& frameMs,
                double& writerMs, double& wallMs) {
    static uint8_t keys[SDLK_LAST] = {};
    InputFrame input;
    input.events.reserve(8);
    for (int f = 0; f < count; ++f) {
        const double start = processMilliseconds();
        const double wallStart = wallMilliseconds();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (recorder) {
            const double before = threadMilliseconds();
            input.clear();
            input.seconds = FRAME;
            input.dx = TURN_PIXELS;
            recorder->frame(input, game);  // with the state digest when the frame carries one
            if (!recorder->error().empty()) {
                std::fprintf(stderr, "bench_recording: %s\n", recorder->error().c_str());
                std::exit(1);
            }
            writerMs += threadMilliseconds() - before;
        }
        game.setInput(keys, window.centerX + TURN_PIXELS, window.centerY, TURN_PIXELS, 0, 0);
        game.update(FRAME);
        game.clear();
        game.render3D();
        game.render2D();
        SDL_GL_SwapBuffers();
        frameMs += processMilliseconds() - start;
        wallMs += wallMilliseconds() - wallStart;
    }
}

Rounds measureCost(const std::string& path) {
    Log::setOutputMode(Log::OUTPUT_GL);
    Window window(0, WIDTH, HEIGHT, "Turbine recording benchmark", "");
    window.init();
    LevelGame game("gamma/level01.lvl");
    game.init(&window);
    game.activate();
    Log::clearEntries();

    PlayRecorder recorder;
    if (!recorder.open(path)) {
        std::fprintf(stderr, "bench_recording: %s\n", recorder.error().c_str());
        std::exit(1);
    }
    recorder.levelsOf(game);
    double ignored = 0;
    playFrames(game, window, &recorder, WARM_UP_FRAMES, ignored, ignored, ignored);

    Rounds rounds;
    for (int round = 0; round < ROUNDS; ++round) {
        const bool recording = round % 2 == 1;
        double frameMs = 0, writerMs = 0, wallMs = 0;
        playFrames(game, window, recording ? &recorder : nullptr, FRAMES_PER_ROUND, frameMs, writerMs, wallMs);
        (recording ? rounds.frameWith : rounds.frameWithout).push_back(frameMs / FRAMES_PER_ROUND);
        if (recording)
            rounds.writer.push_back(writerMs / FRAMES_PER_ROUND);
        else
            rounds.wallWithout.push_back(wallMs / FRAMES_PER_ROUND);
    }
    recorder.close();
    game.release();
    Log::clearEntries();
    return rounds;
}

// One frame of typical play: mostly looking around and walking.
class TypicalPlay {
public:
    void next(InputFrame& frame) {
        frame.clear();
        frame.seconds = (generator() % 3 == 0) ? 0.016f : 0.017f;  // 60 Hz on a millisecond clock
        if (chance(0.7)) {
            frame.dx = static_cast<int>(generator() % 41) - 20;
            frame.dy = static_cast<int>(generator() % 17) - 8;
        }
        if (chance(3.0 / 60)) {  // a movement key goes down or up, three times a second
            static const int MOVES[] = {'w', 'a', 's', 'd', SDLK_SPACE, SDLK_LCTRL, SDLK_LSHIFT};
            const int key = MOVES[generator() % (sizeof MOVES / sizeof MOVES[0])];
            held[key] = !held[key];
            frame.events.push_back({held[key] ? InputEvent::KeyDown : InputEvent::KeyUp, key});
        }
        if (buttonFrames > 0 && --buttonFrames == 0) frame.events.push_back({InputEvent::MouseUp, SDL_BUTTON_LEFT});
        if (buttonFrames == 0 && chance(1.0 / (4 * 60))) {  // a click every four seconds, held a few frames
            frame.events.push_back({InputEvent::MouseDown, SDL_BUTTON_LEFT});
            buttonFrames = 4 + static_cast<int>(generator() % 8);
        }
        frame.buttons = buttonFrames > 0 ? SDL_BUTTON(SDL_BUTTON_LEFT) : 0;
        // The game's recorder notes the state's digest every so many frames.
        frame.hasState = frames++ % PlayRecorder::STATE_EVERY == 0;
        frame.state = (static_cast<std::uint64_t>(generator()) << 32) | generator();
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(generator) < p; }

    std::mt19937 generator{20261214};
    bool held[SDLK_LAST] = {};
    int buttonFrames = 0;
    unsigned frames = 0;
};

struct Hour {
    double megabytes = 0;
    double writerMicroseconds = 0;  // CPU per frame
};

Hour writeHour(const std::string& path) {
    RecordingWriter writer;
    if (!writer.open(path, buildVersion()) || !writer.level("gamma/level01.lvl")) {
        std::fprintf(stderr, "bench_recording: %s\n", writer.error().c_str());
        std::exit(1);
    }
    TypicalPlay play;
    InputFrame frame;
    frame.events.reserve(8);
    double writerMs = 0;
    for (int f = 0; f < HOUR_FRAMES; ++f) {
        play.next(frame);
        const double before = threadMilliseconds();
        writer.frame(frame);
        writerMs += threadMilliseconds() - before;
    }
    if (!writer.close()) {
        std::fprintf(stderr, "bench_recording: %s\n", writer.error().c_str());
        std::exit(1);
    }
    Hour hour;
    hour.megabytes = static_cast<double>(fileBytes(path)) / 1e6;
    hour.writerMicroseconds = writerMs * 1e3 / HOUR_FRAMES;
    return hour;
}

}  // namespace

int main() {
    const std::string playPath = temporaryPath("play");
    const std::string hourPath = temporaryPath("hour");

    const Rounds rounds = measureCost(playPath);
    const double frameWithout = median(rounds.frameWithout);
    const double frameWith = median(rounds.frameWith);
    const double writerMs = median(rounds.writer);
    std::printf("level01, %d x %d, %d rounds of %d frames, without and with a recording alternately (CPU ms per frame)\n",
                WIDTH, HEIGHT, ROUNDS, FRAMES_PER_ROUND);
    for (std::size_t i = 0; i < rounds.frameWith.size(); ++i)
        std::printf("  round %zu: frame %.3f without, %.3f with; writer %.4f\n", i + 1, rounds.frameWithout[i],
                    rounds.frameWith[i], rounds.writer[i]);
    std::printf("  medians: frame %.3f ms without (%.3f ms wall), %.3f ms with; writer %.1f us (main thread)\n",
                frameWithout, median(rounds.wallWithout), frameWith, writerMs * 1e3);

    const Hour hour = writeHour(hourPath);
    std::printf("an hour of typical play at 60 fps: %d frames, %ld bytes, writer %.2f us CPU a frame\n", HOUR_FRAMES,
                fileBytes(hourPath), hour.writerMicroseconds);
    std::remove(playPath.c_str());
    std::remove(hourPath.c_str());

    const double percent = frameWithout > 0 ? 100.0 * writerMs / frameWithout : 100.0;
    target("cost-of-frame-percent", percent, "<=", GOAL_PERCENT, percent <= GOAL_PERCENT, 3);
    target("hour-size-mb", hour.megabytes, "<=", GOAL_HOUR_MB, hour.megabytes <= GOAL_HOUR_MB);
    return 0;
}
