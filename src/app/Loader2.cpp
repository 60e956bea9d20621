/*
 * Plays one level at a time: a level file is compiled into a fresh interpreter, its main program
 * run, and a player placed in the resulting world. Each update moves the player, then checks the
 * triggers, then steps physics, groups and particles; drawing follows in a 3D and a 2D pass. The
 * environment is the shared state: input and triggers leave a shot or a wanted level there, and
 * update acts on it. The view, the glow and the environment hold plain pointers into the level, so
 * a switch redirects them before freeing it. init must come before input, updates and drawing,
 * which use the player and interpreter unchecked.
 */
#include "app/Loader2.h"

#include <GL/glew.h>
#include <SDL.h>

#include "app/Window.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "player/NewtonPlayer.h"
#include "render/CrosshairCodepage.h"
#include "render/Font.h"
#include "render/Glow.h"
#include "render/Group.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/ParenthesisCodepage.h"
#include "render/Particles2.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"
#include "script/Trigger.h"
#include "sound/SoundPlayer.h"

namespace Tutorials {

namespace {

const char* const NOCLIP_LEVEL = "gamma/level03PlainParticles.lvl";
const char* const F12_LEVEL = "gamma/level04.lvl";
const char* const SAMPLER = "textureSampler";
// Bullet advances in whole steps of this size, at most MAX_SUB_STEPS per call. A 1/60 s frame
// takes 4 steps; time beyond 10/240 s (about 42 ms) is dropped, so a slow frame slows the level
// down.
const float SUB_STEP = 1.0f / 240.0f;
const int MAX_SUB_STEPS = 10;

// Glyph codes of the HUD's glyph sets: the brackets "(||)" and the two crosshairs.
const std::string BRACKETS = "\x01\x02\x02\x03";
const std::string CROSSHAIR_PLAIN = "\x01";
const std::string CROSSHAIR_SHIFTABLE = "\x02";

const glm::vec4 RED(0.7765f, 0.0235f, 0.0863f, 0.8f);
const glm::vec4 GREEN(0.0f, 0.5334f, 0.2353f, 0.8f);
const glm::vec4 BLUE(0.0745f, 0.1529f, 0.4078f, 0.8f);
const glm::vec4 PALE(1.0f, 1.0f, 1.0f, 0.6f);

}  // namespace

const glm::vec4 Loader2::PLAIN_CROSSHAIR = PALE;

// All three positive is tested first and gives the pale colour; otherwise the first positive
// component in x, y, z order decides. So (1,1,1) is pale, (1,1,0) red and (0,1,1) green; none
// positive is pale too.
glm::vec4 Loader2::bracketColour(const glm::vec3& p) {
    if (p.x > 0 && p.y > 0 && p.z > 0) return PALE;
    if (p.x > 0) return RED;
    if (p.y > 0) return GREEN;
    if (p.z > 0) return BLUE;
    return PALE;
}

// Has no case for all three: (1,1,1) gives red here, though the brackets show it pale. With no
// positive component the result is opaque white.
glm::vec4 Loader2::crosshairColour(const glm::vec3& g) {
    if (g.x > 0) return RED;
    if (g.y > 0) return GREEN;
    if (g.z > 0) return BLUE;
    return glm::vec4(1.0f);
}

Loader2::Loader2(std::string levelPath) : levelPath(std::move(levelPath)) {}

Loader2::~Loader2() { release(); }

void Loader2::release() {
    // The player's constraints, action and ghost live in the level's world.
    player.reset();
    interpreter.reset();
    // Overwriting the whole struct drops its pointers to the interpreter just freed and to the
    // view.
    environment = LevelEnvironment();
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

void Loader2::init(Window* window) {
    Game::init(window);
    // The level is built before the glow exists, so loadLevel skips its glow step, and the glow
    // made below is given this level's groups directly. Built the other way round, the glow would
    // have no interpreter to take groups from.
    loadLevel(levelPath);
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

    glow.reset(new Glow(&interpreter->rootGroups, view.get(), static_cast<int>(view->width),
                        static_cast<int>(view->height)));
    loadingShader.reset(new Shader("screen/loading"));
    // The returned row numbers index statStart and statValue from here on.
    statTotal = addStatistic("TOT");
    statUpdate = addStatistic("UPDT");
    statGlow = addStatistic("GLOW");
    stat3D = addStatistic("3D");
    stat2D = addStatistic("2D");
}

// Swaps at once: building the next level blocks the thread, so the picture would otherwise stay in
// the back buffer until the build was over.
void Loader2::presentLoadingFrame() { SDL_GL_SwapBuffers(); }

// Needs a loaded level, since its groups are drawn one last time, flat, behind the "Loading" text.
// Only when that picture is shown are the references to the level cut and the level freed, player
// first.
void Loader2::teardownLevel() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (loadingShader) {
        glUseProgram(loadingShader->program());
        const GLint location = loadingShader->uniformLocation(SAMPLER);
        for (Group* group : interpreter->rootGroups) group->renderFlat(*view, loadingShader.get(), location, SAMPLER);
    }
    fontLarge->drawText(*view, 0.5f, 0.5f, "Loading", glm::vec4(1.0f), static_cast<float>(window->centerX),
                        static_cast<float>(window->centerY));
    presentLoadingFrame();

    view->transparentQueue.clear();
    if (view->sounds) view->sounds->clear();
    // Nothing may point into the old level once it starts going.
    view->camera = camera.get();
    view->lights.clear();
    // The glow keeps a pointer to the interpreter's own list, which is about to go; loadLevel
    // points it at the new one.
    if (glow) glow->groups = &noGroups;
    environment.currentTrigger = nullptr;
    environment.lookedAtCollider = nullptr;
    player.reset();
    interpreter.reset();
}

void Loader2::loadLevel(const std::string& path) {
    // The very first load has nothing to tear down, nor a loading shader yet.
    if (interpreter) teardownLevel();

    currentLevel = path;
    ++loads;
    interpreter.reset(new Interpreter());
    environment.interpreter = interpreter.get();
    environment.view = view.get();
    environment.currentTrigger = nullptr;
    environment.lookedAtCollider = nullptr;
    // Environment and interpreter refer to each other, and both links are in place before the main
    // program runs.
    interpreter->environment = &environment;
    environment.shotFired = false;
    environment.nextLevel.clear();
    // Creates a world only when the interpreter came without one.
    if (!interpreter->physicsWorld) interpreter->physicsWorld = new Physics::World();

    Compiler compiler(*interpreter);
    compiler.loadFile(path);
    interpreter->runReporting(*interpreter->mainProgram);
    interpreter->finishLoad();

    // Comes after the program has run, because the start transform and the gun are looked up by
    // the names the level gave them.
    placePlayer();
    if (glow) glow->groups = &interpreter->rootGroups;
    view->camera = player->camera.get();
    view->time = 0.0f;
    Log::prune(2);
}

void Loader2::placePlayer() {
    Transform start;
    auto found = interpreter->namedTransforms.find("player-start");
    if (found != interpreter->namedTransforms.end()) {
        start.setLocalMatrix(found->second->getWorldMatrix());
    } else {
        Log::error("Player start not defined", currentLevel + ": the player starts at the origin");
    }
    player.reset(new Physics::NewtonPlayer(interpreter->physicsWorld, start));

    // This level starts in noclip and returns before the gun lookup, so it has no gun and logs no
    // error about it.
    if (currentLevel == NOCLIP_LEVEL) {
        player->toggleNoclip();
        return;
    }
    auto gunGroup = interpreter->namedGroups.find("gun");
    if (gunGroup == interpreter->namedGroups.end()) {
        Log::error("Gun not defined", currentLevel + ": no group \"gun\", playing without a gun");
        return;
    }
    auto* collider = static_cast<Physics::Collider*>(gunGroup->second->getCollider());
    // A null collider passes through the cast as null, so a group without a collider and one whose
    // collider is not a rigid body end in the same error.
    auto* gun = dynamic_cast<Physics::RigidBody*>(collider);
    if (!gun) {
        Log::error("Gun not defined", currentLevel + ": the group \"gun\" has no rigid body, playing without a gun");
        return;
    }
    player->attachGun(gun);
}

uint32_t Loader2::sinceStart(int row) const { return SDL_GetTicks() - statStart[row]; }

void Loader2::keyDown(int key) {
    Game::keyDown(key);
    if (key == SDLK_F10) {
        const bool noclip = player->toggleNoclip();
        Log::info("F10", noclip ? "Noclip mode enabled" : "Noclip mode disabled");
    }
    // F10 is passed on to the player as well. A result of 1 from the player is what plays the jump
    // sound.
    if (player->handleKey(key) == 1 && view->sounds) view->sounds->play("jump", false);
}

void Loader2::keyUp(int key) {
    player->keyUp(key);
    // Only records the wish; update does the loading after its trigger checks.
    if (key == SDLK_F12) environment.nextLevel = F12_LEVEL;
}

void Loader2::mouseDown(int button) {
    if (button != SDL_BUTTON_LEFT) return;
    // A click with something held throws it and ends there, so the triggers see no shot.
    if (player->held) {
        player->throwHeld();
        return;
    }
    // In noclip the gun does nothing: no shot for the triggers, no shot sound.
    if (player->noclip) return;
    player->shoot();
    // Stays set until stepLevel clears it, so the next trigger check sees the shot even if an
    // update is skipped in between.
    environment.shotFired = true;
    if (view->sounds) view->sounds->play("shot", false);
}

void Loader2::mouseUp(int button) { player->mouseUp(button); }

// Moves the player only: the level is not rebuilt, and its bodies and triggers keep their state.
// Without a "player-start" the identity matrix puts the player at the origin.
void Loader2::respawn() {
    Log::error("You Died", "Try again!");
    auto found = interpreter->namedTransforms.find("player-start");
    // The player puts its capsule upright with its centre the eye offset above the
    // feet, as at construction, not at the feet.
    player->respawn(found != interpreter->namedTransforms.end() ? found->second->getWorldMatrix() : glm::mat4(1.0f));
}

void Loader2::update(float seconds) {
    // Set after a level switch, so that the build time does not arrive here as one long step.
    if (skipNextUpdate) {
        skipNextUpdate = false;
        return;
    }
    // Closes the previous interval before opening a new one, so this row measures from one update
    // to the next.
    statValue[statTotal] = sinceStart(statTotal);
    statStart[statTotal] = SDL_GetTicks();
    statStart[statUpdate] = SDL_GetTicks();

    Player& body = *player;
    // The world matrix is refreshed before its fourth column, the position, is compared with the
    // death height.
    body.updateWorldMatrix();
    if (body.getWorldMatrix()[3].y < DEATH_HEIGHT) respawn();

    if (showStatistics) recordFrameTime(seconds);
    player->update(seconds, keys, mouseX, mouseY, mouseDX, mouseDY, mouseButtons);
    view->update(seconds);
    view->computeFrustumPlanes();
    environment.lookedAtCollider = player->lookAtCollider();

    // Triggers made by a trigger word get their first check in the next frame.
    std::vector<Ast::Trigger*>& triggers = interpreter->triggers;
    // With the count fixed and access by index, a check may append to the list even if the vector
    // reallocates. Of 3 triggers, if the second adds one, 3 are checked now and the fourth next
    // frame.
    const std::size_t count = triggers.size();
    for (std::size_t i = 0; i < count; ++i) triggers[i]->check(environment);

    if (!environment.nextLevel.empty() && !switchingLevel) {
        // A copy is needed: loadLevel takes its path by reference and clears nextLevel before the
        // compiler reads the path.
        const std::string next = environment.nextLevel;
        loadLevel(next);
        switchingLevel = true;
        // Runs the new level's first frame at once, with the flag blocking a second switch inside
        // it; a level wanted by that frame waits for a later update. The return then matters, as
        // the player and trigger references above belong to the freed level.
        update(seconds);
        switchingLevel = false;
        skipNextUpdate = true;
        return;
    }
    stepLevel(seconds);
}

void Loader2::stepLevel(float seconds) {
    interpreter->physicsWorld->dynamicsWorld()->stepSimulation(seconds, MAX_SUB_STEPS, SUB_STEP);
    for (Group* group : interpreter->rootGroups) group->update(*view);
    for (Group* group : interpreter->zGroups) group->update(*view);
    for (Particles2* particles : interpreter->particleSystems) particles->step(seconds);
    // The triggers have had their look at the shot by now, so it counts for one check only.
    environment.shotFired = false;
    statValue[statUpdate] = sinceStart(statUpdate);
}

void Loader2::render3D() {
    statStart[statGlow] = SDL_GetTicks();
    glow->render();
    // Puts the viewport back to the full view size after the glow's own passes.
    glViewport(0, 0, static_cast<GLsizei>(view->width), static_cast<GLsizei>(view->height));
    statValue[statGlow] = sinceStart(statGlow);

    statStart[stat3D] = SDL_GetTicks();
    for (Group* group : interpreter->rootGroups) group->render(*view, nullptr, nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces come after the opaque ones, whose depth hides what lies behind them.
    view->drawTransparent();
    glDisable(GL_DEPTH_TEST);
    // Additive blending: the glow can brighten the picture but not darken it. Depth testing is
    // off, so it covers the whole picture.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glow->drawComposite();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // With the depth cleared, the zGroups are drawn over the level however near its walls are.
    glClear(GL_DEPTH_BUFFER_BIT);
    for (Group* group : interpreter->zGroups) group->render(*view, nullptr, nullptr);
    statValue[stat3D] = sinceStart(stat3D);
    // Left off for the 2D pass, which turns it on again at its end.
    glDisable(GL_DEPTH_TEST);
}

void Loader2::render2D() {
    statStart[stat2D] = SDL_GetTicks();
    Game::render2D();

    const float centerX = static_cast<float>(window->centerX);
    const float centerY = static_cast<float>(window->centerY);
    bracketFont->drawText(*view, 0.5f, 0.5f, BRACKETS, bracketColour(player->phase), centerX + 5.0f, centerY - 20.0f);

    // The same view ray as the look-at query, cast again for what is drawn now.
    const glm::mat4 head = player->head->getWorldMatrix();
    const glm::vec3 eye(head[3]);
    // The head looks along its negative z axis, hence the minus sign on the third column.
    const glm::vec3 to = eye - 10000.0f * glm::vec3(head[2]);
    const btCollisionWorld::ClosestRayResultCallback hit = interpreter->physicsWorld->rayTest(eye, to);
    const Physics::Collider* target =
        hit.hasHit() ? static_cast<const Physics::Collider*>(hit.m_collisionObject->getUserPointer()) : nullptr;
    // A miss, or a hit object with no user pointer, leaves the target null and gives the plain
    // crosshair.
    if (target && target->shiftable)
        crosshairFont->drawText(*view, 0.5f, 0.5f, CROSSHAIR_SHIFTABLE, crosshairColour(player->gunPhase), centerX,
                                centerY - 22.0f);
    else
        crosshairFont->drawText(*view, 0.5f, 0.5f, CROSSHAIR_PLAIN, PLAIN_CROSSHAIR, centerX, centerY - 22.0f);

    glEnable(GL_DEPTH_TEST);
    statValue[stat2D] = sinceStart(stat2D);
    // Takes effect at the next colour clear, which may be the loading frame's.
    glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
}

}  // namespace Tutorials
