// RecordOverlay: a ring of the newest faults and their fading.
#include "RecordOverlay.h"

#include <glm/glm.hpp>

#include "log/Log.h"
#include "render/Font.h"

namespace {

const glm::vec4 ERROR_COLOUR(1.0f, 0.25f, 0.2f, 1.0f);
const glm::vec4 WARNING_COLOUR(1.0f, 0.8f, 0.1f, 1.0f);
const float LINE_HEIGHT = 24.0f;

}  // namespace

void RecordOverlay::add(int level, const std::string& caption, const std::string& message, uint32_t nowMs) {
    if (level != LOG_ERROR && level != LOG_WARNING) return;
    // The slot at next is the oldest, or still unused, so a fifth record overwrites the first.
    Record& record = records[next];
    record.text.assign(caption).append(": ").append(message);
    record.error = level == LOG_ERROR;
    record.at = nowMs;
    record.used = true;
    next = (next + 1) % LINES;
}

float RecordOverlay::opacityAt(const Record& record, uint32_t nowMs) {
    if (!record.used) return 0.0f;
    // Unsigned subtraction stays right when the millisecond clock wraps: at 0xFFFFFF00 and nowMs
    // 0x100 give an age of 512.
    const uint32_t age = nowMs - record.at;
    if (age >= SHOWN_MS + FADE_MS) return 0.0f;
    // At age 7000 the fade is half done: 1 - 1000 / 2000 = 0.5.
    return age <= SHOWN_MS ? 1.0f : 1.0f - float(age - SHOWN_MS) / float(FADE_MS);
}

std::vector<RecordOverlay::Line> RecordOverlay::visible(uint32_t nowMs) const {
    std::vector<Line> lines;
    for (std::size_t k = 0; k < LINES; ++k) {
        // Starting at next gives oldest first: with next = 1 the slots are read 1, 2, 3, 0.
        const Record& record = records[(next + k) % LINES];
        const float opacity = opacityAt(record, nowMs);
        if (opacity > 0.0f) lines.push_back({record.text, record.error, opacity});
    }
    return lines;
}

// Every frame: walks the ring in place, newest at the bottom, and allocates nothing.
void RecordOverlay::draw(Font& font, View& view, uint32_t nowMs, float x, float y) const {
    float lineY = y;
    // Runs from the newest record, at y, to the oldest; the test before the decrement lets the
    // unsigned k stop after 0.
    for (std::size_t k = LINES; k-- > 0;) {
        const Record& record = records[(next + k) % LINES];
        const float opacity = opacityAt(record, nowMs);
        // A hidden record takes no row, so the lines drawn stay adjacent.
        if (opacity <= 0.0f) continue;
        glm::vec4 colour = record.error ? ERROR_COLOUR : WARNING_COLOUR;
        colour.a *= opacity;
        font.drawText(view, 0.0f, 0.0f, record.text, colour, x, lineY);
        lineY += LINE_HEIGHT;
    }
}
