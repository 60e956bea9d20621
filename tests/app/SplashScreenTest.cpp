// The splash screen: the day and night variants at the edges of the day, read
// back from the frame, and the logo fitted into the window.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <ctime>

#include "app/SplashScreen.h"
#include "app/Window.h"
#include "log/Log.h"
#include "support/GLContext.h"

using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

std::tm at(int hour, int minute) {
    std::tm time{};
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

// One frame of the screen, as the entry point draws it.
void drawFrame(SplashScreen& splash, Window& window) {
    splash.init(&window);
    splash.activate();
    splash.clear();
    splash.render3D();
    splash.render2D();
}

// The darkest and the brightest grey of the credit block in the lower right.
std::pair<int, int> creditGreyRange() {
    int darkest = 255, brightest = 0;
    for (const Pixel& p : GLContext::readPixels(500, 45, 250, 60)) {
        darkest = std::min<int>(darkest, p.g);
        brightest = std::max<int>(brightest, p.g);
    }
    return {darkest, brightest};
}

TEST(SplashScreen, ChoosesDayOrNightAtTheEdgesOfTheDay) {
    TURBINE_REQUIRE_GL();
    struct Case {
        int hour, minute;
        bool day;
    };
    for (const Case& c : {Case{5, 59, false}, Case{6, 0, true}, Case{19, 59, true}, Case{20, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        Window window(0, 800, 600, "test", "");
        SplashScreen splash([&c] { return at(c.hour, c.minute); });
        drawFrame(splash, window);
        EXPECT_EQ(splash.daylight(), c.day);

        const Pixel corner = GLContext::readPixel(5, 595);
        const int background = c.day ? 255 : 0;
        EXPECT_EQ(corner.r, background);
        EXPECT_EQ(corner.g, background);
        EXPECT_EQ(corner.b, background);
        // Text of grey 0.1 by day, 0.9 at night, over the background.
        const std::pair<int, int> greys = creditGreyRange();
        if (c.day) {
            EXPECT_LE(greys.first, 0.1 * 255 + 3);
            EXPECT_GE(greys.first, 0.1 * 255 - 3);
        } else {
            EXPECT_GE(greys.second, 0.9 * 255 - 3);
            EXPECT_LE(greys.second, 0.9 * 255 + 3);
        }
        splash.release();
    }
    Log::clearEntries();
}

// The logo is twice as wide as tall: it spans the 800-pixel width from y = 100 to
// y = 500. Its phase-colour bars lie at 290..302 of 512 rows from its top and its
// red bar at 212..402 of 1024 columns.
TEST(SplashScreen, LogoFillsTheWidthBetweenHundredAndFiveHundred) {
    TURBINE_REQUIRE_GL();
    Window window(0, 800, 600, "test", "");
    SplashScreen splash([] { return at(12, 0); });
    drawFrame(splash, window);
    const float scale = 800.0f / 1024.0f;
    const int barY = static_cast<int>(500 - 296 * scale);
    const Pixel red = GLContext::readPixel(static_cast<int>(300 * scale), barY);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 40);
    const Pixel blue = GLContext::readPixel(static_cast<int>(700 * scale), barY);
    EXPECT_LT(blue.r, 60);
    EXPECT_GT(blue.b, 80);
    // Between the credit blocks, below the logo's lower edge, only the background.
    const std::vector<Pixel> below = GLContext::readPixels(330, 90, 140, 9);
    for (size_t i = 0; i < below.size(); ++i)
        ASSERT_EQ(below[i].r + below[i].g + below[i].b, 3 * 255) << "at " << 330 + i % 140 << ", " << 90 + i / 140;
    splash.release();
    Log::clearEntries();
}

}  // namespace
