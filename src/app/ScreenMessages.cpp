/*
 * Keeps a short queue of timed text lines and draws them from the top of the window downward,
 * oldest first. show adds a line, advance takes the frame's time off every line and drops those
 * that ran out, and draw only reads what is left.
 */
#include "app/ScreenMessages.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "app/ScreenPanel.h"
#include "render/Font.h"
#include "render/View.h"

namespace {

const float FADE_SECONDS = 0.5f;
const float MARGIN = 6.0f;        // the backing round a line
const float TOP_SHARE = 0.08f;    // the first line's place: this share of the height from the top

}  // namespace

void ScreenMessages::show(const std::string& text, float seconds) {
    // Makes room before adding, so the list never exceeds MOST_LINES.
    if (shown.size() >= MOST_LINES) shown.erase(shown.begin());
    shown.push_back({text, seconds});
}

void ScreenMessages::advance(float seconds) {
    for (Line& line : shown) line.secondsLeft -= seconds;
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](const Line& line) { return line.secondsLeft <= 0.0f; }),
                shown.end());
}

void ScreenMessages::draw(View& view, Font& font, int width, int height) const {
    const float step = font.lineHeight + 2.0f * MARGIN + 2.0f;
    const float centre = 0.5f * static_cast<float>(width);
    // y runs upward: in a window 600 high the first line starts at 552.
    float y = static_cast<float>(height) * (1.0f - TOP_SHARE);
    for (const Line& line : shown) {
        // Full until the last half second, then falling: 0.25 seconds left gives 0.5.
        const float alpha = std::min(1.0f, line.secondsLeft / FADE_SECONDS);
        const float half = 0.5f * static_cast<float>(font.measure(line.text).total) + MARGIN;
        ScreenPanel::fill(view, centre - half, y - font.lineHeight - MARGIN, centre + half, y + MARGIN,
                          glm::vec4(0.0f, 0.0f, 0.0f, 0.65f * alpha));
        font.drawText(view, 0.5f, 1.0f, line.text, glm::vec4(1.0f, 1.0f, 1.0f, alpha), centre, y);
        y -= step;
    }
}
