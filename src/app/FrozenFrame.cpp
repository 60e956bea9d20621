/*
 * Copies the window's back buffer into a single texture, made at the first capture, and draws that
 * texture over the viewport on request. The GL context must be current for each of these calls,
 * the destructor included.
 */
#include "app/FrozenFrame.h"

#include "render/ScreenQuad.h"

FrozenFrame::~FrozenFrame() {
    if (texture) glDeleteTextures(1, &texture);
}

void FrozenFrame::capture(int width, int height) {
    if (!texture) glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Selects the window's own framebuffer as the source, in case another is still bound for
    // reading.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // From a multisampled window the copy is the resolved picture.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, width, height, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    keptWidth = width;
    keptHeight = height;
    kept = true;
}

void FrozenFrame::draw(int width, int height) const {
    if (!kept) return;
    glViewport(0, 0, width, height);
    drawTextureOverViewport(texture);
}
