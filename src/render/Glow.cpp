// Glow: off-screen glow colours, separable blur, additive composite.
#include "render/Glow.h"

#include "render/Model.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Group.h"

Glow::Glow(const std::vector<Group*>* groups, View* view, int width, int height)
    : FrameBuffer(width, height, KeepDefaultBuffers{}),
      groups(groups),
      view(view),
      texelOffset(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)) {
    createGLObjects();
    glowShader = new Shader("frameBuffer/Glow");
    glowSamplerLocation = glowShader->uniformLocation("glowSampler");

    addTexture(GL_COLOR_ATTACHMENT0, nullptr);
    addTexture(GL_COLOR_ATTACHMENT1, nullptr);
    for (Texture* texture : textures) {
        glBindTexture(texture->target, texture->id);
        glTexParameteri(texture->target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(texture->target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Screen-aligned quads gain nothing from anisotropic filtering, and a
        // software rasteriser pays for it on every tap of the blur.
        if (texture->anisotropy > 1.0f) {
            texture->anisotropy = 1.0f;
            glTexParameterf(texture->target, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
        }
        // The blurs read levels 0 and BLUR_LEVEL only; coarser ones are never built.
        glTexParameteri(texture->target, GL_TEXTURE_MAX_LEVEL, BLUR_LEVEL);
    }
    result = textures[0];

    horizontalBlur = createScreenQuad("screen/gaussHorizontal", textures[0], &texelOffset);
    verticalBlur = createScreenQuad("screen/gaussVertical", textures[1], &texelOffset);
    composite = createScreenQuad("screen/plainAlpha", result, nullptr);
}

Glow::~Glow() {
    for (Model* quad : {horizontalBlur, verticalBlur, composite}) deleteScreenQuad(quad);
    delete glowShader;
    for (Texture* texture : textures) delete texture;
}

void Glow::regenerateMipmaps(Texture* texture) {
    glBindTexture(texture->target, texture->id);
    glTexParameteri(texture->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(texture->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(texture->target);
}

void Glow::blurInto(int attachment, Model* quad) {
    // The quad writes every pixel of the attachment, so it needs no clear.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffers(1, &drawBuffers[attachment]);
    quad->drawPlain();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Glow::render() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(glowShader->program());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    if (groups)
        for (Group* group : *groups) {
            // Texture 0 samples black: a group without a glow texture of its
            // own must not pick up whatever unit 0 held before.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, 0);
            group->renderFlat(*view, glowShader, glowSamplerLocation, "glowSampler");
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The blur quads replace whole attachments: blending onto a cleared target
    // and depth testing against the models' depth would only cost fill.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    regenerateMipmaps(textures[0]);
    blurInto(1, horizontalBlur);
    regenerateMipmaps(textures[1]);
    blurInto(0, verticalBlur);
    if (depthTest) glEnable(GL_DEPTH_TEST);

    // The composite reads the result one texel per pixel, from level 0 only:
    // its other levels would never be sampled, so they are not rebuilt.
    glBindTexture(result->target, result->id);
    glTexParameteri(result->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}
