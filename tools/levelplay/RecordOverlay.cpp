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
    Record& record = records[next];
    record.text.assign(caption).append(": ").append(message);
    record.error = level == LOG_ERROR;
    record.at = nowMs;
    record.used = true;
    next = (next + 1) % LINES;
}

std::vector<RecordOverlay::Line> RecordOverlay::visible(uint32_t nowMs) const {
    std::vector<Line> lines;
    for (std::size_t k = 0; k < LINES; ++k) {
        const Record& record = records[(next + k) % LINES];
        if (!record.used) continue;
        const uint32_t age = nowMs - record.at;
        if (age >= SHOWN_MS + FADE_MS) continue;
        const float opacity = age <= SHOWN_MS ? 1.0f : 1.0f - float(age - SHOWN_MS) / float(FADE_MS);
        lines.push_back({record.text, record.error, opacity});
    }
    return lines;
}

void RecordOverlay::draw(Font& font, View& view, uint32_t nowMs, float x, float y) const {
    const std::vector<Line> lines = visible(nowMs);
    float lineY = y + LINE_HEIGHT * static_cast<float>(lines.size() - 1);
    for (const Line& line : lines) {
        glm::vec4 colour = line.error ? ERROR_COLOUR : WARNING_COLOUR;
        colour.a *= line.opacity;
        font.drawText(view, 0.0f, 0.0f, line.text, colour, x, lineY);
        lineY -= LINE_HEIGHT;
    }
}
