/*
 * Draws one blended rectangle with immediate-mode GL, turning window pixels into clip coordinates
 * itself. The blending and depth test switches and the polygon mode are read before they are
 * changed, and put back after drawing.
 */
#include "app/ScreenPanel.h"

#include <GL/glew.h>

#include "render/View.h"

namespace ScreenPanel {

void fill(const View& view, float left, float bottom, float right, float top, const glm::vec4& colour) {
    // Pixels 0 to width become -1 to 1: in a window 800 wide, pixel 200 gives -0.5.
    const auto x = [&](float pixels) { return 2.0f * pixels / view.width - 1.0f; };
    const auto y = [&](float pixels) { return 2.0f * pixels / view.height - 1.0f; };
    const GLboolean blending = glIsEnabled(GL_BLEND);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    // GL returns two values here, front and back, hence the array.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);  // a panel stays a panel under F3's wire-frame
    // With no program bound, the fixed-function colour and vertices below take effect.
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glBegin(GL_QUADS);  // counter-clockwise: kept by back-face culling
    glVertex2f(x(left), y(bottom));
    glVertex2f(x(right), y(bottom));
    glVertex2f(x(right), y(top));
    glVertex2f(x(left), y(top));
    glEnd();
    if (!blending) glDisable(GL_BLEND);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}

}  // namespace ScreenPanel
