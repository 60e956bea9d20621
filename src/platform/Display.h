// The X display a window needs. SDL 1.2 left to itself falls back, without a
// display, to a text-mode driver that fills the terminal with escape sequences
// and then has no OpenGL; asking for its X11 driver makes it fail cleanly, and
// the reason is then told in one line.
#pragma once

#include <string>

namespace Platform {

// Asks SDL for its X11 video driver (the one that gives an OpenGL context)
// unless SDL_VIDEODRIVER names one already. Call before SDL_Init.
void chooseVideoDriver();

// Empty when the X display can be reached or SDL_VIDEODRIVER names a driver
// other than x11; else one line for `program` saying that no display was found
// and how to run it on a virtual one.
std::string missingDisplay(const std::string& program);

}  // namespace Platform
