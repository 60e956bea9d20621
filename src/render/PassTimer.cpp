// PassTimer: a glFinish and a clock reading at every pass boundary.
#include "render/PassTimer.h"

#include <GL/glew.h>

// Splits a frame's wall time among its passes by draining the GL and reading the clock at each
// boundary. frameStarted() must come before a frame's first passEnded(), as it sets the boundary
// that call measures from.
const char* PassTimer::name(Pass pass) {
    static const char* const names[PASS_COUNT] = {
        "update", "clear", "glow off-screen", "shadow maps", "main lit pass", "transparent",
        "glow composite", "z depth clear", "z-groups", "text", "swap (resolve)"};
    return pass < PASS_COUNT ? names[pass] : "?";
}

void PassTimer::frameStarted() {
    glFinish();
    lastBoundary = Clock::now();
    ++framesStarted;
}

void PassTimer::passEnded(Pass pass) {
    glFinish();
    const Clock::time_point now = Clock::now();
    // Adds to the earlier frames' time, so an average per frame is the total divided by frames().
    // The pass indexes the array directly and must be below PASS_COUNT.
    totals[pass] += std::chrono::duration<double, std::milli>(now - lastBoundary).count();
    lastBoundary = now;
}

void PassTimer::reset() {
    for (double& total : totals) total = 0.0;
    framesStarted = 0;
}
