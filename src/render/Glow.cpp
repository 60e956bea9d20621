// Glow: off-screen glow colours, separable blur, additive composite.
#include "render/Glow.h"

#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "render/Group.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

void Glow::addGlowingBounds(const Group& group, const Texture* glowTexture, glm::vec4& bounds,
                            bool& unbounded) const {
    // The flat pass binds a styled group's own glow texture, or none.
    if (group.style) {
        auto found = group.style->textures.find(glowSamplerName);
        glowTexture = found != group.style->textures.end() ? found->second : nullptr;
    }
    for (const Group* child : group.children) addGlowingBounds(*child, glowTexture, bounds, unbounded);
    if (!glowTexture) return;
    for (Model* model : group.models) {
        if (!model->mesh) {  // a particle system: no extent to go by
            unbounded = true;
            return;
        }
        if (!model->inFrustum(*view)) continue;  // the flat pass skips it too
        const glm::mat4 world = model->getWorldMatrix();
        const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                      glm::length(glm::vec3(world[2]))});
        const float radius = model->mesh->radius * scale;
        const glm::vec3 centre(world[3]);
        // The corners of the cube around the bounding sphere, on screen.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset((corner & 1) ? radius : -radius, (corner & 2) ? radius : -radius,
                                   (corner & 4) ? radius : -radius);
            const glm::vec4 clip = view->viewProjection * glm::vec4(centre + offset, 1.0f);
            if (clip.w <= 1e-4f) {
                unbounded = true;
                return;
            }
            const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) *
                                    glm::vec2(static_cast<float>(width), static_cast<float>(height));
            bounds = glm::vec4(glm::min(glm::vec2(bounds), pixel), glm::max(glm::vec2(bounds.z, bounds.w), pixel));
        }
    }
}

glm::ivec4 Glow::glowingArea() const {
    const glm::ivec4 whole(0, 0, width, height);
    if (!groups) return glm::ivec4(0);
    glm::vec4 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool unbounded = false;
    for (const Group* group : *groups) {
        addGlowingBounds(*group, nullptr, bounds, unbounded);
        if (unbounded) return whole;
    }
    if (bounds.x > bounds.z) return glm::ivec4(0);  // nothing glows
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)) - BLUR_REACH);
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)) - BLUR_REACH);
    const int x1 = std::min(width, static_cast<int>(std::ceil(bounds.z)) + BLUR_REACH);
    const int y1 = std::min(height, static_cast<int>(std::ceil(bounds.w)) + BLUR_REACH);
    if (x0 >= x1 || y0 >= y1) return glm::ivec4(0);  // glowing models all off screen
    return glm::ivec4(x0, y0, x1 - x0, y1 - y0);
}

void Glow::blurInto(int attachment, Model* quad, const glm::ivec4& area) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffers(1, &drawBuffers[attachment]);
    if (area == glm::ivec4(0, 0, width, height)) {
        // The quad writes every pixel of the attachment, so it needs no clear.
        quad->drawPlain();
    } else {
        // Beyond the area the blur would only write black: clearing is cheaper.
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, area.y, area.z, area.w);
        if (area.z > 0 && area.w > 0) quad->drawPlain();
        glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Glow::render() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::ivec4 area = glowingArea();
    lastArea = area;
    if (area.z <= 0 || area.w <= 0) {
        // Nothing glows: the cleared target is the result, and the flat pass and
        // the blurs would only write black over it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_BLEND);
        glBindTexture(result->target, result->id);
        glTexParameteri(result->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        return;
    }

    glUseProgram(glowShader->program());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    if (groups)
        for (Group* group : *groups) {
            // Texture 0 samples black: a group without a glow texture of its
            // own must not pick up whatever unit 0 held before.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, 0);
            group->renderFlat(*view, glowShader, glowSamplerLocation, glowSamplerName);
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The blur quads replace whole attachments: blending onto a cleared target
    // and depth testing against the models' depth would only cost fill.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    regenerateMipmaps(textures[0]);
    blurInto(1, horizontalBlur, area);
    regenerateMipmaps(textures[1]);
    blurInto(0, verticalBlur, area);
    if (depthTest) glEnable(GL_DEPTH_TEST);

    // The composite reads the result one texel per pixel, from level 0 only:
    // its other levels would never be sampled, so they are not rebuilt.
    glBindTexture(result->target, result->id);
    glTexParameteri(result->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void Glow::drawComposite() {
    if (lastArea.z <= 0 || lastArea.w <= 0) return;
    if (lastArea == glm::ivec4(0, 0, width, height)) {
        composite->drawPlain();
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(lastArea.x, lastArea.y, lastArea.z, lastArea.w);
    composite->drawPlain();
    glDisable(GL_SCISSOR_TEST);
}
