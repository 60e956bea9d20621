/*
 * Sets up the base game, then a green clear colour.
 */
#include "app/Blank.h"

#include <GL/glew.h>

namespace Tutorials {

void Blank::init(Window* window) {
    Game::init(window);
    glClearColor(0.0f, 0.5f, 0.0f, 0.0f);
}

}  // namespace Tutorials
