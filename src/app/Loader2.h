// Tutorials::Loader2: the level game. Loads a level through the level language,
// puts the player at its "player-start" with the level's gun, and every frame runs
// the player, the triggers, the physics step and the groups, draws the level with
// its glow and the HUD (statistics, phase brackets, crosshair). Falling out of the
// level restarts the player; load-level and F12 switch levels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Game.h"
#include "script/LevelEnvironment.h"

class Font;
class Glow;
class Group;
class Interpreter;
class Model;
class Shader;
class Texture;
namespace Physics {
class NewtonPlayer;
}

namespace Tutorials {

class Loader2 : public Game {
public:
    // The level the game starts with; nothing is loaded before init.
    explicit Loader2(std::string levelPath);
    // Frees the level (player first, then its interpreter), the glow and the rest.
    ~Loader2() override;

    void init(Window* window) override;
    void release() override;
    void keyDown(int key) override;
    void keyUp(int key) override;
    void mouseDown(int button) override;
    void mouseUp(int button) override;
    void update(float seconds) override;
    void render3D() override;
    void render2D() override;

    // Shows the loading frame over the old level (if any), frees it and builds `path`.
    void loadLevel(const std::string& path);

    // The current level's objects (null before init).
    Interpreter* level() const { return interpreter.get(); }
    Physics::NewtonPlayer* currentPlayer() const { return player.get(); }
    LevelEnvironment& levelEnvironment() { return environment; }
    const std::string& levelName() const { return currentLevel; }
    // How many levels were built so far (the start level, switches, reloads): a
    // change tells a watcher that the level it looked at is gone.
    unsigned levelLoads() const { return loads; }

    // HUD colours: the phase brackets follow the player's own phase, the crosshair
    // over a shiftable collider the gun's phase.
    static glm::vec4 bracketColour(const glm::vec3& phase);
    static glm::vec4 crosshairColour(const glm::vec3& gunPhase);
    static const glm::vec4 PLAIN_CROSSHAIR;

    // The y below which the player is restarted.
    static constexpr float DEATH_HEIGHT = -30.0f;

protected:
    // Puts the finished loading frame on screen (a seam for tests that look at it).
    virtual void presentLoadingFrame();

private:
    void teardownLevel();
    void placePlayer();
    void respawn();
    void stepLevel(float seconds);
    uint32_t sinceStart(int row) const;

    // Declared so that the level's player goes before its interpreter.
    std::unique_ptr<Interpreter> interpreter;
    LevelEnvironment environment;
    std::unique_ptr<Model> debugModel;
    std::unique_ptr<Shader> debugShader;
    std::unique_ptr<Texture> debugTexture;
    std::unique_ptr<Physics::NewtonPlayer> player;
    std::unique_ptr<Shader> loadingShader;
    std::unique_ptr<Font> crosshairFont;
    std::unique_ptr<Font> bracketFont;
    std::string levelPath;     // the start level
    std::string currentLevel;  // the level being played
    std::unique_ptr<Glow> glow;
    // What the glow walks while no level exists (between freeing one and building the next).
    const std::vector<Group*> noGroups;
    int statTotal = -1, statUpdate = -1, statGlow = -1, stat3D = -1, stat2D = -1;
    unsigned loads = 0;
    bool skipNextUpdate = false;
    // Inside the immediate update after a level switch: a level asked for there
    // waits for the next update, so switches cannot recurse.
    bool switchingLevel = false;
};

}  // namespace Tutorials
