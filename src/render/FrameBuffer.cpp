// FrameBuffer: off-screen target with a depth renderbuffer and colour textures.
#include "render/FrameBuffer.h"

#include "log/Log.h"
#include "render/Texture.h"

FrameBuffer::FrameBuffer(int width, int height) : width(width), height(height) {
    createGLObjects();
    // Without colour attachments the object is complete for depth-only use.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Draw and read buffers are state of the bound framebuffer object, so this must happen before
    // framebuffer 0 is bound again.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes no GL objects: both names stay 0 until the derived class calls createGLObjects, which
// leaves it time to set the sample count first.
FrameBuffer::FrameBuffer(int width, int height, KeepDefaultBuffers) : width(width), height(height) {}

FrameBuffer::~FrameBuffer() {
    // GL ignores the name 0, so this also holds when the objects were never created.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
}

void FrameBuffer::createGLObjects() {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    // The sample count is read here once, so it must be final before this call. Depth and colour
    // attachments need equal counts, otherwise the framebuffer is incomplete.
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameBuffer::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    for (Texture* texture : textures) texture->resize(width, height);
}

void FrameBuffer::addTexture(GLenum attachment, Texture* texture) {
    Log::info("FrameBuffer", "addTexture");
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!texture) {
        // The new texture follows the sample count, so that it fits the depth buffer and the
        // target chosen below.
        if (samples == 1)
            texture = new Texture(width, height, nullptr, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, true, 16.0f);
        else
            texture = new Texture(width, height, samples, 16.0f);
    }
    textures.push_back(texture);
    // glDrawBuffers accepts colour attachments only, so a depth texture is kept out of this list.
    if (attachment != GL_DEPTH_ATTACHMENT) drawBuffers.push_back(attachment);
    // The target must be the kind the texture was created with, so a texture passed in has to be
    // multisampled exactly when samples is not 1.
    GLenum target = samples == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE;
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture->id, 0);

    // The check looks at the bound framebuffer, so it comes before the unbinding. An incomplete
    // result is only logged, and the texture stays in the lists.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) Log::error("Framebuffer", statusName(status));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const char* FrameBuffer::statusName(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
    // Also reached for 0, which glCheckFramebufferStatus returns when the call itself fails, and
    // for the complete status.
    default: return "Unknown error";
    }
}
