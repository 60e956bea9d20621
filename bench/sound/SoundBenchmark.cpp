// Sound benchmark: loading the music loop (decode + upload) side by side with
// Debian's oggdec decoding the same file, and the cost of one play call, in
// time and heap allocations. Runs on openal-soft's null backend from the
// game's directory.
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "support/Median.h"

extern char** environ;

// Every operator new of the process goes through here, so a counter read
// around one call tells how many heap allocations it made.
static unsigned long allocations = 0;

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
const char* const MUSIC = "music.ogg";
const int ROUNDS = 9;
const int PLAY_BATCHES = 20;
const int PLAYS_PER_BATCH = 200;  // below openal-soft's 256 sources

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using BenchSupport::median;

double timeOggdec()
{
    std::string path = std::string("audio/") + MUSIC;
    char* argv[] = {const_cast<char*>("oggdec"), const_cast<char*>("-Q"), const_cast<char*>("-o"),
                    const_cast<char*>("/dev/null"), const_cast<char*>(path.c_str()), nullptr};
    Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "oggdec", nullptr, nullptr, argv, environ) != 0) return -1.0;
    int status = 0;
    waitpid(child, &status, 0);
    double seconds = secondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

}  // namespace

int main()
{
    const char* conf = "/tmp/turbine-bench-sound-alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = null\n";
    setenv("ALSOFT_CONF", conf, 1);

    SoundPlayer player;

    // Load against oggdec, alternating so both see the same machine load.
    std::vector<double> loads, decodes;
    size_t pcmBytes = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        Clock::time_point start = Clock::now();
        player.load("music", MUSIC);
        loads.push_back(secondsSince(start));
        pcmBytes = player.soundsByName["music"]->pcm.size();
        player.clear();
        double oggdec = timeOggdec();
        if (oggdec < 0) {
            std::printf("oggdec failed (is vorbis-tools installed?)\n");
            return 0;
        }
        decodes.push_back(oggdec);
    }
    // The best of several rounds is the cost without the other work on the
    // machine; the medians show how much that work disturbed the run.
    double load = *std::min_element(loads.begin(), loads.end());
    double oggdec = *std::min_element(decodes.begin(), decodes.end());
    std::printf("%-34s %10.2f ms  (best of %d; median %.2f ms; %.1f MB of samples)\n",
                "load music.ogg (decode + upload)", load * 1e3, ROUNDS, median(loads) * 1e3, pcmBytes / 1e6);
    std::printf("%-34s %10.2f ms  (best of %d; median %.2f ms; process start included)\n",
                "oggdec music.ogg -o /dev/null", oggdec * 1e3, ROUNDS, median(decodes) * 1e3);

    // play: time per call, and allocations per call once the track list has
    // its room (clear keeps it, as between two levels).
    player.load("jump", "jump.ogg");
    double playSeconds = 0;
    unsigned long firstBatchAllocations = 0, steadyMax = 0;
    int plays = 0;
    for (int batch = 0; batch < PLAY_BATCHES; ++batch) {
        for (int i = 0; i < PLAYS_PER_BATCH; ++i) {
            unsigned long before = allocations;
            Clock::time_point start = Clock::now();
            player.play("jump", false);
            playSeconds += secondsSince(start);
            unsigned long made = allocations - before;
            if (batch == 0) firstBatchAllocations += made;
            else steadyMax = std::max(steadyMax, made);
            ++plays;
        }
        player.clear();
        player.load("jump", "jump.ogg");
    }
    std::printf("%-34s %10.2f us  (mean of %d)\n", "play jump", playSeconds / plays * 1e6, plays);
    std::printf("%-34s %10.2f     (first %d plays, track list growing)\n", "allocations per play",
                double(firstBatchAllocations) / PLAYS_PER_BATCH, PLAYS_PER_BATCH);
    std::printf("%-34s %10lu     (most in one call afterwards)\n", "allocations per play", steadyMax);

    double ratio = load / oggdec;
    std::printf("target sound/load-ratio-vs-oggdec = %.2f (goal <= 1.2) %s\n", ratio, ratio <= 1.2 ? "met" : "missed");
    std::printf("target sound/play-allocations = %lu (goal <= 1) %s\n", steadyMax, steadyMax <= 1 ? "met" : "missed");
    return 0;
}
