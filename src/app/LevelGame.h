// LevelGame: the level game. Plays one Level at a time: puts the player
// at its "player-start" with the level's gun, runs the level's frame step with
// the player's input, draws the level with its glow and the HUD (statistics,
// phase brackets, crosshair).
//
// A level asked for (load-level, F12, the menus, a tool's reload: all through
// the level's environment.nextLevel, Level::askForLevel) is built at the start
// of the update after the level stopped for it: the frame in between is the
// loading frame (the old level drawn flat under "Loading"), drawn by the
// ordinary render path; then the old
// level is freed, the new one built and played. The update after every build
// but the start level's (a switch, a drop, loadLevel) is skipped so that the
// build time never reaches physics as one huge step.
//
// Anything other than a level-language error that escapes a level's build or
// frame drops the level: one error record names it, it is freed, and the start
// level is built; a start level that drops gives way to the campaign's first
// level, and that one dropping is fatal.
//
// Escape, or losing the window's focus, pauses: the level stands still (no
// physics, trigger or level time), its sounds hold where they are, the pointer
// is let go, and the menus (Shell) are drawn over the level's last picture
// (FrozenFrame) until the player resumes. The key left of 1 opens the console
// (Console) over the playing level: its lines run in the level at the start of
// the next update, before the level's step. Lines the player should see (F1's
// help, "You Died", a level's name as it begins) are shown for a few seconds
// (ScreenMessages).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Console.h"
#include "app/FrozenFrame.h"
#include "app/GraphicsLook.h"
#include "app/Game.h"
#include "app/PlayerFiles.h"
#include "app/Progress.h"
#include "app/ScreenMessages.h"
#include "app/Settings.h"
#include "app/SettingsScreen.h"
#include "app/Shell.h"
#include "level/Level.h"
#include "player/Player.h"
#include "render/PassTimer.h"
#include "render/SceneTarget.h"

class Font;
class Glow;
class Model;
class Shader;
class Texture;
class PlayerController;

class LevelGame : public Game {
public:
    // The level the game starts with; nothing is loaded before init.
    explicit LevelGame(std::string levelPath);
    // Frees the level (its player first), the glow and the rest.
    ~LevelGame() override;

    void init(Window* window) override;
    void release() override;
    // Keys reach the player by their place, through the key bindings: the
    // player's own keys are the actions' (its KEY_ codes, as on a US keyboard).
    void keyDown(int key, int place = 0, int character = 0) override;
    void keyUp(int key, int place = 0) override;
    void mouseDown(int button) override;
    void mouseUp(int button) override;
    void update(float seconds) override;
    // The window needs no clear when the scene's target is drawn over all of it.
    void clear() override;
    void render3D() override;
    void render2D() override;
    void focusLost() override;

    // The pause menu opens over the level, which stands still; resume plays on.
    void pause();
    void resume();
    bool paused() const { return shell.isOpen(); }
    // The menus (while paused) and the lines shown on screen.
    Shell& menus() { return shell; }
    // The level language typed into the level (the key left of 1).
    Console& levelConsole() { return console; }
    bool takesTab() const override { return console.isOpen(); }
    const ScreenMessages& screenMessages() const { return messages; }
    void showMessage(const std::string& line) { messages.show(line); }
    // The levels reached: the player's progress, or this run's without player's files.
    const Progress& progress() const;

    // Asks the current level for `path` (Level::askForLevel): it is built at
    // the start of the next update, after the loading frame.
    void requestLevel(const std::string& path);
    // Frees the current level (if any) and builds `path` now, with its player;
    // the next update is skipped, as after every build.
    void loadLevel(const std::string& path);

    // The player's settings in force from now on: mouse look, field of view,
    // key bindings, volumes and the graphics look (window size and full screen
    // are the window's, taken at start). Before init too.
    void applySettings(const Settings& settings);
    const Settings& settings() const { return active; }
    // A start look without anti-aliasing (also the software renderer's "fast")
    // has no use for the window's multisamples, whose clear and resolve cost a
    // frame on a software rasterizer: the window opens without them.
    bool wantsMultisampledWindow() const override;
    // Whether the look in force asks for multisamples the window has not (it
    // opened without them): they come with the next start.
    bool samplesWaitForNextStart() const;
    // What a settings screen does with a changed copy of settings(): applies it
    // and, when the game has the player's files (not in a replay), saves it
    // there. A replay starts from the settings its recording names, and the
    // menus' input is replayed like play, so a change made while recording is
    // made again at the same frame of the replay.
    // The setting is in force even when the save failed.
    PlayerFiles::SaveResult changeSettings(const Settings& next);
    // Where every level built is noted as reached (and saved); null: nowhere,
    // as in a replay, the playthrough runner, the tools and tests.
    // The console's history is kept in the same folder.
    void setPlayerFiles(PlayerFiles* files) {
        playerFiles_ = files;
        console.keepHistoryIn(files ? files->folder() : std::string());
    }
    PlayerFiles* playerFiles() const { return playerFiles_; }

    // The graphics look in force, the scene's target and the glow it drew with
    // (made again when the scene's size or the glow's resolution changes).
    GraphicsLook graphicsInForce() const { return active.look(); }
    const SceneTarget& sceneTarget() const { return scene; }
    const Glow* glowPass() const { return glow.get(); }

    // The player's key for `action` (Player::KEY_...); -1 for an action the
    // game handles itself (noclip).
    static int playerKey(KeyBindings::Action action);

    // The frame's timing: the game marks the frame's start, the update and the
    // 2-D pass, its level each render pass, the window's frame the clear and
    // the swap; the statistics overlay shows the last whole frame. A benchmark
    // turns on waitForGl.
    PassTimer* passTimer() override { return &passes; }

    // The current level (null before init).
    Level* level() const { return current.get(); }
    PlayerController* currentPlayer() const { return current ? current->player.get() : nullptr; }
    LevelEnvironment& levelEnvironment() { return current->environment; }
    const std::string& levelName() const override { return currentLevel; }
    // The level asked for that the current level stopped for, not built yet;
    // empty when none is.
    const std::string& requestedLevel() const;
    // How many levels were built so far (the start level, switches, reloads): a
    // change tells a watcher that the level it looked at is gone.
    unsigned levelLoads() const override { return loads; }
    // The player's place, view, phases, gun phase and held body, and every
    // collider's place and phase.
    bool stateDigest(std::uint64_t& digest) const override;
    const std::vector<std::string>& consoleLinesRun() const override { return console.linesRun(); }
    void replayConsoleLines(const std::vector<std::string>& lines) override { console.replayLines(lines); }

    // HUD colours: the phase brackets follow the player's own phase, the crosshair
    // over a shiftable collider the gun's phase.
    static glm::vec4 bracketColour(const glm::vec3& phase);
    static glm::vec4 crosshairColour(const glm::vec3& gunPhase);
    static const glm::vec4 PLAIN_CROSSHAIR;
    // The collider under the crosshair: the one the frame's view ray reached
    // (the level's step casts it, the shot triggers read it too; null: none).
    // The crosshair takes the gun's colour when it is shiftable.
    const Physics::Collider* crosshairTarget() const;

    // The y below which the player is restarted.
    static constexpr float DEATH_HEIGHT = Level::DEATH_HEIGHT;
    // The caption of the record that tells a level was dropped.
    static const char* const DROPPED_CAPTION;

protected:
    // Called when the loading frame has been drawn, before the window shows it
    // (a seam for tests that look at it).
    virtual void loadingFrameDrawn() {}
    // Called after every level build, with the player placed (a seam for tools).
    virtual void levelBuilt() {}
    // Called at each stage of a level's life ("build", "frame"); a test seam
    // through which a test injects a fault. Does nothing in the game.
    virtual void faultCheck(const char* /*stage*/) {}
    void showOnScreen(const std::string& line) override;

private:
    void switchLevel();
    void buildLevel(const std::string& path);
    void placePlayer();
    void updateLevel(float seconds);
    // Drops the current level after `what` escaped it, and builds the start level.
    void dropLevel(const std::string& what);
    void renderLoadingFrame();
    void renderLevel();
    void renderHud();
    // Does what the player chose in the menus.
    void carryOut(const Shell::Command& command);
    bool placeHeld(int place) const;
    // The key state the player reads this frame, from the bound places held.
    void fillPlayerKeys();
    void applyLook(PlayerController& player) const;
    // The graphics look to the scene's target, the glow, the textures and the
    // level's shadow maps (once the window is up).
    void applyGraphics();
    void applyGraphicsToLevel();
    // Without a look the player chose, a software rasterizer starts with "fast".
    void takeSoftwareDefault();
    // Whether takeSoftwareDefault would take "fast" (the GL context is up).
    bool softwareDefaultApplies() const;

    std::unique_ptr<Level> current;
    std::unique_ptr<Model> debugModel;
    std::unique_ptr<Shader> debugShader;
    std::unique_ptr<Texture> debugTexture;
    std::unique_ptr<Shader> loadingShader;
    std::unique_ptr<Font> crosshairFont;
    std::unique_ptr<Font> bracketFont;
    std::unique_ptr<Font> menuFont;  // the menus and the lines on screen
    std::string levelPath;     // the start level
    std::string currentLevel;  // the level being played
    std::unique_ptr<Glow> glow;
    PassTimer passes;
    SceneTarget scene;
    int windowSamples = 0;  // the window's own multisamples
    int statTotal = -1, statUpdate = -1, statGlow = -1, stat3D = -1, stat2D = -1;
    unsigned loads = 0;
    bool skipNextUpdate = false;
    Settings active;
    PlayerFiles* playerFiles_ = nullptr;
    std::uint8_t playerKeys[Player::KEY_COUNT] = {};
    SettingsScreen settingsScreen{*this};
    Shell shell{&settingsScreen};
    FrozenFrame frozen;
    Progress localProgress;  // the levels reached when there are no player's files
    ScreenMessages messages;
    Console console;
    unsigned deathsShown = 0;  // the level's deaths already shown
    // The pointer as the pause found it, given back on resume.
    bool grabbedBeforePause = false;
    bool cursorHiddenBeforePause = false;
};
