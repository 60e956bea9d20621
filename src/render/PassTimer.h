// PassTimer: where a frame's time goes, pass by pass, the one timing owner of
// a frame. The level game owns one: it starts the frame, marks the update and
// the 2-D pass, and its level marks each render pass; the statistics overlay
// reads the last whole frame's figures, and a benchmark reads the totals.
//
// While waitForGl is off (the game) a boundary only reads the clock, so a pass
// is the CPU time it took to hand its work to the GL. A benchmark turns it on:
// every boundary then waits for the GL work queued so far (glFinish) and charges
// it to the pass that queued it; without the wait, deferred drawing would land in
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

    // Wait for the GL at every boundary (benchmarks); off in the game.
    bool waitForGl = false;

    // Starts the clock where a frame begins; the frame before it is then whole.
    void frameStarted();
    // Charges the time since the last boundary to `pass`.
    void passEnded(Pass pass);
    // Forgets the totals.
    void reset();

    // Milliseconds charged to `pass` since the last reset, and the frames begun.
    double milliseconds(Pass pass) const { return totals[pass]; }
    int frames() const { return framesStarted; }
    // The last whole frame: what `pass` took, what the passes from `first` to
    // `last` took together, and the time from its start to the next frame's.
    double lastFrame(Pass pass) const { return previous[pass]; }
    double lastFrame(Pass first, Pass last) const;
    double lastFrameLength() const { return previousLength; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart;
    Clock::time_point lastBoundary;
    bool started = false;
    double totals[PASS_COUNT] = {};
    double current[PASS_COUNT] = {};
    double previous[PASS_COUNT] = {};
    double previousLength = 0.0;
    int framesStarted = 0;
};
