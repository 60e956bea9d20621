// Window placement over SDL_GetWMInfo and XMoveWindow. The move is synced so that
// an X error surfaces here as a failure instead of later in SDL's own handler.
#include "platform/WindowPlacement.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace Platform {

namespace {

bool moveRefused = false;

int noteMoveError(Display*, XErrorEvent*) {
    moveRefused = true;
    return 0;
}

}  // namespace

Placement placeWindow(int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return Placement::NoWindowInfo;
    Display* display = info.info.x11.display;
    Window window = info.info.x11.wmwindow;
    if (!display || !window) return Placement::NoWindowInfo;

    info.info.x11.lock_func();
    XSync(display, False);
    moveRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteMoveError);
    XMoveWindow(display, window, x, y);
    XSync(display, False);
    XSetErrorHandler(previous);
    info.info.x11.unlock_func();
    return moveRefused ? Placement::MoveFailed : Placement::Placed;
}

}  // namespace Platform
