// PassTimer: where a frame's GPU and CPU time goes, pass by pass. The level and
// the level game call passEnded at each pass boundary when a timer is set (a
// benchmark sets one; the game never does): the call waits for the GL work
// queued so far (glFinish) and charges the time since the previous boundary to
// the pass that just ended. Without the wait, deferred drawing would land in
// whichever call happens to block, usually the swap.
#pragma once

#include <chrono>

class PassTimer {
public:
    // In frame order.
    enum Pass {
        UPDATE,           // input, player, triggers, physics, groups' placement
        CLEAR,            // the window's colour and depth
        GLOW_OFF_SCREEN,  // glowing models' flat colours and their blurs
        SHADOW_MAPS,      // every shadow map that needs rendering again
        LIT_GROUPS,       // the main lit pass over the root groups
        TRANSPARENT,      // the sorted transparent queue
        GLOW_COMPOSITE,   // the blurred glow added over the scene
        Z_DEPTH_CLEAR,    // the depth clear before the z-groups
        Z_GROUPS,         // the z-groups over everything
        TEXT,             // the HUD: statistics, brackets, crosshair
        SWAP,             // multisample resolve and present
        PASS_COUNT
    };
    static const char* name(Pass pass);

    // Waits for the GL and starts the clock: call it where a frame begins.
    void frameStarted();
    // Waits for the GL and charges the time since the last boundary to `pass`.
    void passEnded(Pass pass);
    // Forgets what was measured.
    void reset();

    // Milliseconds charged to `pass` since the last reset, and the frames begun.
    double milliseconds(Pass pass) const { return totals[pass]; }
    int frames() const { return framesStarted; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastBoundary;
    double totals[PASS_COUNT] = {};
    int framesStarted = 0;
};
