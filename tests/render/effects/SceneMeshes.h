// Meshes and textures built in code for the effects tests and benchmark.
#pragma once

#include <glm/glm.hpp>

class Mesh;
class Texture;

namespace EffectsScene {

// Axis-aligned box from `low` to `high` with outward normals and 0..1 texture
// coordinates on every face; uploaded.
Mesh* box(glm::vec3 low, glm::vec3 high);
// Horizontal square at height y, facing up, from -half to half in x and z.
Mesh* floor(float half, float y);
// Vertical square at depth z, facing +z, from -half to half in x and y.
Mesh* wall(float half, float z);

// A 1x1 RGBA texture of one colour (not mipmapped, filters nearest).
Texture* solidTexture(unsigned char r, unsigned char g, unsigned char b);

}  // namespace EffectsScene
