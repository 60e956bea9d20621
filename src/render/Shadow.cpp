// Shadow: variance shadow map with a separable blur.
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

Shadow::Shadow(Group* group, float fovy, float width, float height)
    : Projector(fovy, width / height),
      frameBuffer(static_cast<int>(width), static_cast<int>(height)),
      group(group),
      horizontalOffset(1.0f / width, 0.0f),
      verticalOffset(0.0f, 1.0f / height),
      madeWidth(frameBuffer.width),
      madeHeight(frameBuffer.height) {
    depthShader = new Shader("frameBuffer/VarianceShadowMappingDepth");

    const int w = frameBuffer.width, h = frameBuffer.height;
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT0, momentsTexture(w, h, false));
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT1, momentsTexture(w, h, false));
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT2, momentsTexture(w, h, true));
    setWrap(frameBuffer.textures[0], GL_CLAMP_TO_EDGE);
    setWrap(frameBuffer.textures[1], GL_CLAMP_TO_EDGE);
    result = frameBuffer.textures[2];
    // Outside the map everything reads as far away: lit.
    setWrap(result, GL_CLAMP_TO_BORDER);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(result->target, GL_TEXTURE_BORDER_COLOR, white);

    horizontalBlur = createScreenQuad("frameBuffer/VarianceShadowMappingGaussHorizontal",
                                      frameBuffer.textures[0], &horizontalOffset);
    verticalBlur = createScreenQuad("frameBuffer/VarianceShadowMappingGaussVertical",
                                    frameBuffer.textures[1], &verticalOffset);
}

Shadow::~Shadow() {
    deleteScreenQuad(horizontalBlur);
    deleteScreenQuad(verticalBlur);
    delete depthShader;
    for (Texture* texture : frameBuffer.textures) delete texture;
}

void Shadow::setMapDivisor(int newDivisor) {
    newDivisor = newDivisor < 1 ? 1 : newDivisor;
    if (newDivisor == divisor) return;
    divisor = newDivisor;
    const int w = madeWidth / divisor > 0 ? madeWidth / divisor : 1;
    const int h = madeHeight / divisor > 0 ? madeHeight / divisor : 1;
    frameBuffer.resize(w, h);
    horizontalOffset = glm::vec2(1.0f / static_cast<float>(w), 0.0f);
    verticalOffset = glm::vec2(0.0f, 1.0f / static_cast<float>(h));
    invalidateMap();
}

void Shadow::updateView() {
    Projector::updateView();
    view->computeFrustumPlanes();
}

void Shadow::blurInto(int attachment, Model* quad) {
    // The quad writes every texel of the attachment, so it needs no clear.
    glDrawBuffers(1, &frameBuffer.drawBuffers[attachment]);
    quad->drawSelf(*view);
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
    const bool changed = castersChanged();
    if (mapCurrent && !changed) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        return false;
    }
    mapCurrent = true;
    ++mapRenders;

    // The scene may be drawn off screen (SceneTarget): the map ends where it began.
    GLint outer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.framebuffer);
    glViewport(0, 0, frameBuffer.width, frameBuffer.height);
    // Only the raw moments are drawn now: the blurs overwrite the other two
    // attachments whole, so clearing or writing them here is wasted fill.
    glDrawBuffers(1, &frameBuffer.drawBuffers[0]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthShader->program());
    group->renderDepth(*view, depthShader);

    // Screen quads need no depth test: without it they skip the depth reads
    // and writes, and the depth buffer needs no clear between the passes.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    blurInto(1, horizontalBlur);
    blurInto(2, verticalBlur);
    if (depthTest) glEnable(GL_DEPTH_TEST);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
    glBindTexture(result->target, result->id);
    glTexParameteri(result->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(result->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(result->target);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}
