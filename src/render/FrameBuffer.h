// FrameBuffer: an off-screen render target, one GL framebuffer object with a
// depth renderbuffer and colour textures on numbered attachments.
//
// Users bind `framebuffer`, set the viewport to width x height, pass all of
// `drawBuffers` (or single entries) to glDrawBuffers, draw, bind framebuffer 0
// again and regenerate the mipmaps of what they drew into before sampling it.
// Completeness is checked after every attachment and reported, never enforced.
#pragma once

#include <GL/glew.h>

#include <vector>

class Texture;

class FrameBuffer {
public:
    // Depth-only until textures are added: draw and read buffers are GL_NONE.
    FrameBuffer(int width, int height);
    virtual ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Attaches `texture` (or, when null, a new mipmapped RGBA8 texture of the
    // frame buffer's size) at `attachment`, then checks completeness.
    void addTexture(GLenum attachment, Texture* texture);

    // New storage of width x height for the depth buffer and every texture
    // (their contents are undefined until drawn again).
    void resize(int newWidth, int newHeight);

    // The log message for a glCheckFramebufferStatus result.
    static const char* statusName(GLenum status);

    std::vector<Texture*> textures;  // in the order added; not owned
    int width;
    int height;
    int samples = 1;
    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;
    std::vector<GLenum> drawBuffers;  // colour attachment points, in the order added

protected:
    // For passes that build on a frame buffer and keep the GL's default draw
    // and read buffers (the glow pass).
    struct KeepDefaultBuffers {};
    FrameBuffer(int width, int height, KeepDefaultBuffers);

    // Framebuffer plus depth renderbuffer of width x height; leaves framebuffer 0 bound.
    void createGLObjects();
};
