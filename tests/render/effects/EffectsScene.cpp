// Small scenes for the effects tests.
#include "EffectsScene.h"

#include "render/Mesh.h"
#include "render/Texture.h"
#include "support/GLContext.h"

#include <glm/gtc/matrix_transform.hpp>

namespace EffectsScene {

namespace {

// Two counter-clockwise triangles over the corners a b c d (counter-clockwise).
void addFace(Mesh* mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    const glm::vec3 corners[6] = {a, b, c, a, c, d};
    const glm::vec2 uvs[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        mesh->positions.push_back(corners[i]);
        mesh->texCoords.push_back(uvs[i]);
        mesh->normals.push_back(normal);
    }
}

}  // namespace

Mesh* box(glm::vec3 l, glm::vec3 h) {
    Mesh* mesh = new Mesh;
    addFace(mesh, {l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {0, 0, 1});
    addFace(mesh, {h.x, l.y, l.z}, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {0, 0, -1});
    addFace(mesh, {h.x, l.y, h.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {1, 0, 0});
    addFace(mesh, {l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, {-1, 0, 0});
    addFace(mesh, {l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z}, {0, 1, 0});
    addFace(mesh, {l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z}, {0, -1, 0});
    mesh->upload();
    return mesh;
}

Mesh* floor(float half, float y) {
    Mesh* mesh = new Mesh;
    addFace(mesh, {-half, y, half}, {half, y, half}, {half, y, -half}, {-half, y, -half}, {0, 1, 0});
    mesh->upload();
    return mesh;
}

Mesh* wall(float half, float z) {
    Mesh* mesh = new Mesh;
    addFace(mesh, {-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}, {0, 0, 1});
    mesh->upload();
    return mesh;
}

Texture* solidTexture(unsigned char r, unsigned char g, unsigned char b) {
    const unsigned char pixel[4] = {r, g, b, 255};
    return new Texture(1, 1, pixel, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
}

MainView::MainView(glm::vec3 eye, glm::vec3 target)
    : camera(eye, target, glm::vec3(0, 1, 0)),
      view(&camera, glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f), 800.0f, 600.0f) {
    view.update(0.0f);
    view.computeFrustumPlanes();
}

void clearScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

long brightness(int x, int y, int w, int h) {
    long sum = 0;
    for (const TestSupport::Pixel& p : TestSupport::GLContext::readPixels(x, y, w, h)) sum += p.r + p.g + p.b;
    return sum;
}

glm::ivec2 toWindow(const View& view, glm::vec3 world) {
    glm::vec4 clip = view.viewProjection * glm::vec4(world, 1.0f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((ndc.x * 0.5f + 0.5f) * view.width, (ndc.y * 0.5f + 0.5f) * view.height);
}

std::vector<glm::vec3> readRGB32F(const Texture& texture) {
    std::vector<glm::vec3> texels(static_cast<size_t>(texture.width) * texture.height);
    glBindTexture(texture.target, texture.id);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(texture.target, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

}  // namespace EffectsScene
