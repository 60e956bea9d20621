// PassTimer without the GL wait (as the game runs it): what a frame's passes
// took, the last whole frame the overlay reads, and the totals a benchmark reads.
#include "render/PassTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void spend(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST(PassTimer, TheLastWholeFrameHoldsEachPassAndTheTotalsEveryFrame) {
    PassTimer timer;
    timer.passEnded(PassTimer::UPDATE);  // no frame begun: charged to nothing
    EXPECT_EQ(timer.milliseconds(PassTimer::UPDATE), 0.0);

    timer.frameStarted();
    spend(3);
    timer.passEnded(PassTimer::UPDATE);
    spend(2);
    timer.passEnded(PassTimer::LIT_GROUPS);
    timer.passEnded(PassTimer::TEXT);
    EXPECT_EQ(timer.lastFrame(PassTimer::UPDATE), 0.0) << "the frame is not whole before the next one starts";
    spend(1);
    timer.frameStarted();

    const double update = timer.lastFrame(PassTimer::UPDATE), lit = timer.lastFrame(PassTimer::LIT_GROUPS);
    EXPECT_GE(update, 3.0);
    EXPECT_GE(lit, 2.0);
    EXPECT_DOUBLE_EQ(timer.lastFrame(PassTimer::UPDATE, PassTimer::LIT_GROUPS), update + lit);
    EXPECT_GE(timer.lastFrameLength(), update + lit + timer.lastFrame(PassTimer::TEXT) + 1.0)
        << "the frame runs on to the next one's start";
    EXPECT_EQ(timer.frames(), 2);

    // The second frame charges nothing to LIT_GROUPS: its last frame says 0, the total keeps the first.
    timer.passEnded(PassTimer::UPDATE);
    timer.frameStarted();
    EXPECT_EQ(timer.lastFrame(PassTimer::LIT_GROUPS), 0.0);
    EXPECT_EQ(timer.milliseconds(PassTimer::LIT_GROUPS), lit);
    EXPECT_GE(timer.milliseconds(PassTimer::UPDATE), update);

    timer.reset();
    EXPECT_EQ(timer.milliseconds(PassTimer::UPDATE), 0.0);
    EXPECT_EQ(timer.frames(), 0);
}

}  // namespace
