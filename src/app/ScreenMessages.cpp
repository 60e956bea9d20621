/*
 * Keeps a list of timed text lines, oldest first, and paints the newest of them near the top of
 * the window. show appends a line, advance runs the times down and drops the lines that reach
 * zero, and draw only reads what is left. bottom and fitting repeat draw's layout without
 * painting, from TOP_SHARE, MARGIN, lineStep and the font's height, so a change to that layout has
 * to be made in all three.
 */
#include "app/ScreenMessages.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "app/ScreenPanel.h"
#include "render/Font.h"
#include "render/Latin1Codepage.h"
#include "render/View.h"

namespace {

const float FADE_SECONDS = 0.5f;
const float MARGIN = 6.0f;        // the backing round a line
const float TOP_SHARE = 0.08f;    // the first line's place: this share of the height from the top

float lineStep(const Font& font) { return font.lineHeight + 2.0f * MARGIN + 2.0f; }

}  // namespace

void ScreenMessages::show(const std::string& text, float seconds) {
    if (shown.size() >= MOST_LINES) shown.erase(shown.begin());
    shown.push_back({text, seconds});
}

void ScreenMessages::advance(float seconds) {
    for (Line& line : shown) line.secondsLeft -= seconds;
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](const Line& line) { return line.secondsLeft <= 0.0f; }),
                shown.end());
}

std::size_t ScreenMessages::drawnLines(std::size_t most) const { return std::min(most, shown.size()); }

int ScreenMessages::bottom(const Font& font, int height, std::size_t most) const {
    const std::size_t lines = drawnLines(most);
    if (lines == 0) return 0;
    const float below = static_cast<float>(height) * TOP_SHARE + static_cast<float>(lines - 1) * lineStep(font) +
                        font.lineHeight + MARGIN;
    return static_cast<int>(std::ceil(below));
}

std::size_t ScreenMessages::fitting(const Font& font, int height, int pixels) const {
    const float room = static_cast<float>(pixels) - static_cast<float>(height) * TOP_SHARE - font.lineHeight - MARGIN;
    if (room < 0.0f) return 0;
    // The 1 is the first line, which `room` already allows for. With a height of 600, a lineHeight
    // of 20 and 150 pixels, room is 76 and a step 34, so 2 + 1 = 3 lines fit, and bottom gives 142
    // for them.
    return drawnLines(static_cast<std::size_t>(room / lineStep(font)) + 1);
}

void ScreenMessages::draw(View& view, Font& font, int width, int height, std::size_t most) const {
    const float step = lineStep(font);
    const float centre = 0.5f * static_cast<float>(width);
    float y = static_cast<float>(height) * (1.0f - TOP_SHARE);
    for (std::size_t i = shown.size() - drawnLines(most); i < shown.size(); ++i) {
        const Line& line = shown[i];
        const std::string& text = Fonts::Latin1::drawable(line.text, scratch);
        // Full strength until the last half second: 0.25 seconds left gives 0.5.
        const float alpha = std::min(1.0f, line.secondsLeft / FADE_SECONDS);
        const float half = 0.5f * static_cast<float>(font.measure(text).total) + MARGIN;
        ScreenPanel::fill(view, centre - half, y - font.lineHeight - MARGIN, centre + half, y + MARGIN,
                          glm::vec4(0.0f, 0.0f, 0.0f, 0.65f * alpha));
        font.drawText(view, 0.5f, 1.0f, text, glm::vec4(1.0f, 1.0f, 1.0f, alpha), centre, y);
        y -= step;
    }
}
