// SceneTarget: the off-screen scene at the render scale, resolved and scaled up.
#include "render/SceneTarget.h"

#include <algorithm>

#include "log/Log.h"
#include "render/FrameBuffer.h"
#include "render/ScreenQuad.h"
#include "render/View.h"

SceneTarget::~SceneTarget() { release(); }

void SceneTarget::release() {
    // Nothing made, nothing to free: also without a GL (a game that never opened its window).
    if (!framebuffer) return;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteFramebuffers(1, &resolveFramebuffer);
    glDeleteRenderbuffers(1, &colourBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteTextures(1, &picture);
    framebuffer = resolveFramebuffer = colourBuffer = depthBuffer = picture = 0;
}

namespace {

void checkComplete() {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) Log::error("Scene target", FrameBuffer::statusName(status));
}

// A scaled side is a whole number of SIDE_STEP pixels (the nearest): the glow's
// tiles and mip levels then halve evenly, so it rebuilds only the levels'
// glowing part instead of whole mipmaps. The scene keeps the window's aspect
// in its projection; stretched back over the window, a pixel is a few
// hundredths of itself wider or taller, which nothing on screen shows.
int scaledSide(int windowSide, int scale) {
    if (scale == 100) return windowSide;
    const int side = (windowSide * scale + 50) / 100;
    const int step = SceneTarget::SIDE_STEP;
    return std::max(step, (side + step / 2) / step * step);
}

}  // namespace

void SceneTarget::configure(int newWindowWidth, int newWindowHeight, int scalePercent, int wantedSamples,
                            int windowSamples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Never more than the window's own: a window without multisampling (a bare
    // X server) draws the full look as it always has, straight into it.
    const int samplesNow =
        std::max(0, std::min({wantedSamples, static_cast<int>(maxSamples), std::max(windowSamples, 0)}));
    const bool configured = sceneWidth > 0;
    if (configured && newWindowWidth == windowWidth && newWindowHeight == windowHeight && scalePercent == scale &&
        samplesNow == sceneSamples && windowSamples == windowSampleCount)
        return;
    release();
    windowWidth = newWindowWidth;
    windowHeight = newWindowHeight;
    scale = scalePercent;
    sceneSamples = samplesNow;
    windowSampleCount = windowSamples;
    sceneWidth = scaledSide(windowWidth, scale);
    sceneHeight = scaledSide(windowHeight, scale);
    // The window's own size and samples: the scene is drawn into it.
    if (scale == 100 && sceneSamples == windowSampleCount) return;

    // The resolved picture, read by the quad over the window.
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneWidth, sceneHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint filter = scale == 100 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sceneSamples, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (sceneSamples > 0) {
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sceneSamples, GL_RGBA8, sceneWidth, sceneHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        checkComplete();
        glGenFramebuffers(1, &resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    }
    checkComplete();
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::begin(View& view) {
    if (!offScreen()) return;
    windowWidthKept = view.width;
    windowHeightKept = view.height;
    view.width = static_cast<float>(sceneWidth);
    view.height = static_cast<float>(sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneTarget::end(View& view) {
    if (!offScreen()) return;
    if (sceneSamples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    view.width = windowWidthKept;
    view.height = windowHeightKept;
    glViewport(0, 0, windowWidth, windowHeight);
    if (windowSampleCount == 0) {
        // A linear blit scales up to the same pixels as the quad, for less:
        // about 0.2 ms of a 2.5 ms frame on llvmpipe. (A blit cannot write a
        // multisampled window.)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneSamples > 0 ? resolveFramebuffer : framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window's multisamples all take the pixel's colour.
    drawTextureOverViewport(picture);
}
