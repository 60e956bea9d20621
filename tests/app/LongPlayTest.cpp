// Long play: the level game left and entered a hundred times, by F12 and by a
// level's load-level, on fixture levels (tests/data/longplay) with one of
// everything a level owns. In the sanitizer build LeakSanitizer checks at exit
// that nothing of the levels is left; elsewhere the resident memory after the
// hundredth switch stays within 5% of that after the tenth. (The hour of
// frames is the longplay benchmark: bench/run longplay.)
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ProcessMemory.h"
#include "app/LevelGame.h"
#include "app/Window.h"
#include "log/Log.h"
#include "script/Interpreter.h"
#include "support/GLContext.h"
#include "support/GameFolder.h"

namespace {

const float FRAME = 1.0f / 60.0f;

using Platform::residentKilobytes;

#if defined(__SANITIZE_ADDRESS__)
const bool MEMORY_FIGURES_MEAN_SOMETHING = false;  // the sanitizer keeps freed memory in quarantine
#else
const bool MEMORY_FIGURES_MEAN_SOMETHING = true;
#endif

TEST(LongPlay, AHundredLevelSwitchesByF12AndLoadLevelLeaveNothingBehind) {
    TURBINE_REQUIRE_GL();
    Log::setOutputMode(Log::OUTPUT_GL);
    Log::clearEntries();
    TestSupport::GameFolder folder(std::string(TURBINE_TEST_DATA_DIR) + "/longplay/levels");
    Window window(0, 800, 600, "test", "");
    uint8_t keys[SDLK_LAST] = {};
    LevelGame game("roam.lvl");
    game.init(&window);
    game.activate();

    auto frame = [&](bool render) {
        game.setInput(keys, 400, 300, 3, 0, 0);
        game.update(FRAME);
        if (!render) return;
        game.clear();
        game.render3D();
        game.render2D();
    };

    int switches = 0;
    long afterTenth = 0, afterHundredth = 0;
    std::string level = game.levelName();
    while (switches < 100) {
        // Roam a little: walk, shoot (the shot plays a sound), render now and then.
        keys[SDLK_w] = 1;
        for (int i = 0; i < 6; ++i) {
            if (i == 2) game.mouseDown(SDL_BUTTON_LEFT);
            frame(i % 3 == 0);
        }
        keys[SDLK_w] = 0;
        // F12 leads to level 04, which asks for roam.lvl back with load-level.
        game.keyUp(SDLK_F12);
        for (int i = 0; i < 4 && switches < 100; ++i) {
            frame(false);
            if (game.levelName() != level) {
                level = game.levelName();
                ++switches;
                if (switches == 10) afterTenth = residentKilobytes();
            }
        }
        ASSERT_EQ(game.levelName(), switches % 2 ? "gamma/level04.lvl" : "roam.lvl") << "after " << switches;
    }
    afterHundredth = residentKilobytes();
    frame(true);
    EXPECT_EQ(game.level()->triggers.size(), 2u);  // tick and near, no more

    // The kept log records stay bounded while every frame logs.
    EXPECT_LE(Log::entries().size(), 10000u);
    std::printf("resident memory after switch 10: %ld kB, after switch 100: %ld kB (%+.2f%%)\n", afterTenth,
                afterHundredth, 100.0 * (afterHundredth - afterTenth) / afterTenth);
    if (MEMORY_FIGURES_MEAN_SOMETHING) {
        EXPECT_LE(afterHundredth, afterTenth * 105 / 100);
    }
    game.release();
    Log::clearEntries();
}

}  // namespace
