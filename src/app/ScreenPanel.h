// ScreenPanel: flat rectangles in window pixels over whatever is drawn: the
// backings that keep the overlay, the messages and the menus legible on any
// level. Fixed-function GL, like the overlay's colour; the GL state it touches
// (program, blending, depth test, wire-frame) is restored.
#pragma once

#include <glm/glm.hpp>

class View;

namespace ScreenPanel {

// A translucent rectangle, window pixels with y upward.
void fill(const View& view, float left, float bottom, float right, float top, const glm::vec4& colour);

}  // namespace ScreenPanel
