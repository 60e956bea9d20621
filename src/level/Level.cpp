// Level: building, one frame, drawing, and the one place a level is freed.
#include "level/Level.h"

#include <algorithm>
#include <cassert>

#include <GL/glew.h>

#include <btBulletDynamicsCommon.h>

#include "render/PassTimer.h"
#include "level/triggers/Trigger.h"
#include "level/words/Vocabulary.h"
#include "log/Log.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "player/PlayerController.h"
#include "render/Glow.h"
#include "render/Group.h"
#include "render/Light.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/Projector.h"
#include "render/Shader.h"
#include "render/Shadow.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/MatrixParts.h"
#include "scene/Transform.h"
#include "script/Compiler.h"
#include "sound/SoundPlayer.h"

const WordTable& Level::vocabulary() {
    static const WordTable words = levelVocabulary();
    return words;
}

Level::Level(std::string name, const Host& host, const WordTable& words)
    : physicsWorld(new Physics::World), levelName(std::move(name)), hostParts(host), words(words) {
    interpreter.level = this;
    environment.interpreter = &interpreter;
    environment.view = host.view;
    pushOwnedTransform(std::make_unique<Transform>());
    if (host.view) host.view->time = 0.0f;
}

void Level::ColliderAndShapeDeleter::operator()(Physics::Collider* collider) const {
    btCollisionShape* shape = collider->shape;
    delete collider;
    delete shape;
}

Level::~Level() {
    releaseHost();
    // The player's constraints, action and ghost live in the level's world.
    player.reset();

    // --- Physics (triggers, then colliders and rigid bodies, then the world) ---
    // Triggers take their centre transforms with them. Each collider leaves the
    // dynamics world before it goes, and the shape its word made goes after it
    // (OwnedCollider). The world goes last, empty.
    triggers.clear();
    resetSnapshots.clear();  // keyed by the bodies freed below
    colliders.clear();
    physicsWorld.reset();

    // --- Scene: groups and lights ---
    // Child groups, models and particle systems added to a group go with their
    // group; models attached to colliders were let go by them above.
    namedGroups.clear();
    particleSystems.clear();
    rootGroups.clear();
    zGroups.clear();
    looseModels.clear();
    shadows.clear();
    projectors.clear();
    lights.clear();

    // --- Render: styles, shaders, textures ---
    // Textures leave the texture registry and delete their GL textures.
    currentStyle = nullptr;
    styles.clear();
    replacedStyles.clear();
    shaders.clear();
    replacedShaders.clear();
    particleShaders.clear();
    textures.clear();
    replacedTextures.clear();

    // --- Scene: transforms ---
    spareTransforms.clear();
    namedTransforms.clear();
    retiredTransforms.clear();
    stackTransforms.clear();
    assert(hostHoldsNothing());
    // The compiled words go with the interpreter, the last member.
}

bool Level::hostHoldsNothing() const {
    if (hostParts.glow && hostParts.glow->groups) return false;
    const View* view = hostParts.view;
    if (!view) return true;
    const bool cameraBack = !hostParts.restCamera || view->camera == hostParts.restCamera;
    return cameraBack && view->transparentQueue.empty() && view->lights.empty() &&
           (!view->sounds || (view->sounds->tracks.empty() && view->sounds->soundsByName.empty()));
}

void Level::releaseHost() {
    environment.currentTrigger = nullptr;
    environment.lookedAtCollider = nullptr;
    if (hostParts.glow) hostParts.glow->showGroups(nullptr);
    View* view = hostParts.view;
    if (!view) return;
    view->transparentQueue.clear();
    view->lights.clear();
    if (view->sounds) view->sounds->clear();
    view->camera = hostParts.restCamera ? hostParts.restCamera : view->camera;
}

void Level::build() {
    compileFile();
    runMainProgram();
    finishLoad();
}

void Level::buildText(const std::string& text) {
    compileText(text);
    runMainProgram();
    finishLoad();
}

void Level::compileFile() {
    Compiler compiler(interpreter, words);
    compiler.loadFile(levelName);
}

void Level::compileText(const std::string& text) {
    Compiler compiler(interpreter, words);
    compiler.loadText(text, levelName);
}

void Level::runMainProgram() { interpreter.runReporting(*interpreter.mainProgram); }

void Level::finishLoad() {
    retiredTransforms.clear();
    while (!interpreter.transformStack.empty()) {
        Transform* transform = interpreter.transformStack.pop();
        // Transforms that belong to someone else (a group's) are only taken off.
        const auto owned = stackTransforms.find(transform);
        if (owned == stackTransforms.end()) continue;
        retiredTransforms.push_back(std::move(owned->second));
        stackTransforms.erase(owned);
    }
    pushOwnedTransform(std::make_unique<Transform>());
    if (hostParts.glow) hostParts.glow->showGroups(&rootGroups);
    // The program variants the groups draw with are compiled now, never in a frame.
    for (const std::unique_ptr<Group>& group : rootGroups) group->prepareShaderVariants();
    for (const std::unique_ptr<Group>& group : zGroups) group->prepareShaderVariants();
}

PlayerController& Level::addPlayer(const glm::mat4& start) {
    Transform placement;
    placement.setLocalMatrix(start);
    player.reset();
    player.reset(new PlayerController(physicsWorld.get(), placement));
    if (hostParts.view) hostParts.view->camera = player->camera.get();
    return *player;
}

bool Level::playerStart(glm::mat4& start) const {
    const auto found = namedTransforms.find(PLAYER_START);
    if (found == namedTransforms.end()) return false;
    // A start under `scale` would make a taller, faster player: only where it is and which way it faces.
    start = MatrixParts::positionAndRotation(found->second->getWorldMatrix());
    return true;
}

void Level::askForLevel(const std::string& path) {
    environment.nextLevel = path;
    stopped = true;
}

void Level::step(float seconds, const InputState& input) {
    if (player) {
        Player& body = *player;
        body.updateWorldMatrix();
        if (body.getWorldMatrix()[3].y < DEATH_HEIGHT) {
            Log::error("You Died", "Try again!");
            ++deaths;
            glm::mat4 start(1.0f);
            playerStart(start);
            // The capsule goes upright with its centre the eye offset above the
            // feet, as at construction, not at the feet.
            player->respawn(start);
        }
        player->update(seconds, input.actions, input.x, input.y, input.dx, input.dy, input.buttons);
    }
    if (View* view = hostParts.view) {
        view->update(seconds);
        view->computeFrustumPlanes();
    }
    if (player) environment.lookedAtCollider = player->lookAtCollider();

    checkTriggers();
    if (!environment.nextLevel.empty()) {
        // The level is about to go: its world does not step again.
        stopped = true;
        environment.shotFired = false;
        return;
    }

    physicsWorld->dynamicsWorld()->stepSimulation(seconds, MAX_SUB_STEPS, SUB_STEP);
    // Every body, not only groups' colliders (a model placed on a body moves
    // with it), and only here: the groups' update reads the placements.
    for (const OwnedCollider& collider : colliders) collider->syncFromPhysics();
    if (View* view = hostParts.view) {
        for (const std::unique_ptr<Group>& group : rootGroups) group->update(*view);
        for (const std::unique_ptr<Group>& group : zGroups) group->update(*view);
    }
    for (ParticleSystem* particles : particleSystems) particles->step(seconds);
    environment.shotFired = false;
}

void Level::checkTriggers() {
    // All trigger words of the frame share one statement budget. When it runs
    // out, the word runs wait, and the next frame's walk starts where they
    // stopped: after the trigger that was checked first (it had the whole
    // budget, so it ran away), else at the trigger that was cut short (it gets
    // the whole budget next). So no trigger waits more than two frames per
    // trigger ahead of it. A walk whose words all ran starts the next one from
    // the first trigger again, in creation order.
    //
    // The walk still checks every trigger when the budget is spent: a check
    // that would run a word runs nothing (Trigger::runWord), but every other
    // check watches its condition, so the frame's events (a shot, a look,
    // coming near) are seen in their own frame and the words they start run
    // when the budget lets them.
    //
    // The walk goes by position: from the start to the end of the triggers the
    // frame began with, round to the start, then on through the triggers made
    // meanwhile, re-reading the count: a trigger made by a trigger word gets
    // its first check in this frame, after the others.
    const std::size_t existing = triggers.size();
    const std::size_t start = triggerWalkStart < existing ? triggerWalkStart : 0;
    const std::int64_t unbounded = interpreter.statementsLeft;
    interpreter.statementsLeft = interpreter.triggerFrameBudget;
    triggerWalkStart = 0;
    bool spent = false;
    for (std::size_t step = 0; step < triggers.size(); ++step) {
        const std::size_t position = step < existing ? (start + step) % existing : step;
        triggers[position]->check(environment);
        if (!spent && interpreter.statementsLeft <= 0) {
            triggerWalkStart = step == 0 ? position + 1 : position;
            spent = true;
        }
    }
    // A run is stopped before the statements it can no longer pay for: left below zero ran none of them.
    triggerStatementsSpent = interpreter.triggerFrameBudget - std::max<std::int64_t>(interpreter.statementsLeft, 0);
    interpreter.statementsLeft = unbounded;
}

void Level::replaceGlow(Glow* glow) {
    if (hostParts.glow) hostParts.glow->showGroups(nullptr);
    hostParts.glow = glow;
    if (glow) glow->showGroups(&rootGroups);
}

void Level::render() {
    View& view = *hostParts.view;
    // A glow testing the scene's depth waits for the whole scene; else it goes first.
    Glow* glowFirst = hostParts.glow && !hostParts.glow->testsSceneDepth() ? hostParts.glow : nullptr;
    if (glowFirst) {
        glowFirst->render();
        glViewport(0, 0, static_cast<GLsizei>(view.width), static_cast<GLsizei>(view.height));
    }
    if (passTimer) passTimer->passEnded(PassTimer::GLOW_OFF_SCREEN);
    // The maps first, as a pass of their own: each group's render finds its map
    // current then. A map depends on placements only, which the step has set.
    if (!shadows.empty()) {
        for (const std::unique_ptr<Shadow>& shadow : shadows) shadow->renderMap();
        glViewport(0, 0, static_cast<GLsizei>(view.width), static_cast<GLsizei>(view.height));
    }
    if (passTimer) passTimer->passEnded(PassTimer::SHADOW_MAPS);
    view.shadowMapsRendered = true;
    for (const std::unique_ptr<Group>& group : rootGroups) group->render(view, nullptr, nullptr);
    if (passTimer) passTimer->passEnded(PassTimer::LIT_GROUPS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    view.drawTransparent();
    if (passTimer) passTimer->passEnded(PassTimer::TRANSPARENT);
    if (hostParts.glow && !glowFirst) {
        // After the transparent pass too: its models hide the glow, as the
        // glow's own depth pass, drawing every model of the groups, has them.
        hostParts.glow->render();
        glViewport(0, 0, static_cast<GLsizei>(view.width), static_cast<GLsizei>(view.height));
        glEnable(GL_BLEND);
        if (passTimer) passTimer->passEnded(PassTimer::GLOW_OFF_SCREEN);
    }
    glDisable(GL_DEPTH_TEST);
    if (hostParts.glow) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        hostParts.glow->drawComposite();
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (passTimer) passTimer->passEnded(PassTimer::GLOW_COMPOSITE);
    if (!zGroups.empty()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        if (passTimer) passTimer->passEnded(PassTimer::Z_DEPTH_CLEAR);
        for (const std::unique_ptr<Group>& group : zGroups) group->render(view, nullptr, nullptr);
    }
    view.shadowMapsRendered = false;
    glDisable(GL_DEPTH_TEST);
    if (passTimer) passTimer->passEnded(PassTimer::Z_GROUPS);
}

void Level::resetColliders() {
    // In the order the bodies were made, not the map's (their addresses): the order
    // they go back into the world is the solver's order, and a replay needs the
    // same one as the recorded run. Only rigid bodies get snapshots (their words
    // make them), so every key is one.
    for (const OwnedCollider& collider : colliders) {
        const auto found = resetSnapshots.find(collider.get());
        if (found == resetSnapshots.end()) continue;
        const ResetSnapshot& snapshot = found->second;
        auto* body = static_cast<Physics::RigidBody*>(collider.get());
        Physics::World& world = *body->world;
        btDiscreteDynamicsWorld* dynamics = world.dynamicsWorld();
        // Whoever holds a constraint on the old Bullet body lets go of it first.
        world.notifyBodyWillRebuild(*body);
        dynamics->removeRigidBody(body->body);
        body->setLocalMatrix(snapshot.placement);
        body->setPhase(snapshot.phase.x, snapshot.phase.y, snapshot.phase.z);
        body->inertiaClearable = snapshot.inertiaClearable;
        body->createBody();
        // The fresh body has its built mass and no kinematic flag: give back what the words set.
        if (snapshot.mass) body->setMass(*snapshot.mass);
        if (snapshot.kinematic) body->setKinematic();
        dynamics->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
        world.notifyBodyRebuilt(*body);
    }
}

void Level::pushOwnedTransform(std::unique_ptr<Transform> transform) {
    Transform* pushed = transform.get();
    stackTransforms.emplace(pushed, std::move(transform));
    interpreter.transformStack.push(pushed);
}

void Level::popTransform() {
    Transform* transform = interpreter.transformStack.pop();
    if (stackTransforms.count(transform) == 0) return;
    // Kept (still owned through stackTransforms) for the next push, so a trigger
    // word's push ... pop allocates nothing frame after frame.
    if (Transform* parent = transform->getParent()) parent->removeChild(transform, false);
    spareTransforms.push_back(transform);
}

Transform* Level::takeStackTransform() {
    if (spareTransforms.empty()) {
        auto made = std::make_unique<Transform>();
        Transform* transform = made.get();
        stackTransforms.emplace(transform, std::move(made));
        return transform;
    }
    Transform* transform = spareTransforms.back();
    spareTransforms.pop_back();
    *transform = Transform();  // placement and scales as new; it has no links left
    return transform;
}
