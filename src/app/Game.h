// Game: the interface through which the window's main loop drives a runnable game,
// and the base every concrete game derives from. The virtual operations keep this
// slot order.
//
// The base owns what every game has: two text fonts, a camera and the main view
// with the sound player it plays through, the frame's held input, the frame-rate
// meter, the statistic rows of the overlay and the F1-F9 rendering toggles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recording/InputState.h"

class Camera;
class Font;
class PassTimer;
class SoundPlayer;
class View;
class Window;

class Game {
public:
    static constexpr int FRAME_RING = 32;
    // Shown until the first frame time is recorded.
    static constexpr int INITIAL_FRAME_RATE = 1337;

    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    virtual std::string title();
    virtual std::string iconName();

    // Once, when the game becomes the window's current game: fonts, camera, view.
    virtual void init(Window* window);
    // After init, and again on every switch to this game.
    virtual void activate();
    // By the owner, before it deletes the game: frees the fonts.
    virtual void release();

    // SDL key symbols, and the key's place (scan code, KeyPlaces; 0 when the
    // caller knows none: the US layout's place of the symbol is meant); a key
    // down's character as the layout typed it (InputEvent::character; 0: none
    // known). Tab never reaches keyDown. The base handles F1-F9 by symbol, and
    // Escape ends the main loop (a game with a pause menu opens it instead).
    virtual void keyDown(int key, int place = 0, int character = 0);
    virtual void keyUp(int key, int place = 0);
    // SDL button numbers (1 = left).
    virtual void mouseDown(int button);
    virtual void mouseUp(int button);

    virtual void update(float seconds);
    virtual void clear();
    virtual void render3D();
    // The statistics overlay (when F2 turned it on).
    virtual void render2D();

    // Once per frame before update, from the input delivery: the keys held (by
    // symbol, and by place where known), the pointer, its motion and buttons.
    // The game keeps it for the frame.
    virtual void setInput(const InputState& state);
    // The same from its parts, the places kept as setKeyPlaces last gave them
    // (tests and tools that drive a game by hand).
    void setInput(const uint8_t* keys, int x, int y, int dx, int dy, uint8_t buttons);
    // The keys held by place (KeyPlaces::PLACE_LIMIT entries, non-zero = held);
    // null: only the key symbols are known, and places are the US layout's of
    // the symbols held.
    void setKeyPlaces(const uint8_t* places) { input.places = places; }
    // The vertical field of view of the main view, degrees (75 until set).
    void setFieldOfView(float degrees);
    float fieldOfView() const { return fieldOfViewDegrees; }

    // The window lost the keyboard focus (or was minimised); in the frame's
    // events, before setInput. The base does nothing; the level game pauses.
    virtual void focusLost();

    // A new statistic row shown below the frame rate; its index.
    int addStatistic(const std::string& name);
    // Feeds the frame-rate meter: 32 divided by the sum of the last 32 frame times.
    void recordFrameTime(float seconds);

    // The level in play and how many levels were built so far ("" and 0 for a
    // game without levels): what a recording notes and a replay checks.
    virtual const std::string& levelName() const;
    virtual unsigned levelLoads() const { return 0; }
    // A digest of what the player's input changes (a game without one: false);
    // a recording notes it every frame and a replay checks its own against it.
    virtual bool stateDigest(std::uint64_t& digest) const;
    // True while the game reads Tab itself (an open console completes with it):
    // Tab then reaches keyDown instead of turning to the next game.
    virtual bool takesTab() const { return false; }
    // Whether the game draws into a multisampled window; asked once the window
    // is open (its GL renderer known) and before init.
    virtual bool wantsMultisampledWindow() const { return true; }
    // The frame's timer, told the passes the game runs itself and, by the
    // window's frame, the clear and the swap; null: the game times nothing.
    virtual PassTimer* passTimer() { return nullptr; }
    // The console lines the last update ran (none for a game without a
    // console): a recording notes them as items of the frame.
    virtual const std::vector<std::string>& consoleLinesRun() const;
    // A replay's console lines for the coming update: they run then, in place
    // of whatever the frame's keys entered (a line recalled from a history the
    // replay does not have types differently).
    virtual void replayConsoleLines(const std::vector<std::string>& lines) { (void)lines; }

    int frameRate() const { return frameRate_; }
    bool statisticsShown() const { return showStatistics; }
    View* mainView() const { return view.get(); }

protected:
    Window* window = nullptr;
    std::unique_ptr<Font> fontLarge;
    std::unique_ptr<Font> fontSmall;

    float frameTimes[FRAME_RING] = {};
    uint32_t frameIndex = 0;
    int frameRate_ = INITIAL_FRAME_RATE;

    InputState input;  // this frame's, as setInput gave it
    float fieldOfViewDegrees = 75.0f;

    std::vector<uint32_t> statValue;
    std::vector<std::string> statName;
    std::vector<std::string> overlayRows;  // scratch: the overlay's lines of one frame

    // The view's own camera; a game may point the view at another camera (the
    // level game uses the player's), this one stays owned here.
    std::unique_ptr<Camera> camera;
    std::unique_ptr<SoundPlayer> soundPlayer;  // the main view plays through it
    std::unique_ptr<View> view;

    bool wireframe = false;
    bool backFaceCulling = false;
    bool showStatistics = false;
    int textureSampling = 1;  // 0 nearest, 1 bilinear
    int mipmapping = 1;       // 0 off, 1 nearest, 2 linear

    // Frees the view, its sound player and the camera (the fonts go with release).
    void releaseView();
    // A line the player should see as well as read in the log (F1's help); the
    // base only logs. A game that draws messages shows it for a few seconds.
    virtual void showOnScreen(const std::string& line);
    // One line of F1's help: a record (caption the key) and on screen.
    void showHelp(const std::string& key, const std::string& what);
};
