// ScreenMessages: short lines shown on screen for a few seconds, besides their
// log records, which nothing draws: F1's help, "You Died", a level's name as it
// begins, a setting that could not be applied, a folder that could not be
// written. The newest line is at the bottom; each fades out at its end, and
// when there are too many the oldest go first. They are timed by the frames
// the game is given, so a replay shows them as the play did.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Font;
class View;

class ScreenMessages {
public:
    static constexpr float SHOWN_SECONDS = 4.0f;
    static constexpr std::size_t MOST_LINES = 12;

    struct Line {
        std::string text;
        float secondsLeft = 0.0f;
    };

    void show(const std::string& text, float seconds = SHOWN_SECONDS);
    // The frame's time passes; lines whose time is up go.
    void advance(float seconds);
    void clear() { shown.clear(); }
    const std::vector<Line>& lines() const { return shown; }

    // Centred near the top of a width x height window, each line on a dark backing.
    void draw(View& view, Font& font, int width, int height) const;

private:
    std::vector<Line> shown;  // oldest first
};
