// LitScreen: the level's lit shading over the whole window, once per pixel.
#include "LitScreen.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

#include "level/Level.h"
#include "render/Group.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Shadow.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"

namespace {

struct Found {
    const Group* group = nullptr;
    Style* style = nullptr;
    const Group* lights = nullptr;
};

// Depth first, with the style and lights in force as the group render finds them.
bool findMainLitGroup(const Group& group, Style* inheritedStyle, const Group* inheritedLights, Found& found) {
    Style* style = group.style ? group.style : inheritedStyle;
    const Group* lights = group.lights.empty() ? inheritedLights : &group;
    if (group.shadow && lights && style && style->shader) {
        found = {&group, style, lights};
        return true;
    }
    for (const Group* child : group.children)
        if (findMainLitGroup(*child, style, lights, found)) return true;
    return false;
}

// A quad over (-1, -1)..(1, 1) facing +z, its texture coordinates in the
// units of its placement's scale (metres), as the level's surfaces are.
std::shared_ptr<Mesh> facingQuad(float halfWidth, float halfHeight) {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 corners[6] = {{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    for (const glm::vec3& corner : corners) {
        mesh->positions.push_back(corner);
        mesh->texCoords.emplace_back((corner.x + 1.0f) * halfWidth, (corner.y + 1.0f) * halfHeight);
        mesh->normals.emplace_back(0.0f, 0.0f, 1.0f);
    }
    mesh->upload();
    return mesh;
}

}  // namespace

LitScreen::LitScreen(const Level& level) {
    Found found;
    for (const auto& root : level.rootGroups)
        if (findMainLitGroup(*root, nullptr, nullptr, found)) break;
    if (!found.group) {
        whyNot = "no group with a shadow map, lights and a lit style";
        return;
    }
    group = std::make_unique<Group>(nullptr);
    group->setName("lit screen");
    group->setStyle(found.style);
    group->setShadow(found.group->shadow);
    for (Light* light : found.lights->lights) group->addLight(light);
    group->ambientGlobal = found.lights->ambientGlobal;

    const auto surface = found.style->textures.find("diffuseSampler");
    const Texture* texture = surface != found.style->textures.end() ? surface->second : nullptr;
    const Shadow& shadow = *found.group->shadow;
    borrowed = "the group " + found.group->name + " of " + std::to_string(found.group->models.size()) +
               " models, " + found.style->shader->path() + ", " + std::to_string(group->lights.size()) +
               " light(s), shadow " + std::to_string(shadow.frameBuffer.width) + "x" +
               std::to_string(shadow.frameBuffer.height) + ", texture " +
               (texture ? texture->path + " anisotropy " + std::to_string(static_cast<int>(texture->anisotropy))
                        : std::string("none"));
}

LitScreen::~LitScreen() = default;

void LitScreen::place(View& view) {
    if (!group) return;
    // From the projection: tan(fovy / 2) = 1 / P[1][1], and the aspect likewise.
    // A little wider than the frustum, so no edge pixel is left out.
    const float halfHeight = 1.01f * DISTANCE / view.projection[1][1];
    const float halfWidth = 1.01f * DISTANCE / view.projection[0][0];
    const glm::mat4 eye = glm::inverse(view.viewMatrix);
    const glm::mat4 placement = glm::scale(glm::translate(eye, glm::vec3(0.0f, 0.0f, -DISTANCE)),
                                           glm::vec3(halfWidth, halfHeight, 1.0f));
    for (Model* model : group->models) delete model;
    group->models.clear();
    Model* quad = new Model(facingQuad(halfWidth, halfHeight), nullptr);
    quad->setLocalMatrix(placement);
    group->addModel(quad);
    group->update(view);
}

void LitScreen::draw(View& view) {
    if (!group) return;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    view.shadowMapsRendered = true;  // the level's frames keep the map current
    group->render(view, nullptr, nullptr);
    view.shadowMapsRendered = false;
}
