// Placing SDL's window through its X11 handle.
// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/WindowPlacement.h"
#include "support/GLContext.h"

namespace {

// Where the window's top-left corner is on the root window.
bool windowOrigin(int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) return false;
    Display* display = info.info.x11.display;
    Window child;
    info.info.x11.lock_func();
    const bool ok = XTranslateCoordinates(display, info.info.x11.wmwindow, DefaultRootWindow(display), 0, 0, &x, &y,
                                          &child);
    info.info.x11.unlock_func();
    return ok;
}

TEST(WindowPlacement, WithoutVideoModeThereIsNoWindowInfo) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL video already opened in this process";
    EXPECT_EQ(Platform::placeWindow(0, 0), Platform::Placement::NoWindowInfo);
}

TEST(WindowPlacement, MovesTheWindowToTheGivenDesktopPosition) {
    TURBINE_REQUIRE_GL();
    const int positions[][2] = {{120, 45}, {0, 0}};
    for (const auto& p : positions) {
        ASSERT_EQ(Platform::placeWindow(p[0], p[1]), Platform::Placement::Placed);
        int x = -1, y = -1;
        ASSERT_TRUE(windowOrigin(x, y));
        EXPECT_EQ(x, p[0]);
        EXPECT_EQ(y, p[1]);
    }
}

}  // namespace
