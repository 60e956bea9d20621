// View: camera matrices, frustum planes and the transparent pass.
#include "render/View.h"

#include "render/Group.h"
#include "render/LightUpload.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "scene/Camera.h"
#include "render/Light.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

// Prepares one camera's matrices and lights for a frame, then collects transparent models while
// groups render and draws them sorted by distance. A frame starts with update, which empties the
// queue; computeFrustumPlanes has to follow it because it reads the new viewProjection. Queued
// entries refer to shared state records by index, so the queue and the records are filled and
// cleared together.
View::View(Camera* camera_, const glm::mat4& projection_, float width_, float height_)
    : width(width_), height(height_), aspect(width_ / height_),
      ambientGlobal(0.125f, 0.1181375f, 0.1098f), camera(camera_), projection(projection_) {
    // Scales first, then shifts: with a width of 800, pixel 400 becomes 400 * 2 / 800 - 1 = 0, the
    // centre. The zero z scale flattens all depths to 0.
    screenMatrix = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, -1.0f, 0.0f)),
                              glm::vec3(2.0f / width, 2.0f / height, 0.0f));
}

// Width and height stay 0 and screenMatrix stays the identity, so this view has no pixel mapping.
View::View(Camera* camera_, const glm::mat4& projection_, float aspect_)
    : aspect(aspect_), camera(camera_), projection(projection_) {}

// The view matrix comes first because the light block is filled with it.
void View::update(float frameTime) {
    viewMatrix = camera->getViewMatrix();
    viewProjection = projection * viewMatrix;
    deltaTime = frameTime;
    time += frameTime;
    camera->updateWorldMatrix();
    cameraPosition = glm::vec3(camera->getWorldMatrix()[3]);
    transparentQueue.clear();
    transparentStates.clear();
    ambientSum = glm::vec3(0.0f);
    lightBlock.fill(lights, viewMatrix);
    for (const Light* light : lights) ambientSum += light->ambient;
    lightCount = lightBlock.lightCount;
}

// A point is inside when -w <= x <= w in clip space, and likewise for y and z, so each plane is
// the last row plus or minus another and faces inward. With an identity matrix the left plane is
// (1, 0, 0, 1), that is x + 1 >= 0. With culling off the planes keep their earlier values.
void View::computeFrustumPlanes() {
    if (!culling) return;
    const glm::mat4& m = viewProjection;
    auto row = [&m](int k) { return glm::vec4(m[0][k], m[1][k], m[2][k], m[3][k]); };
    glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    frustumPlanes[0] = r3 + r0;
    frustumPlanes[1] = r3 - r0;
    frustumPlanes[2] = r3 + r1;
    frustumPlanes[3] = r3 - r1;
    frustumPlanes[4] = r3 + r2;
    frustumPlanes[5] = r3 - r2;
    // Dividing by the normal's length makes a plane's dot product with a point a true distance.
    for (glm::vec4& plane : frustumPlanes) plane /= glm::length(glm::vec3(plane));
}

void View::queueTransparent(float key, Model* model, Shader* shader, Style* style, Texture* shadowMap,
                            const Group* lights) {
    // Only the newest record is compared, so states A, B, A make three records, while a run of
    // models from one group shares one.
    const bool sameState = !transparentStates.empty() && transparentStates.back().shadowMap == shadowMap &&
                           transparentStates.back().lights == lights &&
                           transparentStates.back().shadowMatrix == shadowMatrix &&
                           transparentStates.back().projectorMatrix == projectorMatrix;
    if (!sameState)
        transparentStates.push_back(
            {shadowMatrix, projectorMatrix, shadowMap, lights, projectorMatrix != glm::mat4(0.0f)});
    transparentQueue.push_back({key, static_cast<unsigned>(transparentQueue.size()), model, shader, style,
                                static_cast<unsigned>(transparentStates.size() - 1)});
}

void View::drawTransparent() {
    // Keys 4, 9, 4 are drawn as the second, third and first entry. The unique order makes the
    // result fixed although std::sort is not stable.
    std::sort(transparentQueue.begin(), transparentQueue.end(),
              [](const TransparentEntry& a, const TransparentEntry& b) {
                  return a.key != b.key ? a.key > b.key : a.order > b.order;
              });
    const glm::mat4 ownShadowMatrix = shadowMatrix;
    const glm::mat4 ownProjectorMatrix = projectorMatrix;
    const TransparentEntry* previous = nullptr;
    for (const TransparentEntry& entry : transparentQueue) {
        const bool changed = !previous || previous->shader != entry.shader || previous->style != entry.style ||
                             previous->state != entry.state;
        // Set before the skip, so an entry without a shader makes the next one with a shader bind
        // its state afresh.
        previous = &entry;
        if (!entry.shader) continue;
        const TransparentState& state = transparentStates[entry.state];
        if (changed) {
            glUseProgram(entry.shader->program());
            if (state.projected) {
                // Black unless the style binds a slide, as in the group's own pass.
                glActiveTexture(GL_TEXTURE1);
                // Has to come before the style, which may bind its own texture on this unit.
                glBindTexture(GL_TEXTURE_2D, 0);
                glActiveTexture(GL_TEXTURE0);
                entry.shader->setUniform("projectedTextureSampler", 1);
            }
            if (entry.style) entry.style->use(entry.shader);
            if (!dissolve) entry.shader->setUniform("dissolved", 1.0f);
            // Bound after the style so that the shadow map is what remains on unit 0.
            if (state.shadowMap) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(state.shadowMap->target, state.shadowMap->id);
                entry.shader->setUniform("shadowMapSampler", 0);
            }
            if (state.lights) state.lights->uploadLights(*entry.shader);
        }
        // The model reads its matrices through this view, so they are put in place before its
        // draw.
        shadowMatrix = state.shadowMatrix;
        projectorMatrix = state.projectorMatrix;
        entry.model->draw(*this, entry.shader);
    }
    shadowMatrix = ownShadowMatrix;
    projectorMatrix = ownProjectorMatrix;
}

// The leading :: picks the free function; inside the class the plain name finds this member.
void View::uploadLightArrays(const Shader& shader) const { ::uploadLightArrays(shader, lightBlock); }
