// Window: the single SDL video surface with its OpenGL context, the list of games
// and the main loop: each frame gathers the input (from SDL, or from a replay),
// notes it in a recording when one is made, hands it to the current game,
// updates the game and draws it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "app/InputDelivery.h"
#include "recording/InputFrame.h"

class Game;
class PlayRecorder;
class PlayReplay;

class Window {
public:
    // Nothing is opened yet; x < 0 leaves the window where the system puts it and
    // width < 0 takes the desktop's resolution.
    Window(int x, int width, int height, std::string caption, std::string iconName);

    // Opens the window and GL context; SDL or GLEW failures end the process.
    void init();
    // Opens the window again with `wanted` multisamples (0 or 1: none) when it
    // has other ones. The window and its GL context are made again: only
    // before any GL object is made (the splash, the game's init).
    void useSamples(int wanted);
    // Makes `game` current and runs frames until Escape, a quit event or the
    // replay's end.
    void run(Game* game);
    // What run does before its first frame: `game` becomes current, is
    // initialised and activated (and its first level recorded).
    void start(Game* game);
    // Whether playFrame draws the frame: the game draws every one; a runner on a
    // slow GL driver draws some only, and those with drawFrame and showFrame.
    enum class Drawing { Shown, Undrawn };
    // One frame after the input is gathered: recorded, delivered, the update, the
    // levels it built recorded, then (Shown) drawn and shown. Every runner of
    // a game plays its frames through here.
    void playFrame(const InputFrame& frameInput, Drawing drawing = Drawing::Shown);
    // The drawing of playFrame: the clear, the 3-D scene and the 2-D pass; a
    // runner may read the picture before showFrame.
    void drawFrame();
    // The drawn frame shown: the swap.
    void showFrame();
    // One frame of the main loop: the input gathered (or replayed), then playFrame.
    void frame();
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
    int samples;  // the window's multisamples; 0 when it has none
    std::string caption;
    std::string iconName;
    bool fullscreen;
    int lastMouseX, lastMouseY;
    uint32_t startTicks;
    uint32_t lastTicks;
    std::list<Game*> games;  // not owned
    Game* current;
    // Set before run: every frame's input goes to the recording; the frames come
    // from the replay instead of SDL (not owned).
    PlayRecorder* recorder = nullptr;
    PlayReplay* replay = nullptr;

    // Cleared by Escape or a quit event; the loop ends after the frame in progress.
    static bool running;

private:
    void setSize(int newWidth, int newHeight);
    void loadIcon();
    void openVideoMode();
    // The icon, the size, openGl and the caption.
    void openWindow();
    // The video mode at `samples`, placed, with GLEW's entry points.
    void openGl();
    // The frame's input from SDL's events, the pointer and the clock.
    void gatherInput();
    // The frame's input from the replay; false when there is no frame to play
    // (Escape, a quit event, the replay's end or a desync).
    bool replayInput();

    // The icon could not be loaded: a window opened again does not try (nor say) it again.
    bool iconMissing = false;
    InputFrame input;  // reused: gathering a frame allocates nothing in the steady state
    InputDelivery delivery;
};
