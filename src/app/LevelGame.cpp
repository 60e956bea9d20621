// The level game: the level switch, the drop tier, input and the HUD.
#include "app/LevelGame.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <cstring>
#include <exception>

#include "app/Campaign.h"
#include "app/PlayerFiles.h"
#include "app/Window.h"
#include "platform/KeyPlaces.h"
#include "render/PassTimer.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "player/PlayerController.h"
#include "render/CrosshairCodepage.h"
#include "render/Latin1Codepage.h"
#include "render/Font.h"
#include "render/Glow.h"
#include "render/Group.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/ParenthesisCodepage.h"
#include "render/Shader.h"
#include "render/Shadow.h"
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

// All three phases together are pale, as is no phase at all. Otherwise the first positive
// component decides, in the order red, green, blue: (1, 1, 0) is red.
glm::vec4 LevelGame::bracketColour(const glm::vec3& p) {
    if (p.x > 0 && p.y > 0 && p.z > 0) return PALE;
    if (p.x > 0) return RED;
    if (p.y > 0) return GREEN;
    if (p.z > 0) return BLUE;
    return PALE;
}

// Has no case for all three components, so (1, 1, 1) is red here, while bracketColour makes it
// pale. No phase gives opaque white.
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
    menuFont.reset();
    Game::release();
    releaseView();
}

void LevelGame::init(Window* window) {
    Game::init(window);
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    windowSamples = samples;
    takeSoftwareDefault();
    applySettings(active);
    active.keys.refreshLabels();  // the window is up: the layout can be asked
    // What the player's files could not take (a bad line, an unreadable file), on screen too.
    if (playerFiles_)
        for (const LogEntry* entry : Log::entries())
            if (entry->level == LOG_WARNING && (entry->caption == "Settings" || entry->caption == "Progress"))
                messages.show(entry->message, 2.0f * ScreenMessages::SHOWN_SECONDS);
    applyGraphics();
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
    // The large font's face and size over Latin-1: key labels such as "É".
    menuFont.reset(new Font(16, new Fonts::Latin1(), "Michroma.ttf"));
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

void LevelGame::requestLevel(const std::string& path) {
    if (current) current->askForLevel(path);
}

const std::string& LevelGame::requestedLevel() const {
    static const std::string none;
    return current && current->stoppedForNextLevel() ? current->environment.nextLevel : none;
}

void LevelGame::loadLevel(const std::string& path) { buildLevel(path); }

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
    current->passTimer = &passes;
    current->build();
    endModelLoads();
    applyGraphicsToLevel();
    deathsShown = 0;
    messages.show(path);
    placePlayer();
    faultCheck("build");
    if (playerFiles_)
        playerFiles_->levelReached(path);
    else
        localProgress.reach(path);
    Log::prune(2);
    // Whatever built it (a switch, a drop, a reload, a tool), the next update
    // carries the time the build took: it is skipped.
    skipNextUpdate = true;
    levelBuilt();
}

// Gives the new level its player, with the look settings in force, and its gun where there is one.
// A missing start or gun is logged and the level is still played. The noclip level leaves before
// the gun lookup, so its player has none and no error is logged.
void LevelGame::placePlayer() {
    glm::mat4 start(1.0f);
    if (!current->playerStart(start))
        Log::error("Player start not defined", currentLevel + ": the player starts at the origin");
    PlayerController& player = current->addPlayer(start);
    applyLook(player);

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
    // A dynamic_cast of null gives null, so a group without a collider ends in the same message as
    // one whose collider is not a rigid body.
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
    current.reset();
    // A start level other than the campaign's first (the last level reached,
    // --level) gives way to it; the campaign's first that drops is fatal.
    if (dropped == levelPath && levelPath != Campaign::firstLevel())
        levelPath = Campaign::firstLevel();
    else if (dropped == levelPath)
        Log::fatal(DROPPED_CAPTION, "The start level " + dropped + " cannot be played: " + what);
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
    // The unsigned product wraps modulo 2 to the 64th, which is part of the hash. Feeding one
    // call's result into the next makes the order of the data count.
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

}  // namespace

// Hashes the raw bytes of the player's body and head, both phases, every collider's matrix and
// phase, and what is held. The comparison is exact: a difference in the last bit of one float
// changes the digest, and so does another order of the colliders.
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
    // What is held goes in as its index in the collider list, since an address would differ from
    // run to run; -1 stands for nothing found in the list.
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

// Translates an action into the fixed code the player understands, whatever key it is bound to.
// Noclip has no code and gives -1, because keyDown handles it itself; callers must test for a
// negative result before using it as an index.
int LevelGame::playerKey(KeyBindings::Action action) {
    using Action = KeyBindings::Action;
    switch (action) {
    case Action::WalkForward: return Player::KEY_W;
    case Action::WalkBack: return Player::KEY_S;
    case Action::WalkLeft: return Player::KEY_A;
    case Action::WalkRight: return Player::KEY_D;
    case Action::Jump: return Player::KEY_SPACE;
    case Action::Crouch: return Player::KEY_LCTRL;
    case Action::PickUp: return Player::KEY_E;
    case Action::Phase1: return Player::KEY_1;
    case Action::Phase2: return Player::KEY_2;
    case Action::Phase3: return Player::KEY_3;
    case Action::PhaseAll: return Player::KEY_4;
    case Action::OwnPhase: return Player::KEY_LSHIFT;
    case Action::FlyUp: return Player::KEY_R;
    case Action::FlyDown: return Player::KEY_F;
    case Action::Noclip:
    case Action::Count: break;
    }
    return -1;
}

bool LevelGame::placeHeld(int place) const {
    if (place <= 0 || place >= KeyPlaces::PLACE_LIMIT) return false;
    if (input.places) return input.places[place] != 0;
    const int symbol = KeyPlaces::usSymbol(place);
    return input.keys && symbol >= 0 && input.keys[symbol] != 0;
}

void LevelGame::fillPlayerKeys() {
    std::memset(playerKeys, 0, sizeof playerKeys);
    if (console.isOpen()) return;  // the keys are the console's
    for (int i = 0; i < KeyBindings::ACTION_COUNT; ++i) {
        const auto action = static_cast<KeyBindings::Action>(i);
        const int code = playerKey(action);
        if (code < 0) continue;
        for (int k = 0; k < KeyBindings::KEYS_PER_ACTION; ++k)
            if (placeHeld(active.keys.place(action, k))) playerKeys[code] = 1;
    }
}

void LevelGame::applyLook(PlayerController& player) const {
    // A sensitivity of 1 turns the view 0.1 degrees per pixel, and 2 turns it 0.2.
    player.lookDegreesPerPixel = 0.1f * active.mouseSensitivity;
    player.lookInverted = active.invertLook;
}

void LevelGame::applySettings(const Settings& settings) {
    active = settings;
    setFieldOfView(static_cast<float>(active.fieldOfView));
    // Percent to gain along a square: closer to how loud it sounds than a
    // straight line (50% is a quarter of the power, about -12 dB).
    const float music = static_cast<float>(active.musicVolume) / 100.0f;
    const float effects = static_cast<float>(active.effectsVolume) / 100.0f;
    if (soundPlayer) soundPlayer->setVolumes(music * music, effects * effects);
    if (PlayerController* player = currentPlayer()) applyLook(*player);
    applyGraphics();
}

bool LevelGame::softwareDefaultApplies() const {
    // Only the player's own game: replays, the runner, tools and tests draw the look they are given.
    if (!playerFiles_ || active.graphicsChosen) return false;
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return renderer && GraphicsLook::softwareRenderer(reinterpret_cast<const char*>(renderer));
}

void LevelGame::takeSoftwareDefault() {
    if (!softwareDefaultApplies()) return;
    active.graphics = GraphicsLook::Preset::Fast;
    Log::info("Graphics", GraphicsLook::SOFTWARE_NOTICE);
    messages.show(GraphicsLook::SOFTWARE_NOTICE);
}

bool LevelGame::wantsMultisampledWindow() const {
    const GraphicsLook look = softwareDefaultApplies() ? GraphicsLook::fast() : active.look();
    return look.samples > 0;
}

bool LevelGame::samplesWaitForNextStart() const { return window && active.look().samples > windowSamples; }

void LevelGame::applyGraphics() {
    if (!window || !view) return;
    const GraphicsLook look = active.look();
    scene.configure(window->width, window->height, look.scalePercent, look.samples, windowSamples);
    // The glow draws at the scene's size (its rectangles are the scene's pixels).
    if (!glow || glow->width != scene.width() || glow->height != scene.height() || glow->scale != look.glowScale() ||
        glow->onePass != look.onePassGlow) {
        std::unique_ptr<Glow> next(
            new Glow(nullptr, view.get(), scene.width(), scene.height(), look.glowScale(), look.onePassGlow));
        if (current) current->replaceGlow(next.get());
        glow = std::move(next);
    }
    // The scene's own depth spares the glow a depth pass where it is of one
    // sample (the glow's flat colours have one); configure may have made it anew.
    glow->testSceneDepth(scene.offScreen() && scene.samples() == 0 ? scene.depthRenderbuffer() : 0);
    applyGraphicsToLevel();
}

void LevelGame::applyGraphicsToLevel() {
    if (!current) return;
    const GraphicsLook look = active.look();
    for (const auto& named : current->textures) named.second->setAnisotropy(look.anisotropy);
    for (const std::unique_ptr<Shadow>& shadow : current->shadows) shadow->setQuality(look.shadowQuality());
}

// The settings take effect before they are saved, so they hold for this session even if the file
// cannot be written. Without player files nothing is saved and a default result comes back.
PlayerFiles::SaveResult LevelGame::changeSettings(const Settings& next) {
    applySettings(next);
    if (!playerFiles_) return PlayerFiles::SaveResult();
    playerFiles_->settings = next;
    return playerFiles_->saveSettings();
}

void LevelGame::keyDown(int key, int place, int character) {
    if (paused()) {
        carryOut(shell.keyDown(key, KeyPlaces::placeOfKey(key, place)));
        return;
    }
    if (console.keyDown(key, place, current.get(), character)) return;
    if (key == SDLK_ESCAPE) {
        pause();
        return;
    }
    Game::keyDown(key, place);
    // The console's key as the layout in use shows it.
    if (key == SDLK_F1) showHelp(KeyPlaces::label(Console::TOGGLE_PLACE), "Console: type the level language");
    PlayerController* player = currentPlayer();
    if (!player) return;
    const KeyBindings::Action action = active.keys.actionAt(KeyPlaces::placeOfKey(key, place));
    if (action == KeyBindings::Action::Noclip) {
        const bool noclip = player->toggleNoclip();
        Log::info("F10", noclip ? "Noclip mode enabled" : "Noclip mode disabled");
        return;
    }
    const int code = playerKey(action);
    if (code >= 0 && player->handleKey(code) == 1 && view->sounds) view->sounds->play("jump", false);
}

void LevelGame::keyUp(int key, int place) {
    console.keyUp(key);
    if (!current) return;
    // A key let go in the menus is let go for the player too; F12 counts in play only.
    const int code = playerKey(active.keys.actionAt(KeyPlaces::placeOfKey(key, place)));
    if (code >= 0) current->player->keyUp(code);
    // Asked for as the level's load-level asks: the level's step still sees this frame.
    if (key == SDLK_F12 && !paused()) current->environment.nextLevel = F12_LEVEL;
}

void LevelGame::mouseDown(int button) {
    if (paused()) {
        shell.mouseDown(button);
        return;
    }
    PlayerController* player = currentPlayer();
    if (button != SDL_BUTTON_LEFT || !player || console.isOpen()) return;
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

// Passed on even while paused, so a button let go in the menus does not stay pressed for the
// player.
void LevelGame::mouseUp(int button) {
    if (PlayerController* player = currentPlayer()) player->mouseUp(button);
}

void LevelGame::focusLost() {
    if (!paused()) pause();
}

void LevelGame::showOnScreen(const std::string& line) { messages.show(line); }

// Does nothing without a level or when already paused. The second case matters, because running
// again would overwrite the saved mouse state with the released one.
void LevelGame::pause() {
    if (paused() || !current) return;
    shell.setLevels(progress().reachedInOrder(), Campaign::firstLevel());
    shell.open();
    if (view->sounds) view->sounds->pause();
    // Both states must be read before the calls below change them; resume restores only what was
    // in force, so a pointer that was free stays free.
    grabbedBeforePause = SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON;
    cursorHiddenBeforePause = SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(SDL_ENABLE);
}

void LevelGame::resume() {
    if (!paused()) return;
    shell.close();
    // The kept picture belongs to this pause; the next one must capture its own.
    frozen.forget();
    if (view->sounds) view->sounds->resume();
    if (grabbedBeforePause) SDL_WM_GrabInput(SDL_GRAB_ON);
    if (cursorHiddenBeforePause) SDL_ShowCursor(SDL_DISABLE);
}

// Carries out what a menu entry asked for. Starting a level resumes first, which closes the menus
// and lets update get as far as the pending request.
void LevelGame::carryOut(const Shell::Command& command) {
    switch (command.kind) {
    case Shell::Command::None: break;
    case Shell::Command::Resume: resume(); break;
    case Shell::Command::Quit: Window::running = false; break;
    case Shell::Command::NewGame:
        if (playerFiles_) {
            // The old progress is cleared before the level is requested, so that the level reached
            // by the later build is entered into the new game.
            playerFiles_->progress.newGame();
            playerFiles_->saveProgress();  // a failure shows as the files' notice
        } else {
            localProgress.newGame();
        }
        resume();
        requestLevel(command.level);
        break;
    case Shell::Command::PlayLevel:
        resume();
        requestLevel(command.level);
        break;
    }
}

const Progress& LevelGame::progress() const { return playerFiles_ ? playerFiles_->progress : localProgress; }


void LevelGame::update(float seconds) {
    passes.frameStarted();
    console.forgetLinesRun();  // what this update runs is what a recording notes
    messages.advance(seconds);
    // A player's file that could not be written (a level reached, a setting), once.
    if (playerFiles_) {
        const std::string notice = playerFiles_->takeNotice();
        if (!notice.empty()) messages.show(notice);
    }
    if (paused()) {
        // The level stands still; the menus take the frame's pointer and clicks.
        carryOut(shell.pointer(input.x, input.y));
        return;
    }
    try {
        if (skipNextUpdate) {
            skipNextUpdate = false;
            return;
        }
        if (!requestedLevel().empty()) switchLevel();
        updateLevel(seconds);
    } catch (const std::exception& failure) {
        dropLevel(failure.what());
    } catch (...) {
        dropLevel("an unknown exception");
    }
    passes.passEnded(PassTimer::UPDATE);
}

void LevelGame::switchLevel() {
    // A copy: the level that holds the name goes first.
    const std::string next = requestedLevel();
    // The new level plays this frame; the next update is skipped (buildLevel).
    buildLevel(next);
}

void LevelGame::updateLevel(float seconds) {
    if (showStatistics) recordFrameTime(seconds);

    fillPlayerKeys();
    input.actions = playerKeys;
    // The open console takes the keys (fillPlayerKeys holds none) and the mouse.
    if (console.isOpen()) input.dx = input.dy = input.buttons = 0;
    console.runEntered(*current, loads);
    current->step(seconds, input);
    if (current->deaths != deathsShown) {
        deathsShown = current->deaths;
        messages.show("You Died");
    }
    faultCheck("frame");
}

// Draws the old level, which still exists until the build, flat with the loading shader. render2D
// adds the text over it.
void LevelGame::renderLoadingFrame() {
    if (loadingShader) {
        glUseProgram(loadingShader->program());
        const GLint location = loadingShader->uniformLocation(SAMPLER);
        for (const std::unique_ptr<Group>& group : current->rootGroups)
            group->renderFlat(*view, loadingShader.get(), location, SAMPLER);
    }
}

void LevelGame::clear() {
    // The loading frame draws into the window itself; a level frame (or the
    // frozen picture) covers every pixel of it, and the 2-D overlay tests no depth.
    if (current && requestedLevel().empty() && scene.offScreen()) return;
    Game::clear();
}

// Paused, the level is drawn once more (it stands still: the picture the player
// last saw), kept, and from then on the kept picture is drawn instead.
void LevelGame::render3D() {
    if (!current) return;
    const int width = window->width, height = window->height;
    // The kept picture is asked for by size, so one taken at another window size is not meant to
    // be used; the level is then drawn and captured again.
    if (paused() && frozen.holds(width, height)) {
        frozen.draw(width, height);
        return;
    }
    renderLevel();
    if (paused()) frozen.capture(width, height);
}

void LevelGame::renderLevel() {
    if (!requestedLevel().empty()) {
        renderLoadingFrame();
        return;
    }
    // A shadow a trigger made since takes the look's quality too (nothing to do when it has).
    const ShadowQuality quality = active.look().shadowQuality();
    for (const std::unique_ptr<Shadow>& shadow : current->shadows) shadow->setQuality(quality);
    scene.begin(*view);
    current->render();
    scene.end(*view);
}

const Physics::Collider* LevelGame::crosshairTarget() const {
    return currentPlayer() ? current->environment.lookedAtCollider : nullptr;
}

void LevelGame::render2D() {
    if (!current) return;
    if (!requestedLevel().empty()) {
        glDisable(GL_DEPTH_TEST);
        fontLarge->drawText(*view, 0.5f, 0.5f, "Loading", glm::vec4(1.0f), static_cast<float>(window->centerX),
                            static_cast<float>(window->centerY));
        loadingFrameDrawn();
        glEnable(GL_DEPTH_TEST);
        return;
    }
    if (!paused()) renderHud();
    const int width = window->width, height = window->height;
    // The open console shows the log's records, the lines on screen among them.
    if (paused())
        shell.draw(*view, *menuFont, width, height, messages);
    else if (console.isOpen())
        console.draw(*view, *fontSmall, width, height);
    else
        messages.draw(*view, *menuFont, width, height);

    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
    passes.passEnded(PassTimer::TEXT);
}

// The statistics overlay, the phase brackets and the crosshair.
void LevelGame::renderHud() {
    // The rows show the last whole frame, as the frame's one timer measured it.
    const auto whole = [](double milliseconds) { return static_cast<uint32_t>(milliseconds); };
    statValue[statTotal] = whole(passes.lastFrameLength());
    statValue[statUpdate] = whole(passes.lastFrame(PassTimer::UPDATE));
    statValue[statGlow] = whole(passes.lastFrame(PassTimer::GLOW_OFF_SCREEN));
    statValue[stat3D] = whole(passes.lastFrame(PassTimer::SHADOW_MAPS, PassTimer::Z_GROUPS));
    statValue[stat2D] = whole(passes.lastFrame(PassTimer::TEXT));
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
}
