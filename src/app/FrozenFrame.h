// FrozenFrame: the picture of a paused level, kept in a texture so that the
// level is not drawn again each frame while a menu is open over it.
//
// Why a texture: the window is double-buffered, and after a swap the back
// buffer's content is undefined, so leaving it uncleared keeps nothing. The
// first paused frame draws the level once more (it stands still, so this is
// the picture the player last saw), copies the back buffer here, and every
// later paused frame draws this copy instead of the level. A window of another
// size since the copy takes a new one.
#pragma once

#include <GL/glew.h>

class FrozenFrame {
public:
    FrozenFrame() = default;
    ~FrozenFrame();
    FrozenFrame(const FrozenFrame&) = delete;
    FrozenFrame& operator=(const FrozenFrame&) = delete;

    // Whether a picture of this size is kept.
    bool holds(int width, int height) const { return kept && width == keptWidth && height == keptHeight; }
    // Copies the back buffer's width x height pixels from the bottom left corner.
    void capture(int width, int height);
    // Draws the kept picture over the window (width x height); nothing without one.
    void draw(int width, int height) const;
    // Forgets the picture (the level plays on); the texture is kept for the next pause.
    void forget() { kept = false; }

private:
    GLuint texture = 0;
    int keptWidth = 0, keptHeight = 0;
    bool kept = false;
};
