// Moves the SDL window to a desktop position: the stand-in for SetWindowPos, done
// through SDL's window-manager info and Xlib.
#pragma once

namespace Platform {

enum class Placement {
    Placed,
    NoWindowInfo,  // SDL has no X11 window to give out (no video mode, other driver)
    MoveFailed     // the X server refused the move
};

// Places the top-left corner of SDL's window at (x, y), keeping its size and
// stacking order.
Placement placeWindow(int x, int y);

}  // namespace Platform
