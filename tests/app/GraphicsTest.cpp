// The graphics settings in the level game, drawn into the test window: each
// setting reaches the GL state it names (the textures' anisotropy, the scene
// target's size and samples, the glow's and the shadow map's sizes), the
// render scale leaves the 2-D overlay at the window's resolution, a
// software rasterizer starts with "fast" only when the player chose no look,
// and anti-aliasing above the window's samples waits for the next start.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/GraphicsLook.h"
#include "app/LevelGame.h"
#include "app/PlayerFiles.h"
#include "app/Settings.h"
#include "app/Window.h"
#include "level/Level.h"
#include "log/Log.h"
#include "platform/GlDriverResidence.h"
#include "render/Glow.h"
#include "render/SceneTarget.h"
#include "render/Shadow.h"
#include "render/Texture.h"
#include "render/View.h"
#include "support/GLContext.h"
#include "support/GameFixture.h"
#include "support/GameFolder.h"

using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

// The campaign's styles: a lit, textured floor under a shadow, a glowing exit.
const char* const LEVEL =
    "s\" gamma/common.lvl\" included\n"
    "group s\" ground\" style-g!\n"
    "  0.25 0.25 0.27 v3  0.45 0.45 0.5 v3  0.2 0.2 0.2 v3  0.2 -1 -0.4 v3 directional-light-g+!\n"
    "  push 0 3.8 -3 v3 translate -90 0 0 v3 rotate 100 512 512 shadow-g! pop\n"
    "  push 0 -0.25 0 v3 translate 6 0.25 6 v3 block pop\n"
    "  push 0 0.5 -3 v3 translate 0.5 0.5 0.5 v3 block pop\n"
    "gdrop\n"
    "push 0 180 0 v3 rotate s\" player-start\" named-transform pop\n";

// A block glowing with the panels' texture ahead of the player; with `wall`,
// a wall between them hides all of it.
std::string glowingBlockLevel(bool wall) {
    std::string level =
        "s\" gamma/common.lvl\" included\n"
        "group s\" ground\" style-g!\n"
        "  0.25 0.25 0.27 v3  0.45 0.45 0.5 v3  0.2 0.2 0.2 v3  0.2 -1 -0.4 v3 directional-light-g+!\n"
        "  push 0 -0.25 0 v3 translate 6 0.25 6 v3 block pop\n"
        "gdrop\n"
        "group s\" panels\" style-g!\n"
        "  push 0 1.5 -6 v3 translate 0.5 0.5 0.5 v3 block pop\n"
        "gdrop\n";
    if (wall)
        level +=
            "group s\" walls\" style-g!\n"
            "  push 0 1.5 -3 v3 translate 4 3 0.2 v3 block pop\n"
            "gdrop\n";
    return level + "push 0 180 0 v3 rotate s\" player-start\" named-transform pop\n";
}

struct Size {
    int width = 0, height = 0, samples = 0;
};

// The size and samples of what is attached at colour attachment 0 of `framebuffer`.
Size colourAttachment(GLuint framebuffer) {
    Size size;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = 0, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (type == GL_RENDERBUFFER) {
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &size.width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &size.height);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &size.samples);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    } else if (type == GL_TEXTURE) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return size;
}

// A texture's level-0 size as the GL holds it.
Size textureSize(const Texture& texture) {
    Size size;
    glBindTexture(texture.target, texture.id);
    glGetTexLevelParameteriv(texture.target, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(texture.target, 0, GL_TEXTURE_HEIGHT, &size.height);
    glBindTexture(texture.target, 0);
    return size;
}

// The name of what is attached at the depth attachment of `framebuffer`.
GLuint depthAttachment(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return static_cast<GLuint>(name);
}

// The colour attachments of a framebuffer that hold something.
int colourAttachments(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    int count = 0;
    for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2}) {
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        count += type != GL_NONE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return count;
}

// The glow's blurs as two passes of their own (horizontal, then vertical) or
// none (in one pass the composite blurs), by the attachments of its blur
// target and the quads it draws.
int glowBlurPasses(const Glow& glow) {
    const int attachments = colourAttachments(glow.blurTarget.framebuffer);
    const int quads = (glow.horizontalBlur != nullptr) + (glow.verticalBlur != nullptr);
    return attachments == quads ? attachments : -1;
}

// The width of what the glow's halo is read from: the blurred result, or in
// one pass the flat colours' wide means.
int glowBlurWidth(const Glow& glow) { return textureSize(glow.result ? *glow.result : *glow.wide).width; }

float anisotropyOf(const Texture& texture) {
    GLfloat anisotropy = 0.0f;
    glBindTexture(texture.target, texture.id);
    glGetTexParameterfv(texture.target, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    glBindTexture(texture.target, 0);
    return anisotropy;
}

// GL_SAMPLES of the window's own framebuffer.
int windowSamples() {
    GLint samples = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

// SDL's video as a new process finds it: not started (a window open in this
// process goes, its context with it), the GL driver kept loaded.
void videoAsAtANewStart() {
    Platform::keepGlDriverLoaded();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool softwareRenderer() {
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return renderer && GraphicsLook::softwareRenderer(reinterpret_cast<const char*>(renderer));
}

class GraphicsTest : public TestSupport::GameFixture<LevelGame> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) return;
        folder.reset(new TestSupport::GameFolder(""));
        folder->link(std::filesystem::path(TURBINE_GAME_DIR) / "levels" / "gamma", "levels/gamma");
        folder->write("levels/graphics.lvl", LEVEL);
        files = std::filesystem::current_path().string() + "/config/turbine";
    }

    // The game with `settings` (null: the defaults) and the player's files (null: none), not started.
    static std::unique_ptr<LevelGame> made(const Settings* settings = nullptr, PlayerFiles* playerFiles = nullptr,
                                           const char* level = "graphics.lvl") {
        std::unique_ptr<LevelGame> made(new LevelGame(level));
        if (settings) made->applySettings(*settings);
        made->setPlayerFiles(playerFiles);
        return made;
    }
    // The game started with `settings` and the player's files (null: the defaults, none).
    void start(const Settings* settings = nullptr, PlayerFiles* playerFiles = nullptr,
               const char* level = "graphics.lvl") {
        GameFixture::start(made(settings, playerFiles, level));
    }
    void use(GraphicsLook::Preset preset) {
        Settings next = game->settings();
        next.graphics = preset;
        game->changeSettings(next);
    }
    // The player's files read from a fresh folder whose settings.cfg holds `settings`; null: no files.
    std::unique_ptr<PlayerFiles> playerFilesWith(const char* settings) {
        std::filesystem::remove_all(files);
        if (!settings) return nullptr;
        std::filesystem::create_directories(files);
        std::ofstream(files + "/settings.cfg") << settings;
        std::unique_ptr<PlayerFiles> player(new PlayerFiles(files));
        player->load();
        return player;
    }
    Texture& floorTexture() { return *game->level()->textures.at("floor"); }
    Shadow& shadow() { return *game->level()->shadows.at(0); }

    std::string files;
};

}  // namespace

TEST_F(GraphicsTest, EachSettingReachesTheGlStateItNamesAtOnce) {
    start();
    frame();
    ASSERT_GE(Texture::maxAnisotropy, 16.0f) << "the GL offers less than 16x";
    // Full: today's look, drawn straight into the window.
    EXPECT_FLOAT_EQ(anisotropyOf(floorTexture()), 16.0f);
    EXPECT_FALSE(game->sceneTarget().offScreen());
    EXPECT_EQ(textureSize(*game->glowPass()->flat).width, WIDTH);
    EXPECT_EQ(glowBlurWidth(*game->glowPass()), WIDTH / 2);
    EXPECT_EQ(glowBlurPasses(*game->glowPass()), 2);
    EXPECT_EQ(textureSize(*shadow().result).width, 512);

    // Each row of the screen in turn, as the Settings page changes it.
    const struct {
        int id;
        int direction;
        float anisotropy;
        int sceneWidth, sceneHeight, glowBlurWidth, glowPasses, shadowMap;
    } steps[] = {
        {Settings::TextureFiltering, +1, 1.0f, WIDTH, HEIGHT, WIDTH / 2, 2, 512},
        // Scaled sides to the nearest 16 pixels: 600 x 450 and 400 x 300 become these.
        {Settings::RenderScale, +1, 1.0f, 608, 448, 304, 2, 512},
        {Settings::RenderScale, +1, 1.0f, 400, 304, 200, 2, 512},
        {Settings::GlowResolution, +1, 1.0f, 400, 304, 100, 2, 512},
        // In one pass the halo comes from the flat colours' 8 x 8 means.
        {Settings::GlowResolution, +1, 1.0f, 400, 304, 50, 0, 512},
        {Settings::ShadowMapSize, +1, 1.0f, 400, 304, 50, 0, 256},
        // Quick: the level's size again, made cheaply (see the fast look below).
        {Settings::ShadowMapSize, +1, 1.0f, 400, 304, 50, 0, 512},
        {Settings::ShadowMapSize, -1, 1.0f, 400, 304, 50, 0, 256},
        {Settings::GlowResolution, -1, 1.0f, 400, 304, 100, 2, 256},
        {Settings::TextureFiltering, -1, 16.0f, 400, 304, 100, 2, 256},
        {Settings::RenderScale, -1, 16.0f, 608, 448, 152, 2, 256},
    };
    for (const auto& s : steps) {
        Settings next = game->settings();
        next.step(s.id, s.direction);
        game->changeSettings(next);
        frame();
        const std::string row = Settings::info(s.id).name + std::string(" ") + next.text(s.id);
        EXPECT_EQ(game->settings().text(Settings::Graphics), "custom") << row;
        EXPECT_FLOAT_EQ(anisotropyOf(floorTexture()), s.anisotropy) << row;
        const SceneTarget& scene = game->sceneTarget();
        EXPECT_EQ(scene.offScreen(), s.sceneWidth != WIDTH) << row;
        if (scene.offScreen()) {
            const Size target = colourAttachment(scene.framebuffer);
            EXPECT_EQ(target.width, s.sceneWidth) << row;
            EXPECT_EQ(target.height, s.sceneHeight) << row;
        }
        const Size flat = textureSize(*game->glowPass()->flat);
        EXPECT_EQ(flat.width, s.sceneWidth) << row << ": the glow draws at the scene's size";
        EXPECT_EQ(flat.height, s.sceneHeight) << row;
        EXPECT_EQ(glowBlurWidth(*game->glowPass()), s.glowBlurWidth) << row;
        EXPECT_EQ(glowBlurPasses(*game->glowPass()), s.glowPasses) << row;
        EXPECT_EQ(textureSize(*shadow().result).width, s.shadowMap) << row;
        EXPECT_EQ(textureSize(*shadow().result).height, s.shadowMap) << row;
    }
    // Fast: trilinear, the scene at half each way without samples, the glow's
    // blurs in one pass (its composite's), the maps at the level's size,
    // without particles or mip levels, a moving caster's every other frame.
    use(GraphicsLook::Preset::Fast);
    frame();
    EXPECT_FLOAT_EQ(anisotropyOf(floorTexture()), 1.0f);
    ASSERT_TRUE(game->sceneTarget().offScreen());
    EXPECT_EQ(colourAttachment(game->sceneTarget().framebuffer).width, 400);
    EXPECT_EQ(colourAttachment(game->sceneTarget().framebuffer).samples, 0);
    EXPECT_EQ(glowBlurWidth(*game->glowPass()), 50);
    EXPECT_EQ(glowBlurPasses(*game->glowPass()), 0);
    EXPECT_EQ(depthAttachment(game->glowPass()->framebuffer), game->sceneTarget().depthRenderbuffer())
        << "the glow tests the scene's own depth";
    EXPECT_TRUE(game->glowPass()->testsSceneDepth());
    EXPECT_EQ(textureSize(*shadow().result).width, 512);
    EXPECT_FALSE(shadow().quality().particles);
    EXPECT_EQ(shadow().quality().mipLevels, 0);
    EXPECT_EQ(shadow().quality().refreshFrames, 2);
    EXPECT_FALSE(shadow().view->selfChangingCasters);
    // The full preset puts every part back.
    use(GraphicsLook::Preset::Full);
    frame();
    EXPECT_FLOAT_EQ(anisotropyOf(floorTexture()), 16.0f);
    EXPECT_FALSE(game->sceneTarget().offScreen());
    EXPECT_EQ(glowBlurWidth(*game->glowPass()), WIDTH / 2);
    EXPECT_EQ(glowBlurPasses(*game->glowPass()), 2);
    EXPECT_EQ(depthAttachment(game->glowPass()->framebuffer), game->glowPass()->depthBuffer);
    EXPECT_FALSE(game->glowPass()->testsSceneDepth());
    EXPECT_EQ(textureSize(*shadow().result).width, 512);
    EXPECT_TRUE(shadow().quality() == ShadowQuality()) << "the map as the level asks";
    EXPECT_TRUE(shadow().view->selfChangingCasters);
}

// In the fast look the glow's flat colours test the scene's depth, so the
// level draws them once the scene is drawn: a glowing block behind a wall
// leaves them black, and glows without the wall. The full look, with a depth
// pass of its own, alike.
TEST_F(GraphicsTest, AGlowingBlockBehindAWallLeavesTheFlatColoursBlackInEveryLook) {
    folder->write("levels/glow-hidden.lvl", glowingBlockLevel(true));
    folder->write("levels/glow-shown.lvl", glowingBlockLevel(false));
    for (const char* level : {"glow-hidden.lvl", "glow-shown.lvl"})
        for (GraphicsLook::Preset preset : {GraphicsLook::Preset::Fast, GraphicsLook::Preset::Full}) {
            const bool fast = preset == GraphicsLook::Preset::Fast;
            const std::string row = std::string(level) + (fast ? " fast" : " full");
            Settings settings;
            settings.graphics = preset;
            start(&settings, nullptr, level);
            frame();
            frame();
            ASSERT_EQ(game->glowPass()->testsSceneDepth(), fast) << row;
            const Texture& flat = *game->glowPass()->flat;
            std::vector<unsigned char> texels(static_cast<size_t>(flat.width * flat.height * 4));
            glBindTexture(GL_TEXTURE_2D, flat.id);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            long glowing = 0;
            for (size_t i = 0; i < texels.size(); i += 4) glowing += texels[i] + texels[i + 1] + texels[i + 2] > 0;
            if (std::string(level) == "glow-hidden.lvl")
                EXPECT_EQ(glowing, 0) << row;
            else
                EXPECT_GT(glowing, 100) << row;
            game->release();
            game.reset();
        }
}

// A look in force before a level is built holds for the level's own textures
// and maps, made after it: the first level, and the next one loaded.
TEST_F(GraphicsTest, ALookSetBeforeALevelIsBuiltHoldsForTheTexturesAndMapsItMakes) {
    Settings settings;
    settings.graphics = GraphicsLook::Preset::Custom;
    settings.custom.anisotropy = 1.0f;
    settings.custom.shadowMaps = GraphicsLook::ShadowMaps::Half;
    start(&settings);
    frame();
    EXPECT_FLOAT_EQ(anisotropyOf(floorTexture()), 1.0f) << "the first level";
    EXPECT_EQ(textureSize(*shadow().result).width, 256) << "the first level";
    game->loadLevel("graphics.lvl");
    frame();
    EXPECT_FLOAT_EQ(anisotropyOf(floorTexture()), 1.0f) << "a level loaded later";
    EXPECT_EQ(textureSize(*shadow().result).width, 256) << "a level loaded later";
}

// The anti-aliasing reaches the target's samples: up to the window's own
// (the test window has none, so the window's count is given here).
TEST_F(GraphicsTest, TheSceneTargetHasTheSizeAndSamplesAskedUpToTheWindows) {
    const struct {
        int scale, samples, windowSamples;
        bool offScreen;
        int width, height, targetSamples;
    } cases[] = {
        {100, 4, 4, false, 800, 600, 4},  // full in a 4x window: the window itself
        {100, 2, 4, true, 800, 600, 2},   {100, 0, 4, true, 800, 600, 0},
        {75, 4, 4, true, 608, 448, 4},    {50, 0, 4, true, 400, 304, 0},
        {50, 2, 4, true, 400, 304, 2},
        {100, 4, 0, false, 800, 600, 0},  // a window without samples draws full as it always has
        {50, 4, 0, true, 400, 304, 0},
    };
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    ASSERT_GE(maxSamples, 4);
    for (const auto& c : cases) {
        SceneTarget scene;
        scene.configure(WIDTH, HEIGHT, c.scale, c.samples, c.windowSamples);
        const std::string name = std::to_string(c.scale) + "% " + std::to_string(c.samples) + "x in a " +
                                 std::to_string(c.windowSamples) + "x window";
        ASSERT_EQ(scene.offScreen(), c.offScreen) << name;
        EXPECT_EQ(scene.width(), c.width) << name;
        EXPECT_EQ(scene.height(), c.height) << name;
        EXPECT_EQ(scene.samples(), c.targetSamples) << name;
        if (!c.offScreen) continue;
        const Size target = colourAttachment(scene.framebuffer);
        EXPECT_EQ(target.width, c.width) << name;
        EXPECT_EQ(target.height, c.height) << name;
        // The GL may round a count up (llvmpipe makes every multisampled buffer 4x).
        if (c.targetSamples == 0) {
            EXPECT_EQ(target.samples, 0) << name;
        } else {
            EXPECT_GE(target.samples, c.targetSamples) << name;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << name;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// The text of the overlay is drawn after the scene is scaled up, at the
// window's size: the glyphs' solid pixels are the same at 50% as at 100%.
TEST_F(GraphicsTest, TheRenderScaleLeavesTheOverlaysTextAtTheWindowsResolution) {
    start();
    game->showMessage("SHARP TEXT AT EVERY SCALE");
    frame();
    // The messages' panel is translucent black: white there is the text alone.
    const int top = HEIGHT / 2, rows = HEIGHT - top;
    const std::vector<Pixel> full = GLContext::readPixels(0, top, WIDTH, rows);
    use(GraphicsLook::Preset::Fast);
    ASSERT_EQ(game->sceneTarget().width(), WIDTH / 2);
    frame();
    const std::vector<Pixel> fast = GLContext::readPixels(0, top, WIDTH, rows);
    int solid = 0, same = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i].r != 255 || full[i].g != 255 || full[i].b != 255) continue;
        ++solid;
        if (fast[i].r == 255 && fast[i].g == 255 && fast[i].b == 255) ++same;
    }
    ASSERT_GT(solid, 200) << "the text's solid pixels";
    EXPECT_EQ(same, solid) << "solid text pixels at 50% as at 100%";
}

TEST_F(GraphicsTest, ASoftwareRendererStartsFastOnlyWhenThePlayerChoseNoLook) {
    if (!softwareRenderer()) GTEST_SKIP() << "not a software rasterizer: " << glGetString(GL_RENDERER);
    int logged = 0;
    Log::setCapture([&logged](const LogEntry& entry) {
        if (entry.message == GraphicsLook::SOFTWARE_NOTICE) ++logged;
    });
    const auto notices = [&logged] { return logged; };
    const auto shown = [this] {
        int count = 0;
        for (const auto& line : game->screenMessages().lines()) count += line.text == GraphicsLook::SOFTWARE_NOTICE;
        return count;
    };
    const struct {
        const char* file;  // settings.cfg; null: no player's files (a replay, the runner, tests)
        bool fast;
    } cases[] = {
        {"", true},
        {"field-of-view 90\n", true},
        {"graphics ultra\n", true},  // a bad line is no choice
        {"graphics full\n", false},
        {"graphics custom\nrender-scale 75\n", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.file ? std::string("settings.cfg \"") + c.file + "\"" : "no player's files";
        std::filesystem::remove_all(files);
        std::unique_ptr<PlayerFiles> player;
        if (c.file) {
            std::filesystem::create_directories(files);
            std::ofstream(files + "/settings.cfg") << c.file;
            player.reset(new PlayerFiles(files));
            player->load();
        }
        logged = 0;
        start(player ? &player->settings : nullptr, player.get());
        frame();
        EXPECT_EQ(game->settings().text(Settings::Graphics), c.fast ? "fast" : player ? player->settings.text(Settings::Graphics) : "full")
            << name;
        EXPECT_EQ(game->sceneTarget().offScreen(), c.fast || (c.file && std::string(c.file).find("75") != std::string::npos))
            << name;
        EXPECT_EQ(notices(), c.fast ? 1 : 0) << name << ": in the log, once";
        EXPECT_EQ(shown(), c.fast ? 1 : 0) << name << ": on screen, once";
        frame();
        EXPECT_EQ(notices(), c.fast ? 1 : 0) << name;
        if (player) {
            // Another setting changed and saved: the look stays unchosen, out of the file.
            Settings next = game->settings();
            next.step(Settings::FieldOfView, +1);
            game->changeSettings(next);
            EXPECT_EQ(game->settings().text(Settings::Graphics), c.fast ? "fast" : player->settings.text(Settings::Graphics));
            std::ifstream saved(files + "/settings.cfg");
            const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("field-of-view " + std::to_string(game->settings().fieldOfView)), std::string::npos) << name << ":\n" << text;
            EXPECT_EQ(text.find("graphics fast"), std::string::npos) << name << ": the default is not a choice\n" << text;
        }
        game->release();
        game.reset();
    }
    Log::setCapture(Log::Capture());
}

TEST_F(GraphicsTest, AStartLookWithoutAntiAliasingAsksForAWindowWithoutMultisamples) {
    if (!softwareRenderer()) GTEST_SKIP() << "not a software rasterizer: " << glGetString(GL_RENDERER);
    Settings fast;
    fast.graphics = GraphicsLook::Preset::Fast;
    const struct {
        const char* file;         // settings.cfg; null: no player's files
        const Settings* applied;  // without files: the settings given (a replay's)
        bool multisampled;
    } cases[] = {
        {"", nullptr, false},  // the software renderer's "fast"
        {"graphics fast\n", nullptr, false},
        {"graphics full\n", nullptr, true},
        {"graphics custom\nanti-aliasing off\n", nullptr, false},
        {"graphics custom\nanti-aliasing 2x\n", nullptr, true},
        {"graphics ultra\n", nullptr, false},  // no choice: the default again
        {nullptr, nullptr, true},                // the runner and tests draw "full"
        {nullptr, &fast, false},                 // a replay recorded in "fast"
    };
    for (const auto& c : cases) {
        const std::string name = c.file ? std::string("settings.cfg \"") + c.file + "\"" : "no player's files";
        std::unique_ptr<PlayerFiles> player = playerFilesWith(c.file);
        // Asked as the game's start asks it: the window open, the game not yet initialised.
        LevelGame unstarted("graphics.lvl");
        if (player) unstarted.applySettings(player->settings);
        if (c.applied) unstarted.applySettings(*c.applied);
        unstarted.setPlayerFiles(player.get());
        EXPECT_EQ(unstarted.wantsMultisampledWindow(), c.multisampled) << name;
    }
}

// A start in "fast" opens its window without multisamples; 4x chosen on the
// Settings page then waits for the next start, says so, and is kept in the
// file; the next start with that file opens a 4x window and draws in 4x, where
// a change of the anti-aliasing is in force at once again.
TEST_F(GraphicsTest, AntiAliasingAboveTheWindowsSamplesWaitsForTheNextStartWhichOpensAWindowWithThem) {
    const auto onSettingsPage = [this] {
        game->keyDown(SDLK_ESCAPE);
        Menu& menu = game->menus().menu();
        for (const Menu::Item& item : menu.items)
            if (item.label == "Settings") menu.select(item.id);
        game->keyDown(SDLK_RETURN);
        EXPECT_EQ(game->menus().page(), Shell::Page::Settings);
        menu.select(Settings::AntiAliasing);
        return &menu;
    };
    // A start as the game makes it, in a window of its own.
    const auto startWith = [this](PlayerFiles& player) {
        videoAsAtANewStart();
        window = Window{0, WIDTH, HEIGHT, "graphics test", ""};
        std::unique_ptr<LevelGame> starting = made(&player.settings, &player);
        GameSession::openWindow(window, *starting);
        GameFixture::start(std::move(starting));
        frame();
    };

    std::unique_ptr<PlayerFiles> fast = playerFilesWith("graphics fast\n");
    startWith(*fast);
    ASSERT_EQ(windowSamples(), 0) << "a window without multisamples for fast";
    EXPECT_EQ(window.samples, 0);
    Menu* menu = onSettingsPage();
    for (const char* shown : {"2x", "4x"}) {
        game->keyDown(SDLK_LEFT);
        frame();
        EXPECT_EQ(game->settings().text(Settings::AntiAliasing), shown);
        EXPECT_EQ(menu->note, std::string("Anti-aliasing: ") + shown + ", from the next start");
        EXPECT_EQ(game->sceneTarget().samples(), 0) << shown << ": not in this window";
    }
    std::ifstream saved(files + "/settings.cfg");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("graphics custom\n"), std::string::npos) << text;
    EXPECT_NE(text.find("anti-aliasing 4x\n"), std::string::npos) << text;
    game->release();

    // The next start reads the file the last one saved.
    PlayerFiles next(files);
    next.load();
    startWith(next);
    EXPECT_EQ(windowSamples(), 4) << "a 4x window";
    EXPECT_EQ(window.samples, 4);
    EXPECT_EQ(game->settings().text(Settings::AntiAliasing), "4x");
    EXPECT_EQ(game->sceneTarget().samples(), 4) << "drawn in 4x";
    menu = onSettingsPage();
    game->keyDown(SDLK_RIGHT);
    EXPECT_EQ(menu->note, "Anti-aliasing: 2x");
    EXPECT_EQ(game->sceneTarget().samples(), 2);
    game->keyDown(SDLK_LEFT);
    EXPECT_EQ(menu->note, "Anti-aliasing: 4x");
}
