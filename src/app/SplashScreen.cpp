// The start-up splash: the logo and the credits, day or night.
#include "app/SplashScreen.h"

#include <GL/glew.h>

#include "app/Window.h"
#include "render/Font.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"

namespace {

// The credit blocks: who made the engine (right) and the levels (left).
const char* const ENGINE_NAME = "TURBINE ENGINE";
const char* const ENGINE_ADDRESS = "engine@turbine.example.org";
const char* const LEVELS_NAME = "GAMMA LEVELS";
const char* const LEVELS_ADDRESS = "levels@turbine.example.org";

}  // namespace

std::tm SplashScreen::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, not the static one that localtime shares between
    // calls.
    localtime_r(&now, &local);
    return local;
}

// Only the hour counts: 19:59 is still day, 20:00 and 05:59 are night.
bool SplashScreen::isDaylight(const std::tm& time) { return time.tm_hour >= 6 && time.tm_hour < 20; }

SplashScreen::SplashScreen(Clock clock) : clock(std::move(clock)) {}

// Defined here because the header only declares Texture, and unique_ptr needs the complete type to
// delete it.
SplashScreen::~SplashScreen() = default;

void SplashScreen::init(Window* window) {
    Game::init(window);
    // Both fonts stay owned by the base class, so they are borrowed after its init has run.
    nameFont = fontLarge.get();
    addressFont = fontSmall.get();
    // The clock is read once, so background, logo and text agree even if the hour turns before
    // drawing.
    daylight_ = isDaylight(clock());
}

void SplashScreen::activate() {
    const float d = daylight_ ? 1.0f : 0.0f;
    glClearColor(d, d, d, 1.0f);
}

void SplashScreen::render2D() {
    // The logo is a member and outlives this call, while the quad and shader that use it are freed
    // on return.
    logo.reset(new Texture(false, GL_NEAREST, GL_NEAREST,
                           daylight_ ? "fadeaway_light.png" : "fadeaway_dark.png", 16.0f));
    std::unique_ptr<Model> quad(Model::imageQuad(static_cast<float>(logo->width), static_cast<float>(logo->height),
                                                 static_cast<float>(window->width),
                                                 static_cast<float>(window->height)));
    std::unique_ptr<Shader> gui(new Shader("Gui"));
    glUseProgram(gui->program());
    gui->setUniform("ortho", view->screenMatrix);
    quad->setShader(gui.get());
    quad->bindingDirty = true;
    quad->addTexture(logo.get(), "textureSampler");
    quad->drawPlain();

    // Near-black text on the white day background, near-white on the black night one.
    const glm::vec4 colour = daylight_ ? glm::vec4(0.1f, 0.1f, 0.1f, 1.0f) : glm::vec4(0.9f, 0.9f, 0.9f, 1.0f);
    // Leaves the same 50 pixel margin as the left block: a window 1024 wide gives 974.
    const float right = static_cast<float>(window->width) - 50.0f;
    nameFont->drawText(*view, 1.0f, 0.0f, ENGINE_NAME, colour, right, 80.0f);
    addressFont->drawText(*view, 1.0f, 0.0f, ENGINE_ADDRESS, colour, right, 50.0f);
    nameFont->drawText(*view, 0.0f, 0.0f, LEVELS_NAME, colour, 50.0f, 80.0f);
    addressFont->drawText(*view, 0.0f, 0.0f, LEVELS_ADDRESS, colour, 50.0f, 50.0f);
}
