// Small scenes for the effects tests.
#include "EffectsScene.h"

#include "render/Texture.h"
#include "support/GLContext.h"

#include <glm/gtc/matrix_transform.hpp>

namespace EffectsScene {

// Gives the effects tests a fixed 800 x 600 view and ways to clear the window and read results
// back. The view keeps a pointer to the camera, so camera is declared first in MainView and must
// live as long. The constructor calls update before computeFrustumPlanes, which works from the
// updated matrices.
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
    // From -1..1 to pixels: 0 lands on 400 of 800.
    return glm::ivec2((ndc.x * 0.5f + 0.5f) * view.width, (ndc.y * 0.5f + 0.5f) * view.height);
}

std::vector<glm::vec3> readRGB32F(const Texture& texture) {
    std::vector<glm::vec3> texels(static_cast<size_t>(texture.width) * texture.height);
    glBindTexture(texture.target, texture.id);
    // A float RGB texel is 12 bytes, so rows are multiples of 4 and come without padding, as the
    // packed vector needs.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(texture.target, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

}  // namespace EffectsScene
