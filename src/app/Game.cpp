// The base behaviour every game starts from: fonts, camera and view, the debug
// keys F1-F9, the frame-rate meter and the statistics overlay.
#include "app/Game.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <glm/gtc/matrix_transform.hpp>

#include "app/ScreenPanel.h"
#include "app/Window.h"
#include "log/Log.h"
#include "render/AsciiCodepage.h"
#include "render/Font.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "sound/SoundPlayer.h"

namespace {

const char* const TEXT_FONT = "Michroma.ttf";
// Shared by init and setFieldOfView, so that changing the angle leaves the depth range as it was.
const float NEAR_PLANE = 0.1f;
const float FAR_PLANE = 100.0f;

const float OVERLAY_LINE = 30.0f;    // pixels from one overlay line to the next
const float OVERLAY_MARGIN = 8.0f;   // the backing's border round the text
const glm::vec4 OVERLAY_BACKING(0.0f, 0.0f, 0.0f, 0.6f);

// The help F1 sends, one record per key.
const char* const HELP[][2] = {
    {"F1", "Help"},
    {"F2", "Toggle frame time"},
    {"F3", "Toggle wire-frame"},
    {"F4", "Toggle texture sampling quality: nearest neighbor/bilinear"},
    {"F5", "Switch mipmapping quality: off/nearest neighbor/linear"},
    {"F6", "Toggle mouse capture"},
    {"F7", "Toggle back face culling"},
    {"F8", "Toggle view frustum culling"},
    {"F9", "Toggle transparency"},
};

}  // namespace

Game::Game() = default;
Game::~Game() = default;

std::string Game::title() { return "Turbine - A Game Between Phases"; }
std::string Game::iconName() { return "default.bmp"; }

// Needs a current GL context and a window whose size is already known. The camera and the sound
// player are made before the view because it is given plain pointers to them.
void Game::init(Window* window) {
    this->window = window;
    glClearColor(0.0f, 0.5f, 0.0f, 0.0f);
    // The flag and the GL state are set together; F7 flips the flag and sets GL from it, so they
    // must start out equal.
    backFaceCulling = true;
    glEnable(GL_CULL_FACE);

    fontLarge.reset(new Font(16, new Fonts::Ascii(), TEXT_FONT));
    fontSmall.reset(new Font(12, new Fonts::Ascii(), TEXT_FONT));

    camera.reset(new Camera(glm::vec3(5.0f, 10.0f, 15.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::mat4 projection =
        glm::perspective(glm::radians(fieldOfViewDegrees), window->aspect, NEAR_PLANE, FAR_PLANE);
    soundPlayer.reset(new SoundPlayer());
    view.reset(new View(camera.get(), projection, static_cast<float>(window->width),
                        static_cast<float>(window->height)));
    view->sounds = soundPlayer.get();
}

void Game::activate() {}

// Drops the fonts alone; the view, camera and sound player stay until releaseView.
void Game::release() {
    fontSmall.reset();
    fontLarge.reset();
}

void Game::releaseView() {
    // Sounds stop before the player they play through goes.
    if (soundPlayer) soundPlayer->clear();
    // The view holds plain pointers to the sound player and the camera, so it goes before either
    // of them.
    view.reset();
    soundPlayer.reset();
    camera.reset();
}

// May be called before init: the angle is kept, and init builds its first projection from it. Once
// there is a view, its projection is replaced at once.
void Game::setFieldOfView(float degrees) {
    fieldOfViewDegrees = degrees;
    if (view && window)
        view->projection = glm::perspective(glm::radians(degrees), window->aspect, NEAR_PLANE, FAR_PLANE);
}

// F8 and F9 use the view without testing it, so init must have run and releaseView must not have.
void Game::keyDown(int key, int, int) {
    switch (key) {
    case SDLK_ESCAPE:
        Window::running = false;
        break;
    case SDLK_F1:
        Log::prune(0);
        for (const auto& line : HELP) showHelp(line[0], line[1]);
        break;
    case SDLK_F2:
        showStatistics = !showStatistics;
        break;
    case SDLK_F3:
        wireframe = !wireframe;
        // This is GL state, so it holds for everything drawn from here on until the key is pressed
        // again.
        glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
        Log::info("F3", wireframe ? "Wireframe enabled" : "Wireframe disabled");
        break;
    case SDLK_F4:
        textureSampling = (textureSampling + 1) % 2;
        Texture::setFilterAll(textureSampling ? GL_LINEAR : GL_NEAREST);
        Log::info("F4", textureSampling ? "Texture sampling: Bilinear" : "Texture sampling: Nearest");
        break;
    case SDLK_F5: {
        mipmapping = (mipmapping + 1) % 3;
        // The first entry only keeps the indices in step with `mipmapping`; the choice below never
        // reads it.
        static const GLenum MIPMAP_FILTERS[] = {0, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
        static const char* const MESSAGES[] = {"Mip mapping: Off", "Mip mapping: Nearest", "Mip mapping: Linear"};
        // With mipmapping off, minification follows the sampling chosen by F4. If that is
        // bilinear, the step from 2 back to 0 gives GL_LINEAR.
        const GLenum filter =
            mipmapping == 0 ? (textureSampling ? GL_LINEAR : GL_NEAREST) : MIPMAP_FILTERS[mipmapping];
        // Only the minifying filter is set, as GL accepts no mipmap filter for magnification.
        Texture::setMinFilterAll(filter);
        Log::info("F5", MESSAGES[mipmapping]);
        break;
    }
    case SDLK_F6:
        // The grab state is asked of SDL, not remembered here, so the key still toggles correctly
        // after other code has changed it. Grab and cursor change together, so the pointer is
        // hidden only while captured.
        if (SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_OFF) {
            SDL_WM_GrabInput(SDL_GRAB_ON);
            SDL_ShowCursor(SDL_DISABLE);
            Log::info("F6", "Mouse captured");
        } else {
            SDL_WM_GrabInput(SDL_GRAB_OFF);
            SDL_ShowCursor(SDL_ENABLE);
            Log::info("F6", "Mouse released");
        }
        break;
    case SDLK_F7:
        backFaceCulling = !backFaceCulling;
        if (backFaceCulling)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        Log::info("F7", backFaceCulling ? "Back-face culling enabled" : "Back-face culling disabled");
        break;
    case SDLK_F8:
        // Flips a switch on the view itself, so a view made anew starts with its own default.
        view->culling = !view->culling;
        Log::info("F8", view->culling ? "View frustum culling enabled" : "View frustum culling disabled");
        break;
    case SDLK_F9:
        view->dissolve = !view->dissolve;
        Log::info("F9", view->dissolve ? "Dissolve enabled" : "Dissolve disabled");
        break;
    default:
        break;
    }
}

// The result is a reference, so the empty list must outlive the call; levelName does the same with
// its empty string.
const std::vector<std::string>& Game::consoleLinesRun() const {
    static const std::vector<std::string> none;
    return none;
}

const std::string& Game::levelName() const {
    static const std::string none;
    return none;
}

// False tells the caller that there is no digest, and the argument is left untouched.
bool Game::stateDigest(std::uint64_t&) const { return false; }

void Game::focusLost() {}
void Game::showOnScreen(const std::string&) {}

// Sends each line to the log and to showOnScreen, which does nothing in this class.
void Game::showHelp(const std::string& key, const std::string& what) {
    Log::info(key, what);
    showOnScreen(key + "  " + what);
}

void Game::keyUp(int, int) {}
void Game::mouseDown(int) {}
void Game::mouseUp(int) {}

// Frames are timed only while the overlay is shown. After it is switched back on, the ring still
// holds times from the previous showing until they are overwritten.
void Game::update(float seconds) {
    if (showStatistics) recordFrameTime(seconds);
}

void Game::clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
void Game::render3D() {}

void Game::render2D() {
    if (!showStatistics) {
        glColor3f(0.9725f, 0.5412f, 0.0667f);
        return;
    }
    // One row for the frame rate and one per statistic, sized anew each frame because addStatistic
    // may have added some.
    overlayRows.resize(statName.size() + 1);
    overlayRows[0] = std::to_string(frameRate_);
    for (std::size_t i = 0; i < statName.size(); ++i)
        overlayRows[i + 1] = statName[i] + ": " + std::to_string(statValue[i]);

    // y grows upwards here, so the first row stands 50 pixels below the view's upper edge.
    const float left = 50.0f, top = view->height - 50.0f;
    float widest = 0.0f;
    for (const std::string& row : overlayRows)
        widest = std::max(widest, static_cast<float>(fontLarge->measure(row).total));
    // Finds how far down the backing must reach. With three rows the last is drawn at top - 60,
    // and one line height is taken off below that.
    const float lastBaseline = top - OVERLAY_LINE * static_cast<float>(overlayRows.size() - 1) - fontLarge->lineHeight;
    // A dark backing, so that the white text reads on white walls too.
    ScreenPanel::fill(*view, left - OVERLAY_MARGIN, lastBaseline - OVERLAY_MARGIN, left + widest + OVERLAY_MARGIN,
                      top + OVERLAY_MARGIN, OVERLAY_BACKING);

    const glm::vec4 white(1.0f);
    float y = top;
    for (const std::string& row : overlayRows) {
        fontLarge->drawText(*view, 0.0f, 1.0f, row, white, left, y);
        y -= OVERLAY_LINE;
    }
}

void Game::setInput(const InputState& state) { input = state; }

void Game::setInput(const uint8_t* keys, int x, int y, int dx, int dy, uint8_t buttons) {
    InputState state;
    state.keys = keys;
    // This form is given no places, so those of the current input are carried over; a fresh
    // InputState would lose them.
    state.places = input.places;
    state.x = x;
    state.y = y;
    state.dx = dx;
    state.dy = dy;
    state.buttons = buttons;
    setInput(state);
}

// The index is the statistic's position in both vectors, which must grow together. Names are not
// compared, so adding one twice makes two rows.
int Game::addStatistic(const std::string& name) {
    const int index = static_cast<int>(statName.size());
    statName.push_back(name);
    statValue.push_back(0);
    return index;
}

void Game::recordFrameTime(float seconds) {
    // The index wraps before the write, so it is within the ring when used and the oldest time is
    // the one replaced.
    if (frameIndex >= FRAME_RING) frameIndex = 0;
    frameTimes[frameIndex++] = seconds;
    float sum = 0.0f;
    // The whole ring is summed, which makes the rate an average over its frames, not a reading of
    // the last one. If each slot holds 0.25 seconds, the rate is 4.
    for (float time : frameTimes) sum += time;
    // Frames under a millisecond count as 0: with nothing measured yet the rate
    // stays as it was instead of dividing by zero.
    if (sum <= 0.0f) return;
    const double rate = FRAME_RING / static_cast<double>(sum);
    // Converting a double beyond the range of int is undefined, so a tiny sum is capped at
    // INT_MAX. Other rates lose their fraction.
    frameRate_ = rate >= INT_MAX ? INT_MAX : static_cast<int>(rate);
}
