// Shadow: variance shadow map with a one-pass blur.
#include "render/Shadow.h"

#include "render/Model.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"
#include "render/Group.h"
#include "scene/MatrixParts.h"

#include <cmath>

namespace {

Texture* momentsTexture(int width, int height, bool mipmapped) {
    // No anisotropy: the moments are filtered trilinearly at most.
    return new Texture(width, height, nullptr, GL_RGB32F, GL_RGB, GL_FLOAT, mipmapped, 0.0f);
}

// A resting body awake in the physics world (a moved collider wakes them all)
// trembles by fractions of a millimetre every step: far below a map texel (a
// centimetre or more), so it is no change. The kept place stays the one the
// map shows, so a slow drift still renders once it adds up.
bool samePlace(const glm::mat4& kept, const glm::mat4& now) {
    return MatrixParts::samePlace(kept, now, Shadow::PLACE_TOLERANCE);
}

void setWrap(Texture* texture, GLint wrap) {
    glBindTexture(texture->target, texture->id);
    glTexParameteri(texture->target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(texture->target, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// The blur in one pass instead of two saves a pass, and with it a framebuffer
// switch (about 0.3 ms on llvmpipe whatever the size), and the texture between
// the passes; its moments are the two passes' to the bit.
Shadow::Shadow(Group* group, float fovy, float width, float height)
    : Projector(fovy, width / height),
      frameBuffer(static_cast<int>(width), static_cast<int>(height)),
      group(group),
      madeWidth(frameBuffer.width),
      madeHeight(frameBuffer.height) {
    depthShader = new Shader("frameBuffer/VarianceShadowMappingDepth");

    const int w = frameBuffer.width, h = frameBuffer.height;
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT0, momentsTexture(w, h, false));
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT1, momentsTexture(w, h, true));
    setWrap(frameBuffer.textures[0], GL_CLAMP_TO_EDGE);
    result = frameBuffer.textures[1];
    // Outside the map everything reads as far away: lit.
    setWrap(result, GL_CLAMP_TO_BORDER);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(result->target, GL_TEXTURE_BORDER_COLOR, white);

    blur = createScreenQuad("frameBuffer/VarianceShadowMappingGauss", frameBuffer.textures[0], nullptr);
}

Shadow::~Shadow() {
    deleteScreenQuad(blur);
    delete depthShader;
    for (Texture* texture : frameBuffer.textures) delete texture;
}

void Shadow::setQuality(const ShadowQuality& wanted) {
    ShadowQuality next = wanted;
    next.divisor = next.divisor < 1 ? 1 : next.divisor;
    next.mipLevels = next.mipLevels < 0 ? 0 : next.mipLevels;
    next.refreshFrames = next.refreshFrames < 1 ? 1 : next.refreshFrames;
    if (next == quality_) return;
    if (next.divisor != quality_.divisor) {
        const int w = madeWidth / next.divisor > 0 ? madeWidth / next.divisor : 1;
        const int h = madeHeight / next.divisor > 0 ? madeHeight / next.divisor : 1;
        frameBuffer.resize(w, h);
    }
    quality_ = next;
    view->selfChangingCasters = quality_.particles;
    invalidateMap();
}

void Shadow::updateView() {
    Projector::updateView();
    view->computeFrustumPlanes();
}

bool Shadow::castersChanged() {
    bool changed = view->viewProjection != renderedLightMatrix || view->culling != renderedCulling;
    renderedLightMatrix = view->viewProjection;
    renderedCulling = view->culling;
    size_t count = 0;
    if (group) compareCasters(*group, count, changed);
    if (count != casters.size()) {  // casters gone from the end
        changed = true;
        casters.resize(count);
    }
    return changed;
}

void Shadow::compareCasters(Group& from, size_t& count, bool& changed) {
    if (!from.castShadow) return;
    for (Group* child : from.children) compareCasters(*child, count, changed);
    for (Model* model : from.models) {
        if (!quality_.particles && model->changesOnItsOwn()) continue;  // not in the map
        const CasterState now{model, model->mesh, model->getWorldMatrix(), model->phase};
        if (model->changesOnItsOwn()) changed = true;
        if (count == casters.size()) {
            casters.push_back(now);
            changed = true;
        } else {
            CasterState& kept = casters[count];
            if (kept.model != now.model || kept.mesh != now.mesh || !samePlace(kept.world, now.world) ||
                kept.phase != now.phase) {
                kept = now;
                changed = true;
            }
        }
        ++count;
    }
}

bool Shadow::renderMap() {
    // Always compared, so the kept state is this frame's whether or not it renders.
    const bool changed = castersChanged() || changePending;
    ++framesSinceRender;
    const bool due = framesSinceRender >= quality_.refreshFrames;
    if (mapCurrent && (!changed || !due)) {
        changePending = changed;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        return false;
    }
    mapCurrent = true;
    changePending = false;
    framesSinceRender = 0;
    ++mapRenders;

    // The scene may be drawn off screen (SceneTarget): the map ends where it began.
    GLint outer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.framebuffer);
    glViewport(0, 0, frameBuffer.width, frameBuffer.height);
    // Only the raw moments are drawn now: the blur overwrites the result
    // whole, so clearing or writing it here is wasted fill.
    glDrawBuffers(1, &frameBuffer.drawBuffers[0]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthShader->program());
    group->renderDepth(*view, depthShader);

    // Screen quads need no depth test: without it they skip the depth reads
    // and writes, and the depth buffer needs no clear between the passes.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    // The quad writes every texel of the result, so it needs no clear.
    glDrawBuffers(1, &frameBuffer.drawBuffers[1]);
    blur->drawSelf(*view);
    if (depthTest) glEnable(GL_DEPTH_TEST);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
    glBindTexture(result->target, result->id);
    glTexParameteri(result->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Each mip level is a pass of its own to the GL (about 0.3 ms each on
    // llvmpipe): a quality with fewer levels makes fewer.
    glTexParameteri(result->target, GL_TEXTURE_MAX_LEVEL, quality_.mipLevels);
    glTexParameteri(result->target, GL_TEXTURE_MIN_FILTER,
                    quality_.mipLevels > 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (quality_.mipLevels > 0) glGenerateMipmap(result->target);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}
