// Level: one level from its build to its end, in one place.
//
// A Level owns the Interpreter that runs its words, everything those words
// create (transforms, groups, models, styles, shaders, textures, lights,
// shadows, projectors, particles, colliders, rigid bodies, triggers), its
// physics world, its player and the environment its words and triggers share.
// It runs one frame of itself (step) and draws itself (render) in the order
// every runner of a level follows: the game, levelplay, the playthrough runner,
// the benchmarks, the fuzzer and the tests.
//
// Its destructor is the one place a level is freed: first every pointer into
// the level that its host holds (the view's camera, lights, transparent queue
// and sounds, the glow's groups), then the player, then what the words made in
// the reverse order of creation, the words last; a debug build then asserts
// that the host holds nothing of the level.
//
//     Level level("gamma/level01.lvl", host);
//     level.build();
//     level.step(seconds, input);   // every frame
//     level.render();
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "level/LevelEnvironment.h"
#include "level/ResetSnapshot.h"
#include "recording/InputState.h"
#include "script/Interpreter.h"

class Camera;
class Glow;
class Group;
class Light;
class Model;
class ParticleSystem;
class PassTimer;
class PlayerController;
class Projector;
class Shader;
class Shadow;
class Style;
class Texture;
class Transform;
class View;
class WordTable;
namespace LevelScript { class Trigger; }
namespace Physics {
class Collider;
class World;
}  // namespace Physics

class Level {
public:
    // What a level plays in, owned by whoever runs it. The level puts pointers
    // into these (its lights, sounds, groups, its player's camera) and takes
    // them all out again when it ends.
    struct Host {
        View* view = nullptr;          // the main view (time, lights, sounds); may be null in tests
        Camera* restCamera = nullptr;  // the view's camera once the level is gone
        Glow* glow = nullptr;          // drawn over the level's groups; optional
    };

    // Below this height the player is put back at the start.
    static constexpr float DEATH_HEIGHT = -30.0f;
    // The level the game plays in noclip flight, without a gun.
    static constexpr const char* NOCLIP_LEVEL = "gamma/level03PlainParticles.lvl";
    // The physics step: fixed sub-steps, at most this many per frame.
    static constexpr float SUB_STEP = 1.0f / 240.0f;
    static constexpr int MAX_SUB_STEPS = 10;
    // The named transform the player starts and respawns at.
    static constexpr const char* PLAYER_START = "player-start";

    // The language's words and every level word.
    static const WordTable& vocabulary();

    // An empty level named `name` (a path below levels/), with its world and a
    // root transform, ready to build. `words` must outlive the level.
    Level(std::string name, const Host& host, const WordTable& words = vocabulary());
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Compiles levels/<name> and runs its main program, then finishes the load.
    void build();
    // The same with `text` as the level file's contents.
    void buildText(const std::string& text);
    // The parts of a build, for tools that measure or look between them.
    void compileFile();
    void compileText(const std::string& text);
    void runMainProgram();
    // After the main program: retire every transform left on the transform stack, push a fresh root,
    // build the program variants the groups draw with.
    void finishLoad();

    // The level's player, placed at `start` (a world matrix); the level owns it.
    PlayerController& addPlayer(const glm::mat4& start);
    // The world matrix of the named transform "player-start"; false when the level has none.
    bool playerStart(glm::mat4& start) const;

    // One frame: the player (respawned below DEATH_HEIGHT) takes its input
    // (the player's keys of `input.actions`, the motion), the view its time, the
    // look-at ray its collider, the one ray of the frame: the triggers and the
    // crosshair read it in environment.lookedAtCollider; every trigger is checked
    // in creation order, re-reading the count so that a trigger a trigger word
    // made gets its first check in this frame after the others, and their words
    // run within the frame's trigger budget (see checkTriggers); then, unless a
    // trigger asked for another level, the world steps, every collider takes
    // its place from physics (once: the groups then read it) and the particles
    // move. The shot flag is cleared at the end: every shot trigger has seen it.
    // A level asked for (environment.nextLevel) before or during the step stops
    // the level's world for good: see stoppedForNextLevel.
    void step(float seconds, const InputState& input = InputState());
    // How often step restarted the player after a fall ("You Died").
    unsigned deaths = 0;
    // The triggers' part of step on its own. The frame's trigger word runs
    // share interpreter.triggerFrameBudget statements; once they are spent the
    // remaining triggers still watch their conditions but run no word; see
    // Level.cpp for how the word runs go on in the next frame.
    void checkTriggers();
    // Draws the level, the one way every runner draws it: the glow's off-screen
    // part (when the host has a glow), the shadow maps that need it, the groups,
    // the transparent queue, the glow over them, then the z-groups over a
    // cleared depth buffer; each pass's end is told to passTimer.
    void render();

    // The one way a level is asked for is environment.nextLevel: the
    // load-level word and F12 write it while the level plays, and the level's
    // step, seeing it, steps the world no more; askForLevel writes it from
    // outside a step (the menus, a tool's reload), with nothing left to play.
    // Either way the runner then builds the level asked for, at the start of
    // its next update.
    void askForLevel(const std::string& path);
    // True once the level has stopped for environment.nextLevel.
    bool stoppedForNextLevel() const { return stopped; }

    // Restores every rigid body that has a reset snapshot (reset-level).
    void resetColliders();

    // Transforms of the transform stack that the level owns.
    // Pushes a new transform that the level owns while it is on the stack.
    void pushOwnedTransform(std::unique_ptr<Transform> transform);
    // Pops the current transform; one the level owns is kept for the next push (the pop word).
    void popTransform();
    // A transform for `push`: a popped one made fresh again, else a new one (owned).
    Transform* takeStackTransform();

    const std::string& name() const { return levelName; }
    const Host& host() const { return hostParts; }
    // The host's glow from now on (null: none), given the level's groups; the
    // old one is let go (the host frees it).
    void replaceGlow(Glow* glow);

    // A collider with the shape its word made for it (colliders do not own their
    // shapes): the collider leaves the world and goes first, then its shape.
    struct ColliderAndShapeDeleter {
        void operator()(Physics::Collider* collider) const;
    };
    using OwnedCollider = std::unique_ptr<Physics::Collider, ColliderAndShapeDeleter>;

    // --- What the level's words build; level words reach it through interpreter.level ---
    // What the level owns it holds by std::unique_ptr (or by value); a plain
    // pointer below points into what is owned here or by a group, and owns nothing.
    Interpreter interpreter;
    LevelEnvironment environment;
    std::unique_ptr<Physics::World> physicsWorld;
    std::unique_ptr<PlayerController> player;   // null until addPlayer
    Style* currentStyle = nullptr;                   // target of the style words: one of styles
    PassTimer* passTimer = nullptr;                  // told each render pass's end (the runner's); may be null

    std::map<Physics::Collider*, ResetSnapshot> resetSnapshots;  // one per rigid body not made private
    std::map<std::string, std::unique_ptr<Style>> styles;
    std::map<std::string, std::unique_ptr<Shader>> shaders;
    std::map<std::string, std::unique_ptr<Texture>> textures;
    std::map<std::string, std::unique_ptr<Transform>> namedTransforms;  // a replaced one is moved in place
    std::map<std::string, Group*> namedGroups;     // groups of rootGroups and zGroups, or their children
    std::vector<std::unique_ptr<Group>> rootGroups;  // updated and drawn every frame
    std::vector<std::unique_ptr<Group>> zGroups;     // updated and drawn after the root groups
    std::vector<ParticleSystem*> particleSystems;  // in their group, else in looseModels
    std::vector<std::unique_ptr<LevelScript::Trigger>> triggers;  // checked every frame in this order
    std::size_t triggerWalkStart = 0;              // where the next frame's trigger walk begins
    std::int64_t triggerStatementsSpent = 0;       // by the last frame's trigger words
    std::vector<std::unique_ptr<Transform>> retiredTransforms;  // taken off the transform stack by finishLoad
    // Transforms made for the transform stack (root, push, ...) that nothing else owns, by address.
    std::unordered_map<const Transform*, std::unique_ptr<Transform>> stackTransforms;
    std::vector<Transform*> spareTransforms;       // popped ones of stackTransforms, kept for the next push
    std::vector<OwnedCollider> colliders;          // every collider, ghost collider and rigid body made
    std::vector<std::unique_ptr<Light>> lights;    // lights added to groups (groups do not own them)
    std::vector<std::unique_ptr<Shadow>> shadows;  // groups' shadows (a replaced one is freed at once)
    std::vector<std::unique_ptr<Projector>> projectors;  // groups' projectors, likewise
    std::vector<std::unique_ptr<Model>> looseModels;     // models and particle systems made with no current group
    std::vector<std::unique_ptr<Shader>> particleShaders;  // update programs of the particle systems
    // Replaced under their key: kept until the level ends, since groups, styles
    // or the level game may still point at them.
    std::vector<std::unique_ptr<Style>> replacedStyles;
    std::vector<std::unique_ptr<Shader>> replacedShaders;
    std::vector<std::unique_ptr<Texture>> replacedTextures;

    // True when the host's view, glow and sound player hold nothing of this
    // level: what the destructor's walk leaves (checked there in debug builds).
    bool hostHoldsNothing() const;

private:
    // Takes every pointer into the level out of the host's view and glow.
    void releaseHost();

    std::string levelName;
    Host hostParts;
    bool stopped = false;  // see stoppedForNextLevel
    const WordTable& words;
};
