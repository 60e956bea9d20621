// Meshes and textures built in code for the effects tests and benchmark.
#include "SceneMeshes.h"

#include "render/Mesh.h"
#include "render/Texture.h"

namespace EffectsScene {

namespace {

// Two counter-clockwise triangles over the corners a b c d (counter-clockwise).
void addFace(Mesh* mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Splits the face along the a-c diagonal. The vertices are not indexed, so a and c are stored
    // twice and each face adds six entries to all three arrays.
    const glm::vec3 corners[6] = {a, b, c, a, c, d};
    // Runs parallel to the corners: a is (0, 0), b (1, 0), c (1, 1) and d (0, 1). Reordering one
    // array means reordering the other.
    const glm::vec2 uvs[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        mesh->positions.push_back(corners[i]);
        mesh->texCoords.push_back(uvs[i]);
        mesh->normals.push_back(normal);
    }
}

}  // namespace

// The caller owns the mesh. Every component of l must be below that of h: swapping one axis would
// reverse the winding while the normals stay as written.
Mesh* box(glm::vec3 l, glm::vec3 h) {
    Mesh* mesh = new Mesh;
    addFace(mesh, {l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {0, 0, 1});
    addFace(mesh, {h.x, l.y, l.z}, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {0, 0, -1});
    addFace(mesh, {h.x, l.y, h.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {1, 0, 0});
    addFace(mesh, {l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, {-1, 0, 0});
    addFace(mesh, {l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z}, {0, 1, 0});
    addFace(mesh, {l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z}, {0, -1, 0});
    // Comes last, once all 36 vertices are in the arrays.
    mesh->upload();
    return mesh;
}

Mesh* floor(float half, float y) {
    Mesh* mesh = new Mesh;
    // Starts at the +z edge so the winding agrees with the normal: +x crossed with -z gives +y.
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

}  // namespace EffectsScene
