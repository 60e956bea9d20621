// PassTimer: a clock reading (and, for benchmarks, a glFinish) at every pass boundary.
#include "render/PassTimer.h"

#include <GL/glew.h>

namespace {

double millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

const char* PassTimer::name(Pass pass) {
    // The order must match the Pass enum, which indexes this table.
    static const char* const names[PASS_COUNT] = {
        "update", "clear", "glow off-screen", "shadow maps", "main lit pass", "transparent",
        "glow composite", "z depth clear", "z-groups", "text", "swap (resolve)"};
    return pass < PASS_COUNT ? names[pass] : "?";
}

void PassTimer::frameStarted() {
    // Comes before the clock reading, so that work still queued counts towards the frame that is
    // ending.
    if (waitForGl) glFinish();
    const Clock::time_point now = Clock::now();
    // The first call has no earlier frame to close. Time between a frame's last passEnded and this
    // call enters its length but no pass.
    if (started) {
        previousLength = millisecondsBetween(frameStart, now);
        for (int pass = 0; pass < PASS_COUNT; ++pass) {
            previous[pass] = current[pass];
            current[pass] = 0.0;
        }
    }
    started = true;
    frameStart = lastBoundary = now;
    ++framesStarted;
}

void PassTimer::passEnded(Pass pass) {
    if (!started) return;  // no frame to charge it to
    if (waitForGl) glFinish();
    const Clock::time_point now = Clock::now();
    // With boundaries at 0, 2 and 5 ms, the first pass gets 2 and the second 3. A pass ended twice
    // in a frame adds up.
    const double spent = millisecondsBetween(lastBoundary, now);
    totals[pass] += spent;
    current[pass] += spent;
    lastBoundary = now;
}

double PassTimer::lastFrame(Pass first, Pass last) const {
    double sum = 0.0;
    for (int pass = first; pass <= last; ++pass) sum += previous[pass];
    return sum;
}

void PassTimer::reset() {
    // The running and last frames' figures stay, so lastFrame still answers.
    for (double& total : totals) total = 0.0;
    framesStarted = 0;
}
