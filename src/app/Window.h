// Window: the single SDL video surface with its OpenGL context, the list of games
// and the main loop that turns SDL events and input state into Game calls.
#pragma once

#include <cstdint>
#include <list>
#include <string>

class Game;

class Window {
public:
    // Nothing is opened yet; x < 0 leaves the window where the system puts it and
    // width < 0 takes the desktop's resolution.
    Window(int x, int width, int height, std::string caption, std::string iconName);

    // Opens the window and GL context; SDL or GLEW failures end the process.
    void init();
    // Makes `game` current and runs frames until Escape or a quit event.
    void run(Game* game);
    // Rotates the game list and activates the new current game (the Tab key).
    void nextGame();

    // Frame time in seconds between two SDL tick readings; 0 before the first frame
    // (last == 0). Unsigned arithmetic keeps it small across the 49.7-day wrap.
    static float frameSeconds(uint32_t now, uint32_t last);

    // Read directly by games.
    int x, y;
    int width, height;
    int centerX, centerY;
    float aspect;
    bool created;
    int samples;
    std::string caption;
    std::string iconName;
    bool fullscreen;
    int lastMouseX, lastMouseY;
    uint32_t startTicks;
    uint32_t lastTicks;
    std::list<Game*> games;  // not owned
    Game* current;

    // Cleared by Escape or a quit event; the loop ends after the frame in progress.
    static bool running;

private:
    void setSize(int newWidth, int newHeight);
    void loadIcon();
    void openVideoMode();
    void frame();
};
