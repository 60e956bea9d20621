// RecordOverlay: the newest error and warning records, shown over the picture
// while a level is authored, so that a broken edit is seen in the window
// without a second terminal. Each line shows "caption: message" (run-time
// errors carry "word - file:line" in their message) for SHOWN_MS, then fades
// out over FADE_MS; at most LINES are shown, the newest at the bottom.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Font;
class View;

class RecordOverlay {
public:
    static constexpr std::size_t LINES = 4;
    static constexpr uint32_t SHOWN_MS = 6000;
    static constexpr uint32_t FADE_MS = 2000;

    // Keeps the record when it is an error or a warning.
    void add(int level, const std::string& caption, const std::string& message, uint32_t nowMs);
    // The lines still shown at nowMs, oldest first, with their opacity (0..1].
    struct Line {
        std::string text;
        bool error;
        float opacity;
    };
    std::vector<Line> visible(uint32_t nowMs) const;
    // Draws the visible lines with their lower left corner at (x, y) in window pixels.
    void draw(Font& font, View& view, uint32_t nowMs, float x, float y) const;

private:
    struct Record {
        std::string text;
        bool error = false;
        uint32_t at = 0;
        bool used = false;
    };
    // 0 when the record is not shown (unused, or faded out).
    static float opacityAt(const Record& record, uint32_t nowMs);

    std::array<Record, LINES> records;  // a ring, oldest at next
    std::size_t next = 0;
};
