// A window with an OpenGL context for tests that draw, and pixel read-back.
// One per test process (SDL 1.2 has one video surface); opened on first use and kept.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace TestSupport {

struct Pixel {
    unsigned char r, g, b, a;
};

class GLContext {
public:
    // Opens the single-sampled test window once; false (with `error()` set) when no
    // display or no GL is available.
    static bool ensure(int width = 800, int height = 600);
    static const std::string& error();
    static int width();
    static int height();

    // Reads the back buffer (what the current frame drew), bottom-left origin.
    static Pixel readPixel(int x, int y);
    static std::vector<Pixel> readPixels(int x, int y, int w, int h);
    // Writes the back buffer to a PPM file, for looking at a failing picture.
    static void savePPM(const std::string& path);
};

}  // namespace TestSupport

// Skips the current test when no GL window can be opened.
#define TURBINE_REQUIRE_GL()                                                       \
    do {                                                                           \
        if (!TestSupport::GLContext::ensure())                                     \
            GTEST_SKIP() << "no GL context: " << TestSupport::GLContext::error(); \
    } while (0)
