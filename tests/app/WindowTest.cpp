// The window and its main loop: frame time, event routing to the current game,
// mouse input, start-up with and without icon and multisampling, fatal paths.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Window.h"
#include "log/Log.h"
#include "render/PassTimer.h"
#include "support/KeyboardLayout.h"

namespace {

// Notes every call the window makes, in order, and lets a test act in update.
class RecordingGame : public Game {
public:
    // A key or button number is part of the entry, so one vector comparison checks which hooks
    // ran, with what, and in which order.
    std::vector<std::string> calls;
    // Grows by one per update, so its size doubles as the frame number handed to onUpdate.
    std::vector<float> frameTimes;
    struct Input {
        int x, y, dx, dy;
    };
    std::vector<Input> inputs;
    // Runs inside update, after the frame's events were drained, so an event pushed here takes
    // effect in the next frame. The default does nothing, which lets a test call run without
    // setting it.
    std::function<void(size_t frame)> onUpdate = [](size_t) {};

    void init(Window* w) override {
        Game::init(w);
        calls.push_back("init");
    }
    void activate() override { calls.push_back("activate"); }
    // The characters of the key downs that brought one, with their keys' places.
    struct Typed {
        int place, character;
    };
    std::vector<Typed> typed;

    void keyDown(int key, int place, int character) override {
        calls.push_back("keyDown " + std::to_string(key));
        if (character) typed.push_back({place, character});
        if (key == SDLK_ESCAPE) Game::keyDown(key, place);  // the base's Escape: the loop ends
    }
    void focusLost() override { calls.push_back("focusLost"); }
    void keyUp(int key, int) override { calls.push_back("keyUp " + std::to_string(key)); }
    void mouseDown(int button) override { calls.push_back("mouseDown " + std::to_string(button)); }
    void mouseUp(int button) override { calls.push_back("mouseUp " + std::to_string(button)); }
    void setInput(const InputState& state) override {
        calls.push_back(state.keys ? "setInput" : "setInput without keys");
        inputs.push_back({state.x, state.y, state.dx, state.dy});
    }
    void update(float seconds) override {
        calls.push_back("update");
        frameTimes.push_back(seconds);
        onUpdate(frameTimes.size());
    }
    void clear() override { calls.push_back("clear"); }
    void render3D() override { calls.push_back("render3D"); }
    void render2D() override { calls.push_back("render2D"); }
};

// SDL_Event is a union whose members all begin with the type. Zeroing it first leaves the
// modifiers and scancode at 0, and SDL_PushEvent copies the event into the queue, so a local is
// enough.
void pushKey(Uint8 type, SDLKey key) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void pushButton(Uint8 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

// A gain of 0 is a loss and 1 a return; state says which kind of focus is meant. Only the event is
// queued: what SDL_GetAppState returns does not change.
void pushActive(Uint8 gain, Uint8 state) {
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    SDL_PushEvent(&event);
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Frees the records the window logged, so the leak checker sees none at exit.
class ClearLogAtExit : public ::testing::Environment {
public:
    void TearDown() override { Log::clearEntries(); }
};
// The initialiser registers the environment before main runs the tests. GoogleTest owns the object
// from then on and deletes it, so this pointer must not be deleted.
const auto* const clearLogAtExit = ::testing::AddGlobalTestEnvironment(new ClearLogAtExit);

// Looks only at whether the variable is set, without connecting to the server.
bool hasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// Matches the level exactly, so asking for errors does not return warnings. The texts are copies
// and stay valid after the log is cleared.
std::vector<std::string> captionsOf(int level) {
    std::vector<std::string> found;
    for (const LogEntry* entry : Log::entries())
        if (entry->level == level) found.push_back(entry->caption + ": " + entry->message);
    return found;
}

TEST(WindowFrameTime, IsTheUnsignedTickDifferenceInSeconds) {
    // The difference is taken modulo 2^32, so 5 after 0xFFFFFFFB is 10 ms and not a negative or
    // huge time. A last of 0 stands for no earlier frame, which is why 1234 after 0 expects 0 and
    // not 1.234.
    const struct {
        uint32_t now, last;
        float seconds;
    } cases[] = {
        {1234, 0, 0.0f},                 // first frame
        {1065, 1000, 0.065f},            // 65 ms
        {1000, 1000, 0.0f},              // same millisecond
        {5, 0xFFFFFFFBu, 0.010f},        // the counter wrapped after 49.7 days
        {0, 0xFFFFFFFFu, 0.001f},        // wrapped exactly onto zero
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Window::frameSeconds(c.now, c.last), c.seconds) << c.now << " after " << c.last;
}

TEST(WindowConstruction, DerivesCentreAndAspectAndOpensNothing) {
    Window window(0, 800, 600, "caption", "default.bmp");
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.centerX, 400);
    EXPECT_EQ(window.centerY, 300);
    EXPECT_FLOAT_EQ(window.aspect, 800.0f / 600.0f);
    EXPECT_EQ(window.samples, 4);
    EXPECT_FALSE(window.created);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_EQ(window.lastMouseX, -1);
    EXPECT_EQ(window.lastTicks, 0u);
    EXPECT_TRUE(window.games.empty());
    // Odd sizes round down to whole pixels: 801 / 2 gives 400 and 601 / 2 gives 300.
    Window odd(-1, 801, 601, "", "");
    EXPECT_EQ(odd.centerX, 400);
    EXPECT_EQ(odd.centerY, 300);
}

class WindowLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and GoogleTest then leaves out the test body; the failed
        // assertion after init would do the same. No test body therefore runs without an open
        // window.
        if (!hasDisplay()) GTEST_SKIP() << "needs an X display";
        // Cleared before init, so the warnings and errors a test reads come from this window's
        // start-up and not from an earlier test.
        Log::clearEntries();
        window.init();
        ASSERT_TRUE(window.created);
    }
    // Built even when the test is skipped; that needs no display, because the window is opened by
    // init and not by the constructor.
    Window window{0, 800, 600, "Window test", "default.bmp"};
    RecordingGame game;
};

TEST_F(WindowLoop, RoutesEventsAndEndsAfterTheEscapeFrameIsDrawn) {
    pushKey(SDL_KEYDOWN, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_TAB);
    // Pushed in the middle on purpose: the five events after it must still be delivered and the
    // frame finished, although the loop is already due to end.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_TAB);
    pushKey(SDL_KEYDOWN, SDLK_F3);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);

    window.run(&game);

    // The numbers are SDL's key codes, ASCII for a (97), Tab (9) and Escape (27), and 284 for F3;
    // the left button is 1 and the right one 3. Tab's release does reach the game, though its
    // press does not.
    const std::vector<std::string> expected = {
        "init",       "activate",
        "keyDown 97", "activate",  // Tab re-activates the only game and never reaches keyDown
        "keyDown 27",  // Escape does: the base game ends the loop, a game with menus opens them
        "keyUp 27",   "keyUp 9",    "keyDown 284", "mouseDown 1", "mouseUp 3",
        "setInput",   "update",     "clear",       "render3D",    "render2D",
    };
    EXPECT_EQ(game.calls, expected);
    ASSERT_EQ(game.frameTimes.size(), 1u);
    EXPECT_EQ(game.frameTimes[0], 0.0f) << "the first frame's time is 0";
    EXPECT_FALSE(Window::running);
    EXPECT_EQ(window.current, &game);
    EXPECT_EQ(window.games.size(), 1u);
    // Both calls only query. The grab and the hidden cursor are still in force after run has
    // returned.
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

// Keys pressed on the X server's keyboard reach the game with the character
// the layout types (a French one here: Shift, AltGr, a dead key), also in a
// window opened again, whose video subsystem started anew.
TEST_F(WindowLoop, KeyDownsCarryTheCharactersTheLayoutTypes) {
    TestSupport::KeyboardLayout keyboard;  // the display's layout comes back as it was
    ASSERT_TRUE(keyboard.kept()) << "no display, or its keymap cannot be read";
    ASSERT_TRUE(keyboard.use("fr"));
    window.useSamples(0);
    window.start(&game);
    ASSERT_EQ(std::system("xdotool search --name '^Window test$' windowfocus"), 0);
    // The place of & and 1 with Shift, of a grave with AltGr, a dead circumflex then Space, the place of Q.
    ASSERT_EQ(std::system("xdotool key shift+ampersand at dead_circumflex space a"), 0);
    const std::vector<RecordingGame::Typed> expected = {{10, '1'}, {19, '@'}, {0, '^'}, {24, 'a'}};
    for (int frame = 0; frame < 1000 && game.typed.size() < expected.size(); ++frame) {
        window.frame();
        SDL_Delay(2);
    }
    ASSERT_EQ(game.typed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(game.typed[i].place, expected[i].place) << i;
        EXPECT_EQ(game.typed[i].character, expected[i].character) << i;
    }
}

// The window's frame gives the game's timer the passes that are the frame's
// own, the clear and the swap (the game marks the rest); a frame a runner plays
// undrawn ends with the update, and drawFrame and showFrame draw and show it.
TEST_F(WindowLoop, AFrameMarksTheClearAndTheSwapInTheGamesTimerAndAnUndrawnOneEndsWithTheUpdate) {
    struct TimedGame : RecordingGame {
        PassTimer timer;
        PassTimer* passTimer() override { return &timer; }
    } timed;
    timed.onUpdate = [&](size_t) { timed.timer.frameStarted(); };
    window.start(&timed);
    InputFrame input;
    using Calls = std::vector<std::string>;
    const auto callsSince = [&](size_t first) { return Calls(timed.calls.begin() + first, timed.calls.end()); };

    size_t first = timed.calls.size();
    window.playFrame(input, Window::Drawing::Undrawn);
    EXPECT_EQ(callsSince(first), (Calls{"setInput", "update"}));
    window.drawFrame();
    window.showFrame();
    EXPECT_EQ(callsSince(first), (Calls{"setInput", "update", "clear", "render3D", "render2D"}));

    first = timed.calls.size();
    window.playFrame(input);
    EXPECT_EQ(callsSince(first), (Calls{"setInput", "update", "clear", "render3D", "render2D"}));
    window.playFrame(input, Window::Drawing::Undrawn);  // its start makes the drawn frame whole
    EXPECT_GT(timed.timer.lastFrame(PassTimer::CLEAR), 0.0);
    EXPECT_GT(timed.timer.lastFrame(PassTimer::SWAP), 0.0);
    EXPECT_EQ(timed.timer.lastFrame(PassTimer::LIT_GROUPS), 0.0) << "the game's to mark";
    window.current = nullptr;
}

// A focus loss reaches the game after the frame's other events, once, when the
// focus is still gone at the end of the drain; the pointer leaving is none.
TEST_F(WindowLoop, AFocusLossThatLastsReachesTheGame) {
    // Each push is drained at the start of the following frame, so what frame 1 pushes can only
    // show between the first and second update. The loop takes five frames in all.
    game.onUpdate = [](size_t frame) {
        if (frame == 1) {
            pushActive(0, SDL_APPINPUTFOCUS);  // away and back in one drain: X moving the focus
            pushActive(1, SDL_APPINPUTFOCUS);
            pushActive(0, SDL_APPMOUSEFOCUS);
        } else if (frame == 2) {
            // Queued before the key, yet keyDown 97 is expected first, because the loss is held
            // back until the drain is over.
            pushActive(0, SDL_APPINPUTFOCUS);
            pushKey(SDL_KEYDOWN, SDLK_a);
        } else if (frame == 3) {
            // No gain was pushed since the loss in frame 2, so this also checks that a further
            // loss is reported while the focus is still away.
            pushActive(0, SDL_APPACTIVE);  // minimised
        } else if (frame == 4) {
            pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        }
    };
    window.run(&game);
    std::vector<std::string> seen;
    // rfind with position 0 tests for a prefix. The updates are kept as frame markers, to show in
    // which frame each focusLost falls.
    for (const std::string& call : game.calls)
        if (call == "focusLost" || call.rfind("keyDown", 0) == 0 || call == "update") seen.push_back(call);
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "update", "keyDown 97", "focusLost", "update", "focusLost",
                                              "update", "keyDown 27", "update"}));
}

TEST_F(WindowLoop, QuitEventEndsTheLoopAfterItsFrame) {
    game.onUpdate = [](size_t frame) {
        // The fourth frame drains this and is still played to its end, hence four frame times and
        // four render2D calls.
        if (frame == 3) pushQuit();
    };
    window.run(&game);
    ASSERT_EQ(game.frameTimes.size(), 4u);
    EXPECT_EQ(game.frameTimes[0], 0.0f);
    // Zero is allowed, since two frames can fall within the same millisecond.
    for (size_t i = 1; i < game.frameTimes.size(); ++i) EXPECT_GE(game.frameTimes[i], 0.0f);
    EXPECT_EQ(std::count(game.calls.begin(), game.calls.end(), "render2D"), 4);
    EXPECT_NE(window.lastTicks, 0u);
}

// Captured (cursor hidden): motion is measured from the centre the mouse is warped
// to. Shown: no warp, motion is the plain difference between frames.
TEST_F(WindowLoop, MouseMotionIsMeasuredFromTheCentreWhileCapturedAndBetweenFramesWhenShown) {
    // setInput comes before update within a frame, so a warp made in frame 2 is first seen in
    // frame 3, which is inputs[2].
    game.onUpdate = [](size_t frame) {
        if (frame == 2) {
            SDL_ShowCursor(SDL_ENABLE);
            SDL_WarpMouse(450, 320);
        } else if (frame == 3) {
            SDL_WarpMouse(460, 335);
        } else if (frame == 4) {
            pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        }
    };
    window.run(&game);
    ASSERT_EQ(game.inputs.size(), 5u);
    EXPECT_EQ(game.inputs[0].dx, 0);  // no previous position yet
    EXPECT_EQ(game.inputs[0].dy, 0);
    EXPECT_EQ(game.inputs[1].x, 400);  // warped to the centre after frame 1
    EXPECT_EQ(game.inputs[1].y, 300);
    EXPECT_EQ(game.inputs[1].dx, 0);
    EXPECT_EQ(game.inputs[2].x, 450);
    // Frame 2 left the mouse at the centre, so the motion is 450 - 400 = 50 and 320 - 300 = 20.
    EXPECT_EQ(game.inputs[2].dx, 50);
    EXPECT_EQ(game.inputs[2].dy, 20);
    EXPECT_EQ(game.inputs[3].dx, 10) << "not warped back while the cursor shows";
    EXPECT_EQ(game.inputs[3].dy, 15);
    EXPECT_EQ(window.lastMouseX, 460);
    EXPECT_EQ(window.lastMouseY, 335);
}

TEST_F(WindowLoop, OpensAnOpenGLContextWithCaption) {
    char* caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    EXPECT_STREQ(caption, "Window test");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null when no context is current, so this is the proof that init made
    // one.
    ASSERT_NE(version, nullptr);
    std::cout << "GL_VERSION " << version << "\nGL_RENDERER " << (renderer ? renderer : "?") << "\n";
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::cout << "GL_SAMPLES " << samples << "\n";
    // A fallback to single sampling would log a warning, so an empty list also means the default
    // multisampling was granted. The sample count itself is only printed.
    EXPECT_TRUE(captionsOf(LOG_WARNING).empty());
    EXPECT_TRUE(captionsOf(LOG_ERROR).empty());
}

struct IconCase {
    const char* name;
    const char* icon;
    const char* expectedError;  // nullptr: none
    bool shown;                 // the window has an icon
};

// Whether the X window captioned `caption` has an icon, as the window manager reads it.
bool hasIcon(const std::string& caption) {
    FILE* query = popen(("xprop -name '" + caption + "' WM_HINTS 2>&1").c_str(), "r");
    if (!query) return false;
    std::string hints;
    char line[256];
    while (std::fgets(line, sizeof line, query)) hints += line;
    pclose(query);
    return hints.find("bitmap id # to use for icon") != std::string::npos;
}

// GoogleTest prints the parameter with this; otherwise it would dump the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const IconCase& c) { return out << c.name; }

class WindowIcon : public ::testing::TestWithParam<IconCase> {};

// Once for the game: the window opened again (without multisamples, then with
// them) says nothing more of an icon it reported, and keeps one it has.
TEST_P(WindowIcon, AMissingIconIsReportedOnceAndTheWindowStillOpens) {
    if (!hasDisplay()) GTEST_SKIP() << "needs an X display";
    Log::clearEntries();
    Window window(0, 320, 240, "Icon test", GetParam().icon);
    window.init();
    EXPECT_TRUE(window.created);
    EXPECT_EQ(hasIcon(window.caption), GetParam().shown);
    for (const int reopened : {0, 4}) {
        window.useSamples(reopened);
        EXPECT_EQ(window.samples, reopened);
        EXPECT_EQ(hasIcon(window.caption), GetParam().shown) << "opened again with " << reopened << " samples";
    }
    Log::flushRepeats();  // a repeat is counted, then output as "(repeated N times)"
    const std::vector<std::string> errors = captionsOf(LOG_ERROR);
    if (!GetParam().expectedError) {
        EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(GetParam().expectedError, 0), 0u) << errors[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, WindowIcon,
                         ::testing::Values(IconCase{"Default", "default.bmp", nullptr, true},
                                           IconCase{"None", "", nullptr, false},
                                           IconCase{"Missing", "missing.bmp",
                                                    "SDL: Could not load icon \"icons/missing.bmp\"", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowMultisample, WithoutAMatchingVisualRetriesSingleSampledAndWarns) {
    if (!hasDisplay()) GTEST_SKIP() << "needs an X display";
    Log::clearEntries();
    Window window(0, 320, 240, "Multisample test", "");
    // Has to be set between construction and init, where the visual is chosen.
    window.samples = 64;  // no X server offers this many
    window.init();
    EXPECT_TRUE(window.created);
    const std::vector<std::string> warnings = captionsOf(LOG_WARNING);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("SDL: No multisample visual", 0), 0u) << warnings[0];
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_TRUE(captionsOf(LOG_ERROR).empty());
}

// The game's window without anti-aliasing: setting the video mode again would
// keep SDL's visual and its 4 samples; the window is opened anew.
TEST(WindowMultisample, UseSamplesOpensTheWindowAgainWithTheSamplesAsked) {
    if (!hasDisplay()) GTEST_SKIP() << "needs an X display";
    Log::clearEntries();
    Window window(0, 320, 240, "Samples test", "");
    window.init();
    const auto windowSamples = [] {
        GLint samples = -1;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &samples);
        return samples;
    };
    ASSERT_EQ(windowSamples(), 4);
    for (const int wanted : {0, 4, 1}) {
        window.useSamples(wanted);
        const int expected = wanted > 1 ? wanted : 0;
        EXPECT_EQ(window.samples, expected) << wanted;
        EXPECT_EQ(windowSamples(), expected) << wanted;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << wanted;
        char* caption = nullptr;
        SDL_WM_GetCaption(&caption, nullptr);
        EXPECT_STREQ(caption, "Samples test") << wanted;
        const SDL_Surface* surface = SDL_GetVideoSurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, 320);
        EXPECT_EQ(surface->h, 240);
        // The new context draws: a cleared window reads back its colour.
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[3] = {};
        glReadPixels(160, 120, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[1], 255) << wanted;
    }
    EXPECT_TRUE(captionsOf(LOG_WARNING).empty());
    EXPECT_TRUE(captionsOf(LOG_ERROR).empty());
}

// Fatal reports with no display: the text goes to stderr and the process ends with 1.
struct FatalCase {
    const char* name;
    const char* videoDriver;  // nullptr: run without init
    // A regular expression searched for in stderr; a closing .+ demands some text after the fixed
    // line.
    const char* report;
};

std::ostream& operator<<(std::ostream& out, const FatalCase& c) { return out << c.name; }

class WindowFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(WindowFatal, EndsWithExitCodeOneAndTheReport) {
    // Starts the test program afresh for the child instead of only forking, so it inherits no
    // threads or X connection from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FatalCase c = GetParam();
    auto scenario = [&c] {
        // Runs in the child process, so the changed environment does not reach the other tests.
        unsetenv("DISPLAY");
        Window window(0, 320, 240, "Fatal test", "");
        RecordingGame game;
        if (c.videoDriver) {
            setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
            window.init();
        } else {
            window.run(&game);
        }
        // Reached only if the fatal path returned; exit code 0 then fails the expectation of 1.
        std::exit(0);
    };
    EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(1), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowFatal,
    ::testing::Values(FatalCase{"RunBeforeInit", nullptr, "SDL: No OpenGL Context\nWindow not created yet, cannot run\n"},
                      FatalCase{"NoVideoDevice", "no-such-driver", "SDL: Could not initialize\n.+"},
                      FatalCase{"NoOpenGL", "dummy", "GLEW: Could not initialize\n.+"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
