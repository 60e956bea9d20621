// Game: the interface through which the window's main loop drives a runnable game,
// and the base every concrete game derives from. The virtual operations keep this
// slot order; the debug keys and the statistics overlay build on it.
#pragma once

#include <cstdint>
#include <string>

class Window;

class Game {
public:
    virtual ~Game();

    virtual std::string title();
    virtual std::string iconName();

    // Once, when the game becomes the window's current game.
    virtual void init(Window* window);
    // After init, and again on every switch to this game.
    virtual void activate();
    // By the owner, before it deletes the game.
    virtual void release();

    // SDL key symbols; Escape and Tab never reach keyDown.
    virtual void keyDown(int key);
    virtual void keyUp(int key);
    // SDL button numbers (1 = left).
    virtual void mouseDown(int button);
    virtual void mouseUp(int button);

    virtual void update(float seconds);
    virtual void clear();
    virtual void render3D();
    virtual void render2D();

    // Once per frame before update: SDL's key state array (indexed by key symbol),
    // mouse position, motion since the last frame and button mask.
    virtual void setInput(const uint8_t* keys, int x, int y, int dx, int dy, uint8_t buttons);

protected:
    Window* window = nullptr;
};
