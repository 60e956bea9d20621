/*
 * Opens one SDL window with an OpenGL context and reads its back buffer into pixels or a picture
 * file. The outcome of the first attempt stays in file-level state that later calls share. A
 * successful ensure() has to come before any read, because glewInit() loads the framebuffer calls
 * and savePPM() takes its size from the values recorded there.
 */
#include "support/GLContext.h"

#include <SDL.h>

#include "platform/Display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace TestSupport {

namespace {
bool opened = false;
bool tried = false;
std::string lastError;
int currentWidth = 0, currentHeight = 0;
}  // namespace

bool GLContext::ensure(int width, int height) {
    // A failure is remembered too, so later calls return false with the first error still set. The
    // size counts only once: ensure(400, 300) after an 800 x 600 success returns true and changes
    // nothing.
    if (tried) return opened;
    tried = true;
    if (!std::getenv("DISPLAY")) {
        lastError = Platform::missingDisplay(program_invocation_short_name);
        return false;
    }
    Platform::chooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        const std::string missing = Platform::missingDisplay(program_invocation_short_name);
        lastError = missing.empty() ? SDL_GetError() : missing;
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
        lastError = SDL_GetError();
        return false;
    }
    // Must be set before glewInit(), which also needs the context SDL_SetVideoMode() made current.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    if (status != GLEW_OK) {
        lastError = reinterpret_cast<const char*>(glewGetErrorString(status));
        return false;
    }
    // glewInit() can leave a GL error behind; draining it keeps a test's own glGetError() checks
    // from seeing it.
    while (glGetError() != GL_NO_ERROR) {
    }
    currentWidth = width;
    currentHeight = height;
    glViewport(0, 0, width, height);
    opened = true;
    return true;
}

const std::string& GLContext::error() { return lastError; }
int GLContext::width() { return currentWidth; }
int GLContext::height() { return currentHeight; }

Pixel GLContext::readPixel(int x, int y) { return readPixels(x, y, 1, 1)[0]; }

std::vector<Pixel> GLContext::readPixels(int x, int y, int w, int h) {
    std::vector<Pixel> pixels(static_cast<size_t>(w) * h);
    // These bindings and the pack alignment stay changed after the call.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLContext::savePPM(const std::string& path) {
    std::vector<Pixel> pixels = readPixels(0, 0, currentWidth, currentHeight);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", currentWidth, currentHeight);
    // PPM stores the top row first and GL the bottom one, so at height 600 row 599 is written
    // first.
    for (int y = currentHeight - 1; y >= 0; --y)
        for (int x = 0; x < currentWidth; ++x) {
            const Pixel& p = pixels[static_cast<size_t>(y) * currentWidth + x];
            std::fputc(p.r, file);
            std::fputc(p.g, file);
            std::fputc(p.b, file);
        }
    std::fclose(file);
}

}  // namespace TestSupport
