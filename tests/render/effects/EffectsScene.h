// Small scenes for the effects tests: a main view looking at meshes built in
// code (SceneMeshes.h), and helpers that read what a frame or a texture holds.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "SceneMeshes.h"
#include "render/View.h"
#include "scene/Camera.h"

class Texture;

namespace EffectsScene {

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
