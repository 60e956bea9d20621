// ScreenMessages: short lines shown on screen for a few seconds, besides their
// log records, which nothing draws: F1's help, "You Died", a level's name as it
// begins, a setting that could not be applied, a folder that could not be
// written. The newest line is at the bottom; each fades out at its end, and
// when there are too many the oldest go first. They are timed by the frames
// the game is given, so a replay shows them as the play did. Texts are UTF-8,
// drawn as Latin-1 (the font should be built over Fonts::Latin1). Over an
// open menu only the newest lines that leave the menu room are drawn, and the
// menu is laid out below them (Shell::draw).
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

    // Centred near the top of a width x height window, each line on a dark
    // backing: the newest `most` lines.
    void draw(View& view, Font& font, int width, int height, std::size_t most = MOST_LINES) const;
    // How far the newest `most` lines reach down from the window's top (the
    // lower edge of the last one's backing), in pixels; 0 when none is shown.
    int bottom(const Font& font, int height, std::size_t most = MOST_LINES) const;
    // The most lines (the newest) that end within `pixels` of the window's top.
    std::size_t fitting(const Font& font, int height, int pixels) const;

private:
    std::size_t drawnLines(std::size_t most) const;

    std::vector<Line> shown;  // oldest first
    mutable std::string scratch;  // a line being drawn, turned into Latin-1
};
