// Small scenes for the effects tests: meshes built in code, a main view looking
// at them, and helpers that read what a frame or a texture holds.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "render/View.h"
#include "scene/Camera.h"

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

// The 800 x 600 main view of a camera at `eye` looking at `target`, updated.
struct MainView {
    MainView(glm::vec3 eye, glm::vec3 target);
    Camera camera;
    View view;
};

// Clears the window's back buffer to black with depth testing on.
void clearScreen();
// Sum of red + green + blue over a window rectangle.
long brightness(int x, int y, int w, int h);
// Window pixel of a world point seen through the view.
glm::ivec2 toWindow(const View& view, glm::vec3 world);

// Level 0 of a float RGB texture, rows bottom first.
std::vector<glm::vec3> readRGB32F(const Texture& texture);

}  // namespace EffectsScene
