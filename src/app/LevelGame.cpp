// The level game: the level switch, the drop tier, input and the HUD.
#include "app/LevelGame.h"

#include <GL/glew.h>
#include <SDL.h>

#include <exception>

#include "app/Window.h"
#include "render/PassTimer.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "player/PlayerController.h"
#include "render/CrosshairCodepage.h"
#include "render/Font.h"
#include "render/Glow.h"
#include "render/Group.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/ParenthesisCodepage.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "sound/SoundPlayer.h"

namespace {

const char* const F12_LEVEL = "gamma/level04.lvl";
const char* const SAMPLER = "textureSampler";

// Glyph codes of the HUD's glyph sets: the brackets "(||)" and the two crosshairs.
const std::string BRACKETS = "\x01\x02\x02\x03";
const std::string CROSSHAIR_PLAIN = "\x01";
const std::string CROSSHAIR_SHIFTABLE = "\x02";

const glm::vec4 RED(0.7765f, 0.0235f, 0.0863f, 0.8f);
const glm::vec4 GREEN(0.0f, 0.5334f, 0.2353f, 0.8f);
const glm::vec4 BLUE(0.0745f, 0.1529f, 0.4078f, 0.8f);
const glm::vec4 PALE(1.0f, 1.0f, 1.0f, 0.6f);

}  // namespace

const glm::vec4 LevelGame::PLAIN_CROSSHAIR = PALE;
const char* const LevelGame::DROPPED_CAPTION = "Level dropped";

glm::vec4 LevelGame::bracketColour(const glm::vec3& p) {
    if (p.x > 0 && p.y > 0 && p.z > 0) return PALE;
    if (p.x > 0) return RED;
    if (p.y > 0) return GREEN;
    if (p.z > 0) return BLUE;
    return PALE;
}

glm::vec4 LevelGame::crosshairColour(const glm::vec3& g) {
    if (g.x > 0) return RED;
    if (g.y > 0) return GREEN;
    if (g.z > 0) return BLUE;
    return glm::vec4(1.0f);
}

LevelGame::LevelGame(std::string levelPath) : levelPath(std::move(levelPath)) {}

LevelGame::~LevelGame() { release(); }

void LevelGame::release() {
    // The level takes its player and every pointer the view and the glow hold into it.
    current.reset();
    glow.reset();
    debugModel.reset();
    debugTexture.reset();
    debugShader.reset();
    loadingShader.reset();
    crosshairFont.reset();
    bracketFont.reset();
    Game::release();
    releaseView();
}

void LevelGame::init(Window* window) {
    Game::init(window);
    glow.reset(new Glow(nullptr, view.get(), static_cast<int>(view->width), static_cast<int>(view->height)));
    try {
        buildLevel(levelPath);
    } catch (const std::exception& failure) {
        dropLevel(failure.what());
    } catch (...) {
        dropLevel("an unknown exception");
    }
    // The start level comes before the first frame, whose time does not hold
    // the build (the window's first frame is 0 s): that frame is played.
    skipNextUpdate = false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    crosshairFont.reset(new Font(48, new Fonts::Crosshair(), "fontawesome.ttf"));
    bracketFont.reset(new Font(48, new Fonts::Parenthesis(), "DejaVuSans-Bold.ttf"));
    Log::info("Loaded", "in " + std::to_string(SDL_GetTicks()) + "ms");

    debugModel.reset(loadModel("debugXYZ.obj"));
    debugShader.reset(new Shader("textured"));
    debugTexture.reset(new Texture(true, GL_NEAREST, GL_NEAREST, "debugXYZ.png", 16.0f));
    if (debugModel) {
        debugModel->setShader(debugShader.get());
        debugModel->bindingDirty = true;
        debugModel->addTexture(debugTexture.get(), SAMPLER);
    }

    loadingShader.reset(new Shader("screen/loading"));
    statTotal = addStatistic("TOT");
    statUpdate = addStatistic("UPDT");
    statGlow = addStatistic("GLOW");
    stat3D = addStatistic("3D");
    stat2D = addStatistic("2D");
}

void LevelGame::setPassTimer(PassTimer* timer) {
    passTimer = timer;
    if (current) current->passTimer = timer;
}

void LevelGame::requestLevel(const std::string& path) { pendingLevel = path; }

void LevelGame::loadLevel(const std::string& path) {
    pendingLevel.clear();
    buildLevel(path);
}

void LevelGame::buildLevel(const std::string& path) {
    // The old level goes first, with every pointer into it; then the models
    // it alone used leave the cache once the new one is built, and the ones
    // both use are kept, not read again.
    current.reset();
    beginModelLoads();
    currentLevel = path;
    ++loads;
    Level::Host host;
    host.view = view.get();
    host.restCamera = camera.get();
    host.glow = glow.get();
    current.reset(new Level(path, host));
    current->passTimer = passTimer;
    current->build();
    endModelLoads();
    placePlayer();
    faultCheck("build");
    Log::prune(2);
    // Whatever built it (a switch, a drop, a reload, a tool), the next update
    // carries the time the build took: it is skipped.
    skipNextUpdate = true;
    levelBuilt();
}

void LevelGame::placePlayer() {
    glm::mat4 start(1.0f);
    if (!current->playerStart(start))
        Log::error("Player start not defined", currentLevel + ": the player starts at the origin");
    PlayerController& player = current->addPlayer(start);

    if (currentLevel == Level::NOCLIP_LEVEL) {
        player.toggleNoclip();
        return;
    }
    auto gunGroup = current->namedGroups.find("gun");
    if (gunGroup == current->namedGroups.end()) {
        Log::error("Gun not defined", currentLevel + ": no group \"gun\", playing without a gun");
        return;
    }
    auto* collider = static_cast<Physics::Collider*>(gunGroup->second->getCollider());
    auto* gun = dynamic_cast<Physics::RigidBody*>(collider);
    if (!gun) {
        Log::error("Gun not defined", currentLevel + ": the group \"gun\" has no rigid body, playing without a gun");
        return;
    }
    player.attachGun(gun);
}

void LevelGame::dropLevel(const std::string& what) {
    const std::string dropped = currentLevel;
    Log::error(DROPPED_CAPTION, dropped + ": " + what);
    pendingLevel.clear();
    current.reset();
    if (dropped == levelPath) Log::fatal(DROPPED_CAPTION, "The start level " + dropped + " cannot be played: " + what);
    try {
        buildLevel(levelPath);
    } catch (const std::exception& failure) {
        Log::fatal(DROPPED_CAPTION, "The start level " + levelPath + " cannot be played: " + failure.what());
    } catch (...) {
        Log::fatal(DROPPED_CAPTION, "The start level " + levelPath + " cannot be played: an unknown exception");
    }
}

namespace {

// FNV-1a: bytes in, 64 bits out; the same bytes give the same digest on every run.
std::uint64_t fold(std::uint64_t hash, const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

}  // namespace

bool LevelGame::stateDigest(std::uint64_t& digest) const {
    PlayerController* player = currentPlayer();
    if (!player) return false;
    std::uint64_t hash = 14695981039346656037ull;
    const glm::mat4 body = static_cast<Player&>(*player).getWorldMatrix();
    const glm::mat4 head = player->head->getWorldMatrix();
    hash = fold(hash, &body[0][0], sizeof body);
    hash = fold(hash, &head[0][0], sizeof head);
    hash = fold(hash, &static_cast<Physics::Collider&>(*player).phase[0], sizeof(glm::vec3));
    hash = fold(hash, &player->gunPhase[0], sizeof(glm::vec3));
    std::int64_t held = -1;
    const std::vector<Level::OwnedCollider>& colliders = current->colliders;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (colliders[i].get() == player->held) held = static_cast<std::int64_t>(i);
        const glm::mat4 place = colliders[i]->getWorldMatrix();
        hash = fold(hash, &place[0][0], sizeof place);
        hash = fold(hash, &colliders[i]->phase[0], sizeof(glm::vec3));
    }
    hash = fold(hash, &held, sizeof held);
    digest = hash;
    return true;
}

uint32_t LevelGame::sinceStart(int row) const { return SDL_GetTicks() - statStart[row]; }

void LevelGame::keyDown(int key) {
    Game::keyDown(key);
    PlayerController* player = currentPlayer();
    if (!player) return;
    if (key == SDLK_F10) {
        const bool noclip = player->toggleNoclip();
        Log::info("F10", noclip ? "Noclip mode enabled" : "Noclip mode disabled");
    }
    if (player->handleKey(key) == 1 && view->sounds) view->sounds->play("jump", false);
}

void LevelGame::keyUp(int key) {
    if (!current) return;
    current->player->keyUp(key);
    if (key == SDLK_F12) current->environment.nextLevel = F12_LEVEL;
}

void LevelGame::mouseDown(int button) {
    PlayerController* player = currentPlayer();
    if (button != SDL_BUTTON_LEFT || !player) return;
    if (player->held) {
        player->throwHeld();
        return;
    }
    // In noclip the gun does nothing: no shot for the triggers, no shot sound.
    if (player->noclip) return;
    player->shoot();
    current->environment.shotFired = true;
    if (view->sounds) view->sounds->play("shot", false);
}

void LevelGame::mouseUp(int button) {
    if (PlayerController* player = currentPlayer()) player->mouseUp(button);
}

void LevelGame::update(float seconds) {
    try {
        if (skipNextUpdate) {
            skipNextUpdate = false;
            return;
        }
        if (!pendingLevel.empty()) switchLevel();
        updateLevel(seconds);
    } catch (const std::exception& failure) {
        dropLevel(failure.what());
    } catch (...) {
        dropLevel("an unknown exception");
    }
    if (passTimer) passTimer->passEnded(PassTimer::UPDATE);
}

void LevelGame::switchLevel() {
    const std::string next = pendingLevel;
    pendingLevel.clear();
    // The new level plays this frame; the next update is skipped (buildLevel).
    buildLevel(next);
}

void LevelGame::updateLevel(float seconds) {
    statValue[statTotal] = sinceStart(statTotal);
    statStart[statTotal] = SDL_GetTicks();
    statStart[statUpdate] = SDL_GetTicks();
    if (showStatistics) recordFrameTime(seconds);

    Level::Input input;
    input.keys = keys;
    input.mouseX = mouseX;
    input.mouseY = mouseY;
    input.mouseDX = mouseDX;
    input.mouseDY = mouseDY;
    input.buttons = mouseButtons;
    current->step(seconds, input);
    faultCheck("frame");
    if (!current->environment.nextLevel.empty()) {
        pendingLevel = current->environment.nextLevel;
        current->environment.nextLevel.clear();
    }
    statValue[statUpdate] = sinceStart(statUpdate);
}

void LevelGame::renderLoadingFrame() {
    if (loadingShader) {
        glUseProgram(loadingShader->program());
        const GLint location = loadingShader->uniformLocation(SAMPLER);
        for (const std::unique_ptr<Group>& group : current->rootGroups)
            group->renderFlat(*view, loadingShader.get(), location, SAMPLER);
    }
}

void LevelGame::render3D() {
    if (!current) return;
    if (!pendingLevel.empty()) {
        renderLoadingFrame();
        return;
    }
    statStart[statGlow] = SDL_GetTicks();
    current->renderGlow();
    statValue[statGlow] = sinceStart(statGlow);
    statStart[stat3D] = SDL_GetTicks();
    current->renderScene();
    statValue[stat3D] = sinceStart(stat3D);
}

const Physics::Collider* LevelGame::crosshairTarget() const {
    const PlayerController* player = currentPlayer();
    return player ? player->shotTarget() : nullptr;
}

void LevelGame::render2D() {
    if (!current) return;
    if (!pendingLevel.empty()) {
        glDisable(GL_DEPTH_TEST);
        fontLarge->drawText(*view, 0.5f, 0.5f, "Loading", glm::vec4(1.0f), static_cast<float>(window->centerX),
                            static_cast<float>(window->centerY));
        loadingFrameDrawn();
        glEnable(GL_DEPTH_TEST);
        return;
    }
    statStart[stat2D] = SDL_GetTicks();
    Game::render2D();

    PlayerController& player = *current->player;
    const float centerX = static_cast<float>(window->centerX);
    const float centerY = static_cast<float>(window->centerY);
    bracketFont->drawText(*view, 0.5f, 0.5f, BRACKETS, bracketColour(player.phase), centerX + 5.0f, centerY - 20.0f);

    const Physics::Collider* target = crosshairTarget();
    if (target && target->shiftable)
        crosshairFont->drawText(*view, 0.5f, 0.5f, CROSSHAIR_SHIFTABLE, crosshairColour(player.gunPhase), centerX,
                                centerY - 22.0f);
    else
        crosshairFont->drawText(*view, 0.5f, 0.5f, CROSSHAIR_PLAIN, PLAIN_CROSSHAIR, centerX, centerY - 22.0f);

    glEnable(GL_DEPTH_TEST);
    statValue[stat2D] = sinceStart(stat2D);
    glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
    if (passTimer) passTimer->passEnded(PassTimer::TEXT);
}
