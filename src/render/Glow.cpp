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
#include "scene/MatrixParts.h"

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

Glow::Glow(const std::vector<std::unique_ptr<Group>>* groups, View* view, int width, int height, int scale,
           bool onePass)
    : FrameBuffer(width, height, KeepDefaultBuffers{}),
      groups(groups),
      view(view),
      blurTarget(divideRoundingUp(width, scale), divideRoundingUp(height, scale)),
      scale(scale),
      onePass(onePass),
      texelOffset(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)),
      flatBlurLevel(static_cast<float>(FULL_SIZE_BLUR_LEVEL)),
      targetBlurLevel(static_cast<float>(std::max(FULL_SIZE_BLUR_LEVEL - log2Of(scale), 0))),
      targetPixelLevel(static_cast<float>(log2Of(scale))),
      tileColumns(divideRoundingUp(width, TILE)),
      tileRows(divideRoundingUp(height, TILE)),
      glowingTiles(static_cast<size_t>(tileColumns * tileRows)) {
    // At most one rectangle per tile: collecting them never allocates.
    glowingRects.reserve(glowingTiles.size());
    createGLObjects();
    glGenFramebuffers(2, mipmapFramebuffers);
    glowShader = new Shader("frameBuffer/Glow");
    glowSamplerLocation = glowShader->uniformLocation("glowSampler");

    addTexture(GL_COLOR_ATTACHMENT0, nullptr);
    // In one pass the composite blurs: the blur target holds nothing.
    if (!onePass) {
        blurTarget.addTexture(GL_COLOR_ATTACHMENT0, nullptr);
        blurTarget.addTexture(GL_COLOR_ATTACHMENT1, nullptr);
        result = blurTarget.textures.back();
    }
    flat = textures[0];
    if (onePass) {
        // The wide level's size, as GL sizes mip levels.
        wideTarget = std::make_unique<FrameBuffer>(std::max(width >> FULL_SIZE_BLUR_LEVEL, 1),
                                                   std::max(height >> FULL_SIZE_BLUR_LEVEL, 1));
        wideTarget->addTexture(GL_COLOR_ATTACHMENT0, nullptr);
        wide = wideTarget->textures[0];
        glBindFramebuffer(GL_FRAMEBUFFER, wideTarget->framebuffer);
        glDrawBuffers(1, &wideTarget->drawBuffers[0]);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The blurs read level 0 and their blur level only; coarser ones are never
    // built. The result (in one pass the flat colours and wide) is read at
    // level 0 alone.
    std::pair<Texture*, float> lastLevels[] = {
        {flat, onePass ? 0.0f : flatBlurLevel}, {result, 0.0f}, {nullptr, targetBlurLevel}, {wide, 0.0f}};
    if (!onePass) lastLevels[2].first = blurTarget.textures[0];
    for (const auto& [texture, lastLevel] : lastLevels) {
        if (!texture) continue;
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
    for (Texture* texture : {result, onePass ? flat : nullptr, wide}) {
        if (!texture) continue;
        glBindTexture(texture->target, texture->id);
        glTexParameteri(texture->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(texture->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    if (onePass) {
        wideAverage = createScreenQuad("screen/glowWide", flat, &texelOffset);
        composite = createScreenQuad("screen/glowCompositeOnePass", wide, &texelOffset);
    } else {
        horizontalBlur = createScreenQuad("screen/gaussHorizontal", flat, &texelOffset);
        bindIfPresent(horizontalBlur, "blurLevel", &flatBlurLevel);
        bindIfPresent(horizontalBlur, "coreLevel", &targetPixelLevel);
        verticalBlur = createScreenQuad("screen/gaussVertical", blurTarget.textures[0], &texelOffset);
        verticalBlur->addTexture(flat, "flatSampler");
        bindIfPresent(verticalBlur, "blurLevel", &targetBlurLevel);
        bindIfPresent(verticalBlur, "flatBlurLevel", &flatBlurLevel);
        composite = createScreenQuad("screen/glowComposite", result, nullptr);
    }
    composite->addTexture(flat, "flatSampler");
}

Glow::~Glow() {
    for (Model* quad : {horizontalBlur, verticalBlur, wideAverage, composite})
        if (quad) deleteScreenQuad(quad);
    delete glowShader;
    glDeleteFramebuffers(2, mipmapFramebuffers);
    for (Texture* texture : textures) delete texture;
    for (Texture* texture : blurTarget.textures) delete texture;
    delete wide;
}

void Glow::testSceneDepth(GLuint sceneDepthBuffer) {
    // Attached again even under the same name: a scene target made anew may
    // get its old renderbuffer's name for another renderbuffer.
    sceneDepth = sceneDepthBuffer;
    resultCurrent = false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth ? sceneDepth : depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void Glow::bindIfPresent(Model* quad, const char* name, const float* value) {
    const GLint location = quad->ownShader->uniformLocation(name);
    if (location >= 0) quad->binding.bind(location, value);
}

void Glow::regenerateMipmaps(Texture* texture, int pixelScale, int lastLevel) {
    glBindTexture(texture->target, texture->id);
    glTexParameteri(texture->target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(texture->target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    const int align = 1 << lastLevel;
    if (rectsCoverScreen() || texture->width % align != 0 || texture->height % align != 0) {
        glGenerateMipmap(texture->target);
        return;
    }
    // One region around all the rectangles: a blit per rectangle and level
    // costs more in set-up than the pixels it saves.
    const glm::ivec4 area = pixelScale == 1 ? lastArea : toTarget(lastArea);
    const int margin = divideRoundingUp(MIPMAP_MARGIN, pixelScale);
    // Whole last-level texels, so every level halves the region exactly.
    const int x0 = std::max(0, (area.x - margin) / align * align);
    const int y0 = std::max(0, (area.y - margin) / align * align);
    const int x1 = std::min(texture->width, divideRoundingUp(area.x + area.z + margin, align) * align);
    const int y1 = std::min(texture->height, divideRoundingUp(area.y + area.w + margin, align) * align);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mipmapFramebuffers[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mipmapFramebuffers[1]);
    for (int level = 0; level < lastLevel; ++level) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture->target, texture->id, level);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture->target, texture->id, level + 1);
        glBlitFramebuffer(x0 >> level, y0 >> level, x1 >> level, y1 >> level, x0 >> (level + 1), y0 >> (level + 1),
                          x1 >> (level + 1), y1 >> (level + 1), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, outerFramebuffer);
}

void Glow::averageWide() {
    const int texel = 1 << FULL_SIZE_BLUR_LEVEL;
    glm::ivec4 region(0, 0, wide->width, wide->height);
    // Where a wide texel is not 8 x 8 flat texels, the whole texture.
    if (!rectsCoverScreen() && width % texel == 0 && height % texel == 0) {
        const int x0 = std::max(0, (lastArea.x - MIPMAP_MARGIN) / texel);
        const int y0 = std::max(0, (lastArea.y - MIPMAP_MARGIN) / texel);
        const int x1 = std::min(wide->width, divideRoundingUp(lastArea.x + lastArea.z + MIPMAP_MARGIN, texel));
        const int y1 = std::min(wide->height, divideRoundingUp(lastArea.y + lastArea.w + MIPMAP_MARGIN, texel));
        region = glm::ivec4(x0, y0, x1 - x0, y1 - y0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, wideTarget->framebuffer);
    glViewport(0, 0, wide->width, wide->height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x, region.y, region.z, region.w);
    wideAverage->drawPlain();
    glDisable(GL_SCISSOR_TEST);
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
    const glm::mat4 toClip = view->viewProjection * model.getWorldMatrix();
    const glm::vec3& low = model.mesh->lowest;
    const glm::vec3& high = model.mesh->highest;
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    // The mesh's box, cut by the near plane as the rasteriser cuts the model:
    // its corners in front of the plane and the points where its edges cross
    // it. A model reaching behind the eye (the gun) keeps a bounded extent.
    glm::vec4 corners[8];
    float nearSide[8];  // >= 0 in front of the near plane
    bool anyInFront = false;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                              (corner & 4) ? high.z : low.z);
        corners[corner] = toClip * glm::vec4(local, 1.0f);
        nearSide[corner] = corners[corner].z + corners[corner].w;
        anyInFront |= nearSide[corner] >= 0.0f;
    }
    if (!anyInFront) return true;  // wholly behind the near plane: nothing drawn
    auto add = [&](const glm::vec4& clip) {
        if (clip.w <= 1e-4f) return false;  // a projection without a near plane in front of the eye
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
        bounds = glm::vec4(glm::min(glm::vec2(bounds), pixel), glm::max(glm::vec2(bounds.z, bounds.w), pixel));
        return true;
    };
    for (int corner = 0; corner < 8; ++corner) {
        if (nearSide[corner] >= 0.0f && !add(corners[corner])) return false;
        // The edges to the corners that differ in one axis, each once.
        for (int axis = 1; axis < 8; axis <<= 1) {
            const int other = corner | axis;
            if (other == corner || (nearSide[corner] >= 0.0f) == (nearSide[other] >= 0.0f)) continue;
            const float t = nearSide[corner] / (nearSide[corner] - nearSide[other]);
            if (!add(corners[corner] + (corners[other] - corners[corner]) * t)) return false;
        }
    }
    return true;
}

glm::ivec4 Glow::reachOf(const glm::vec4& bounds) const {
    return glm::ivec4(std::max(0, static_cast<int>(std::floor(bounds.x)) - BLUR_REACH),
                      std::max(0, static_cast<int>(std::floor(bounds.y)) - BLUR_REACH),
                      std::min(width, static_cast<int>(std::ceil(bounds.z)) + BLUR_REACH),
                      std::min(height, static_cast<int>(std::ceil(bounds.w)) + BLUR_REACH));
}

void Glow::markTiles(const glm::vec4& bounds) {
    const glm::ivec4 reach = reachOf(bounds);
    const int x0 = reach.x, y0 = reach.y, x1 = reach.z, y1 = reach.w;
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0 / TILE; row <= (y1 - 1) / TILE; ++row)
        std::fill_n(glowingTiles.begin() + row * tileColumns + x0 / TILE, (x1 - 1) / TILE - x0 / TILE + 1, 1);
}

void Glow::collectRects(const glm::ivec4& area) {
    // Runs of marked tiles along each row; a run that repeats the one of the
    // rows above (an open rectangle ending there) extends that rectangle.
    glowingRects.clear();
    for (int row = 0; row < tileRows; ++row) {
        const unsigned char* tiles = &glowingTiles[static_cast<size_t>(row * tileColumns)];
        for (int column = 0; column < tileColumns;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < tileColumns && tiles[column]) ++column;
            // Tile corners (x0, y0, x1, y1) while collecting.
            const glm::ivec4 run(first * TILE, row * TILE, column * TILE, (row + 1) * TILE);
            auto above = std::find_if(glowingRects.begin(), glowingRects.end(), [&](const glm::ivec4& rect) {
                return rect.x == run.x && rect.z == run.z && rect.w == run.y;
            });
            if (above != glowingRects.end()) above->w = run.w;
            else glowingRects.push_back(run);
        }
    }
    for (glm::ivec4& rect : glowingRects) {
        const int x0 = std::max(rect.x, area.x), y0 = std::max(rect.y, area.y);
        const int x1 = std::min(rect.z, area.x + area.z), y1 = std::min(rect.w, area.y + area.w);
        rect = glm::ivec4(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    }
}

void Glow::sortAllModels() {
    glowingModels.clear();
    hidingModels.clear();
    if (groups)
        for (const std::unique_ptr<Group>& group : *groups) sortModels(*group, nullptr);
}

glm::ivec4 Glow::glowingArea() {
    sortAllModels();
    return measureArea();
}

bool Glow::drawnChanged() {
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    if (!MatrixParts::samePlace(drawnViewProjection, view->viewProjection, PLACE_TOLERANCE) ||
        view->culling != drawnCulling || polygonMode[0] != drawnPolygonMode ||
        glIsEnabled(GL_CULL_FACE) != drawnCullFace || Texture::filteringChanges != drawnFilteringChanges ||
        hidingModels.size() + glowingModels.size() != drawn.size())
        return true;
    // In the flat pass's order: the hiding models, then the glowing ones.
    const DrawnModel* kept = drawn.data();
    auto differs = [&](Model* model, const Texture* glowTexture) {
        const DrawnModel& was = *kept++;
        if (model->changesOnItsOwn()) return true;
        if (was.model != model || was.mesh != model->mesh || was.glowTexture != glowTexture) return true;
        if (MatrixParts::samePlace(was.world, model->getWorldMatrix(), PLACE_TOLERANCE)) return false;
        // A hiding model moved: a change where it hides glow, before or after.
        return glowTexture || hiderReachesGlow(was, *model);
    };
    for (Model* model : hidingModels)
        if (differs(model, nullptr)) return true;
    for (const auto& [model, texture] : glowingModels)
        if (differs(model, texture)) return true;
    return false;
}

void Glow::keepDrawn() {
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    drawnViewProjection = view->viewProjection;
    drawnCulling = view->culling;
    drawnPolygonMode = polygonMode[0];
    drawnCullFace = glIsEnabled(GL_CULL_FACE);
    drawnFilteringChanges = Texture::filteringChanges;
    drawn.clear();
    for (Model* model : hidingModels) {
        glm::vec4 screen(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        const bool bounded = addBounds(*model, screen);
        drawn.push_back({model, model->mesh, nullptr, model->getWorldMatrix(), screen, bounded});
    }
    for (const auto& [model, texture] : glowingModels)
        drawn.push_back({model, model->mesh, texture, model->getWorldMatrix(), glm::vec4(0.0f), false});
}

bool Glow::hiderReachesGlow(const DrawnModel& kept, Model& model) const {
    if (glowingExtents.empty()) return false;  // nothing glows: nothing to hide
    glm::vec4 now(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    if (!kept.bounded || !addBounds(model, now)) return true;
    // It hides only where a glowing model draws: within one's extent, with a
    // pixel's margin beyond the boxes' corners for the rasteriser's rounding.
    auto meets = [&](const glm::vec4& extent) {
        if (extent.x > extent.z) return false;  // off screen
        for (const glm::vec4& glowing : glowingExtents)
            if (extent.x < glowing.z + 1.0f && glowing.x - 1.0f < extent.z && extent.y < glowing.w + 1.0f &&
                glowing.y - 1.0f < extent.w)
                return true;
        return false;
    };
    return meets(kept.screen) || meets(now);
}

glm::ivec4 Glow::measureArea() {
    const glm::ivec4 whole(0, 0, width, height);
    glowingRects.clear();
    glowingExtents.clear();
    std::fill(glowingTiles.begin(), glowingTiles.end(), 0);
    glm::vec4 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const auto& [model, texture] : glowingModels) {
        glm::vec4 modelBounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        if (!addBounds(*model, modelBounds)) {
            glowingBounds = whole;
            glowingRects.push_back(whole);
            glowingExtents.assign(1, glm::vec4(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
            return whole;
        }
        if (modelBounds.x > modelBounds.z) continue;  // outside the view
        glowingExtents.push_back(modelBounds);
        bounds = glm::vec4(glm::min(glm::vec2(bounds), glm::vec2(modelBounds)),
                           glm::max(glm::vec2(bounds.z, bounds.w), glm::vec2(modelBounds.z, modelBounds.w)));
        markTiles(modelBounds);
    }
    glowingBounds = glm::ivec4(0);
    if (bounds.x > bounds.z) return glm::ivec4(0);  // nothing glows
    const int x0 = static_cast<int>(std::floor(bounds.x)), y0 = static_cast<int>(std::floor(bounds.y));
    const int x1 = static_cast<int>(std::ceil(bounds.z)), y1 = static_cast<int>(std::ceil(bounds.w));
    const glm::ivec4 reach = reachOf(bounds);
    const int areaX0 = reach.x, areaY0 = reach.y, areaX1 = reach.z, areaY1 = reach.w;
    if (areaX0 >= areaX1 || areaY0 >= areaY1) return glm::ivec4(0);  // glowing models all off screen
    glowingBounds = glm::ivec4(x0, y0, x1 - x0, y1 - y0);
    const glm::ivec4 area(areaX0, areaY0, areaX1 - areaX0, areaY1 - areaY0);
    collectRects(area);
    return area;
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
    GLint depthFunction = GL_LESS;
    if (sceneDepth) {
        // The scene's depth already holds every model, the glowing ones at
        // their own depth: equal passes, and the scene's depth is kept.
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    } else {
        // Models that do not glow hide what lies behind them: depth alone.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (Model* model : hidingModels) model->drawDepth(*view, glowShader);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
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
    if (sceneDepth) {
        glDepthMask(GL_TRUE);
        glDepthFunc(static_cast<GLenum>(depthFunction));
    }
    glDisable(GL_SCISSOR_TEST);
}

bool Glow::rectsCoverScreen() const {
    return glowingRects.size() == 1 && glowingRects[0] == glm::ivec4(0, 0, width, height);
}

void Glow::drawOverRects(Model* quad, int rectScale) {
    glEnable(GL_SCISSOR_TEST);
    for (const glm::ivec4& rect : glowingRects) {
        const glm::ivec4 drawn = rectScale == 1 ? rect : toTarget(rect);
        if (drawn.z <= 0 || drawn.w <= 0) continue;
        glScissor(drawn.x, drawn.y, drawn.z, drawn.w);
        quad->drawPlain();
    }
    glDisable(GL_SCISSOR_TEST);
}

void Glow::blurInto(int attachment, Model* quad) {
    glBindFramebuffer(GL_FRAMEBUFFER, blurTarget.framebuffer);
    glDrawBuffers(1, &blurTarget.drawBuffers[attachment]);
    if (rectsCoverScreen()) {
        // The quad writes every pixel of the attachment, so it needs no clear.
        quad->drawPlain();
    } else {
        // Beyond the rectangles the blur would only write black: clearing is cheaper.
        glClear(GL_COLOR_BUFFER_BIT);
        drawOverRects(quad, scale);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, outerFramebuffer);
}

bool Glow::render() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    sortAllModels();
    if (resultCurrent && !drawnChanged()) {
        glDisable(GL_BLEND);
        return false;
    }
    keepDrawn();
    resultCurrent = true;
    ++renders;

    // The scene may be drawn off screen (SceneTarget): the passes end where they began.
    GLint outer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
    outerFramebuffer = static_cast<GLuint>(outer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDrawBuffers(1, &drawBuffers[0]);
    // The scene's depth is the scene's: only the glow's own is cleared.
    glClear(sceneDepth ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    lastArea = measureArea();
    if (lastArea.z <= 0 || lastArea.w <= 0) {
        // Nothing glows: the composite is skipped, and the flat pass and the
        // blurs would only write black. The result is cleared once, so that no
        // earlier glow stays in it.
        if (!resultBlack && result) {
            glBindFramebuffer(GL_FRAMEBUFFER, blurTarget.framebuffer);
            glDrawBuffers(1, &blurTarget.drawBuffers.back());
            glClear(GL_COLOR_BUFFER_BIT);
            resultBlack = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, outerFramebuffer);
        glDisable(GL_BLEND);
        return true;
    }
    drawFlat(glowingBounds);
    glBindFramebuffer(GL_FRAMEBUFFER, outerFramebuffer);

    // The blur quads replace whole attachments: blending onto a cleared target
    // and depth testing would only cost fill.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    if (onePass) {
        // The composite blurs, over the scene itself: a pass and a framebuffer fewer.
        averageWide();
        glBindFramebuffer(GL_FRAMEBUFFER, outerFramebuffer);
    } else {
        glViewport(0, 0, blurTarget.width, blurTarget.height);
        regenerateMipmaps(flat, 1, FULL_SIZE_BLUR_LEVEL);
        blurInto(0, horizontalBlur);
        regenerateMipmaps(blurTarget.textures[0], scale, static_cast<int>(targetBlurLevel));
        blurInto(1, verticalBlur);
    }
    if (depthTest) glEnable(GL_DEPTH_TEST);
    resultBlack = false;
    return true;
}

void Glow::drawComposite() {
    if (lastArea.z <= 0 || lastArea.w <= 0) return;
    if (rectsCoverScreen()) {
        composite->drawPlain();
        return;
    }
    drawOverRects(composite, 1);
}
