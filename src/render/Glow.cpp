// Glow: off-screen glow colours, separable blur at a fraction of the screen
// size, additive composite.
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

namespace {

int log2Of(int scale) {
    int level = 0;
    while ((1 << (level + 1)) <= scale) ++level;
    return level;
}

int divideRoundingUp(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

Glow::Glow(const std::vector<Group*>* groups, View* view, int width, int height, int scale)
    : FrameBuffer(width, height, KeepDefaultBuffers{}),
      groups(groups),
      view(view),
      blurTarget(divideRoundingUp(width, scale), divideRoundingUp(height, scale)),
      scale(scale),
      texelOffset(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)),
      flatBlurLevel(static_cast<float>(FULL_SIZE_BLUR_LEVEL)),
      targetBlurLevel(static_cast<float>(std::max(FULL_SIZE_BLUR_LEVEL - log2Of(scale), 0))),
      targetPixelLevel(static_cast<float>(log2Of(scale))) {
    createGLObjects();
    glowShader = new Shader("frameBuffer/Glow");
    glowSamplerLocation = glowShader->uniformLocation("glowSampler");

    addTexture(GL_COLOR_ATTACHMENT0, nullptr);
    blurTarget.addTexture(GL_COLOR_ATTACHMENT0, nullptr);
    blurTarget.addTexture(GL_COLOR_ATTACHMENT1, nullptr);
    flat = textures[0];
    result = blurTarget.textures[1];
    // The blurs read level 0 and their blur level only; coarser ones are never
    // built. The result is read at level 0 alone.
    const std::pair<Texture*, float> lastLevels[] = {
        {flat, flatBlurLevel}, {blurTarget.textures[0], targetBlurLevel}, {result, 0.0f}};
    for (const auto& [texture, lastLevel] : lastLevels) {
        glBindTexture(texture->target, texture->id);
        glTexParameteri(texture->target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(texture->target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Screen-aligned quads gain nothing from anisotropic filtering, and a
        // software rasteriser pays for it on every tap of the blur.
        if (texture->anisotropy > 1.0f) {
            texture->anisotropy = 1.0f;
            glTexParameterf(texture->target, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
        }
        glTexParameteri(texture->target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(lastLevel));
    }
    glBindTexture(result->target, result->id);
    glTexParameteri(result->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(result->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    horizontalBlur = createScreenQuad("screen/gaussHorizontal", flat, &texelOffset);
    bindIfPresent(horizontalBlur, "blurLevel", &flatBlurLevel);
    bindIfPresent(horizontalBlur, "coreLevel", &targetPixelLevel);
    verticalBlur = createScreenQuad("screen/gaussVertical", blurTarget.textures[0], &texelOffset);
    verticalBlur->addTexture(flat, "flatSampler");
    bindIfPresent(verticalBlur, "blurLevel", &targetBlurLevel);
    bindIfPresent(verticalBlur, "flatBlurLevel", &flatBlurLevel);
    composite = createScreenQuad("screen/glowComposite", result, nullptr);
    composite->addTexture(flat, "flatSampler");
}

Glow::~Glow() {
    for (Model* quad : {horizontalBlur, verticalBlur, composite}) deleteScreenQuad(quad);
    delete glowShader;
    for (Texture* texture : textures) delete texture;
    for (Texture* texture : blurTarget.textures) delete texture;
}

void Glow::bindIfPresent(Model* quad, const char* name, const float* value) {
    const GLint location = quad->ownShader->uniformLocation(name);
    if (location >= 0) quad->binding.bind(location, value);
}

void Glow::regenerateMipmaps(Texture* texture) {
    glBindTexture(texture->target, texture->id);
    glTexParameteri(texture->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(texture->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(texture->target);
}

void Glow::sortModels(const Group& group, Texture* glowTexture) {
    // A styled group glows with its own glow texture, or not at all; an
    // unstyled one with the texture in force above it.
    if (group.style) {
        auto found = group.style->textures.find(glowSamplerName);
        glowTexture = found != group.style->textures.end() ? found->second : nullptr;
    }
    for (const Group* child : group.children) sortModels(*child, glowTexture);
    for (Model* model : group.models) {
        if (glowTexture) glowingModels.emplace_back(model, glowTexture);
        else hidingModels.push_back(model);
    }
}

bool Glow::addBounds(Model& model, glm::vec4& bounds) const {
    if (!model.mesh) return false;  // a particle system: no extent to go by
    if (!model.inFrustum(*view)) return true;  // the flat pass skips it too
    const glm::mat4 world = model.getWorldMatrix();
    const float largestScale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                         glm::length(glm::vec3(world[2]))});
    const float radius = model.mesh->radius * largestScale;
    const glm::vec3 centre(world[3]);
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    // The corners of the cube around the bounding sphere, on screen.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset((corner & 1) ? radius : -radius, (corner & 2) ? radius : -radius,
                               (corner & 4) ? radius : -radius);
        const glm::vec4 clip = view->viewProjection * glm::vec4(centre + offset, 1.0f);
        if (clip.w <= 1e-4f) return false;
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
        bounds = glm::vec4(glm::min(glm::vec2(bounds), pixel), glm::max(glm::vec2(bounds.z, bounds.w), pixel));
    }
    return true;
}

glm::ivec4 Glow::glowingArea() {
    const glm::ivec4 whole(0, 0, width, height);
    glowingModels.clear();
    hidingModels.clear();
    if (groups)
        for (const Group* group : *groups) sortModels(*group, nullptr);

    glm::vec4 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const auto& [model, texture] : glowingModels)
        if (!addBounds(*model, bounds)) {
            glowingBounds = whole;
            return whole;
        }
    glowingBounds = glm::ivec4(0);
    if (bounds.x > bounds.z) return glm::ivec4(0);  // nothing glows
    const int x0 = static_cast<int>(std::floor(bounds.x)), y0 = static_cast<int>(std::floor(bounds.y));
    const int x1 = static_cast<int>(std::ceil(bounds.z)), y1 = static_cast<int>(std::ceil(bounds.w));
    const int areaX0 = std::max(0, x0 - BLUR_REACH), areaY0 = std::max(0, y0 - BLUR_REACH);
    const int areaX1 = std::min(width, x1 + BLUR_REACH), areaY1 = std::min(height, y1 + BLUR_REACH);
    if (areaX0 >= areaX1 || areaY0 >= areaY1) return glm::ivec4(0);  // glowing models all off screen
    glowingBounds = glm::ivec4(x0, y0, x1 - x0, y1 - y0);
    return glm::ivec4(areaX0, areaY0, areaX1 - areaX0, areaY1 - areaY0);
}

glm::ivec4 Glow::toTarget(const glm::ivec4& screen) const {
    const int x0 = std::max(0, screen.x / scale), y0 = std::max(0, screen.y / scale);
    const int x1 = std::min(blurTarget.width, divideRoundingUp(screen.x + screen.z, scale));
    const int y1 = std::min(blurTarget.height, divideRoundingUp(screen.y + screen.w, scale));
    return glm::ivec4(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void Glow::drawFlat(const glm::ivec4& area) {
    // Only pixels inside the glowing models' extent can get a colour: nothing
    // else needs its depth.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.z, area.w);
    glUseProgram(glowShader->program());
    glUniform1i(glowSamplerLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Models that do not glow hide what lies behind them: depth alone.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (Model* model : hidingModels) model->drawDepth(*view, glowShader);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colours replace what is there (blending them with one and zero would
    // do the same at a cost).
    glDisable(GL_BLEND);
    const Texture* bound = nullptr;
    for (const auto& [model, texture] : glowingModels) {
        if (texture != bound) {
            glBindTexture(texture->target, texture->id);
            bound = texture;
        }
        model->drawDepth(*view, glowShader);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Glow::blurInto(int attachment, Model* quad, const glm::ivec4& area) {
    glBindFramebuffer(GL_FRAMEBUFFER, blurTarget.framebuffer);
    glDrawBuffers(1, &blurTarget.drawBuffers[attachment]);
    if (area == glm::ivec4(0, 0, blurTarget.width, blurTarget.height)) {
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
    glDrawBuffers(1, &drawBuffers[0]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    lastArea = glowingArea();
    if (lastArea.z <= 0 || lastArea.w <= 0) {
        // Nothing glows: the composite is skipped, and the flat pass and the
        // blurs would only write black. The result is cleared once, so that no
        // earlier glow stays in it.
        if (!resultBlack) {
            glBindFramebuffer(GL_FRAMEBUFFER, blurTarget.framebuffer);
            glDrawBuffers(1, &blurTarget.drawBuffers[1]);
            glClear(GL_COLOR_BUFFER_BIT);
            resultBlack = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_BLEND);
        return;
    }
    drawFlat(glowingBounds);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The blur quads replace whole attachments: blending onto a cleared target
    // and depth testing would only cost fill.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    const glm::ivec4 area = toTarget(lastArea);
    glViewport(0, 0, blurTarget.width, blurTarget.height);
    regenerateMipmaps(flat);
    blurInto(0, horizontalBlur, area);
    regenerateMipmaps(blurTarget.textures[0]);
    blurInto(1, verticalBlur, area);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    resultBlack = false;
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
