// Physics benchmark: 500 dynamic boxes resting on a floor, 50 ghost volumes
// with collider triggers and a character controller walking through them, and
// the player standing on one of the boxes with its gun attached and a box in
// its hands, stepped with 1/60 s frames as the level game steps its world.
//
// It compares Bullet's own time per frame with the time of our per-frame work
// (the bodies' syncFromPhysics, the trigger checks, the player's update and the
// controllers' actions, timed inside the step that calls them), and counts the
// heap allocations made in our code per simulation sub-step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "level/triggers/ColliderTrigger.h"
#include "physics/GhostCollider.h"
#include "physics/KinematicCharacterController.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "player/PlayerController.h"
#include "level/Level.h"

namespace {

using Clock = std::chrono::steady_clock;

// Allocations are counted only while `counting` is set, i.e. inside our code.
bool counting = false;
long allocations = 0;

void* countedAlloc(size_t size)
{
    if (counting)
        ++allocations;
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* bulletAlloc(size_t size) { return countedAlloc(size); }
void bulletFree(void* memory) { std::free(memory); }

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Our section: counts allocations and adds the elapsed time to `seconds`.
struct OurSection {
    double& seconds;
    Clock::time_point start = Clock::now();
    explicit OurSection(double& seconds) : seconds(seconds) { counting = true; }
    ~OurSection()
    {
        counting = false;
        seconds += secondsSince(start);
    }
};

// Runs the controller as Bullet would, timing it as our work.
struct TimedAction : btActionInterface {
    Physics::KinematicCharacterController& controller;
    double seconds = 0;
    long calls = 0;
    explicit TimedAction(Physics::KinematicCharacterController& controller) : controller(controller) {}
    void updateAction(btCollisionWorld* world, btScalar dt) override
    {
        OurSection section(seconds);
        controller.updateAction(world, dt);
        ++calls;
    }
    void debugDraw(btIDebugDraw*) override {}
};

constexpr int BOXES = 500;
constexpr int GHOSTS = 50;
constexpr float FRAME = 1.0f / 60.0f;
constexpr float SUB_STEP = 1.0f / 240.0f;

}  // namespace

void* operator new(size_t size) { return countedAlloc(size); }
void* operator new[](size_t size) { return countedAlloc(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }

int main()
{
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);

    // The level owns the world, the colliders and the triggers, as in the game.
    auto* level = new Level("bench.lvl", Level::Host());
    Interpreter* interpreter = &level->interpreter;
    LevelEnvironment& env = level->environment;
    Physics::World& world = *level->physicsWorld;
    btDiscreteDynamicsWorld* dynamics = world.dynamicsWorld();

    level->compileText(": inside cdrop ;");
    StatementList* word = interpreter->words.at("inside");

    auto adopt = [&](Physics::Collider* collider, float x, float y, float z) {
        collider->setPosition(x, y, z);
        collider->syncToPhysics();
        dynamics->addCollisionObject(collider->collisionObject, collider->collisionFilter, collider->collisionFilter);
        interpreter->level->colliders.emplace_back(collider);
    };

    // Floor, 60 x 60, top at y = 0.
    adopt(new Physics::Collider(new btBoxShape(btVector3(30, 0.5f, 30)), &world), 0, -0.5f, 0);

    // 500 boxes in 10 rows of 50 along x, with a free lane at z = 0 for the walker.
    std::vector<Physics::RigidBody*> bodies;
    for (int i = 0; i < BOXES; ++i) {
        int row = i / 50, column = i % 50;
        float z = (row < 5 ? -1.5f - row * 1.0f : 1.5f + (row - 5) * 1.0f);
        auto* body = new Physics::RigidBody(new btBoxShape(btVector3(0.25f, 0.25f, 0.25f)), &world);
        body->setPosition(-24.5f + column * 1.0f, 0.25f, z);
        body->createBody();
        dynamics->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
        interpreter->level->colliders.emplace_back(body);
        bodies.push_back(body);
    }

    // 50 ghost volumes across the lane, each reaching the boxes of the two nearest rows.
    for (int i = 0; i < GHOSTS; ++i) {
        auto* ghost = new Physics::GhostCollider(new btBoxShape(btVector3(0.4f, 1.0f, 1.8f)), &world);
        adopt(ghost, -24.5f + i * 1.0f, 0.5f, 0);
        interpreter->level->triggers.emplace_back(new LevelScript::ColliderTrigger(word, ghost));
    }

    // The walker: the player's capsule and controller.
    btCapsuleShape capsule(0.25f, 1.33f);
    btPairCachingGhostObject character;
    character.setCollisionShape(&capsule);
    character.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    character.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(-26, 0.95f, 0)));
    dynamics->addCollisionObject(&character, Physics::ALL_PHASES, Physics::ALL_PHASES);
    Physics::KinematicCharacterController controller(&character, &capsule, 0.125f);
    controller.gravity = 19.6133f;
    controller.jumpSpeed = 5.9f;
    TimedAction action(controller);
    dynamics->addAction(&action);

    // The player on the box at the lane's far side, its gun and a box in its hands
    // (both taken from the boxes of the row behind it), looking at the held box.
    Physics::RigidBody* standOn = bodies[25];
    glm::vec3 top = glm::vec3(standOn->getWorldMatrix()[3]) + glm::vec3(0, 0.25f, 0);
    Transform start;
    start.setPosition(top.x, top.y + 0.01f, top.z);
    start.rotate(180.0f, glm::vec3(0, 1, 0), Transform::SPACE_LOCAL);  // looks along -Z, over the rows
    auto* player = new PlayerController(&world, start);
    dynamics->removeAction(player->controller.get());
    TimedAction playerAction(*player->controller);
    dynamics->addAction(&playerAction);
    Physics::RigidBody* gun = bodies[75];
    player->attachGun(gun);
    Physics::RigidBody* carried = bodies[125];
    glm::vec3 eye = glm::vec3(top.x, top.y + 1.6f, top.z);
    carried->body->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(eye.x, eye.y, eye.z - 0.6f)));
    carried->body->getMotionState()->setWorldTransform(carried->body->getWorldTransform());
    carried->pickable = true;
    dynamics->updateSingleAabb(carried->body);
    player->pickUp();
    const unsigned char keys[Player::KEY_COUNT] = {};
    long playerFrames = 0;
    double playerSeconds = 0;

    float direction = 1.0f;
    auto frame = [&](double& bulletSeconds, double& ourSeconds) {
        // Walk 4.7 units per second, turning at the ends of the lane.
        float x = character.getWorldTransform().getOrigin().x();
        if (x > 26.0f) direction = -1.0f;
        if (x < -26.0f) direction = 1.0f;
        controller.setWalkDirection(btVector3(0.019583333f * direction, 0, 0));

        {
            OurSection section(playerSeconds);
            // The mouse moves a little every frame, so the gun stays on its constraint.
            int dx = (playerFrames++ % 2) ? 1 : -1;
            player->update(FRAME, keys, 0, 0, dx, 0, 0);
        }
        {
            OurSection section(ourSeconds);
            for (const auto& trigger : interpreter->level->triggers)
                trigger->check(env);
        }
        double actionBefore = action.seconds + playerAction.seconds;
        Clock::time_point start = Clock::now();
        dynamics->stepSimulation(FRAME, 10, SUB_STEP);
        bulletSeconds += secondsSince(start) - (action.seconds + playerAction.seconds - actionBefore);
        {
            OurSection section(ourSeconds);
            for (Physics::RigidBody* body : bodies)
                static_cast<Physics::Collider*>(body)->syncFromPhysics();
        }
    };

    // Settle, then measure.
    double bullet = 0, ours = 0;
    for (int i = 0; i < 120; ++i)
        frame(bullet, ours);
    bullet = ours = 0;
    action.seconds = 0;
    action.calls = 0;
    playerAction.seconds = 0;
    playerSeconds = 0;
    allocations = 0;

    const int frames = 1200;
    double syncAndTriggers = 0;
    for (int i = 0; i < frames; ++i)
        frame(bullet, syncAndTriggers);
    ours = syncAndTriggers + playerSeconds + action.seconds + playerAction.seconds;

    int sleeping = 0;
    for (Physics::RigidBody* body : bodies)
        sleeping += body->body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    std::vector<Physics::Collider*> inside;
    long bodiesInGhosts = 0;
    for (const auto& trigger : interpreter->level->triggers) {
        static_cast<LevelScript::ColliderTrigger&>(*trigger).ghost->overlappingColliders(inside);
        bodiesInGhosts += long(inside.size());
    }

    double share = ours / bullet;
    double perSubStep = double(allocations) / double(action.calls);
    std::printf("frames                         %d of %.4f s (%ld sub-steps)\n", frames, FRAME, action.calls);
    std::printf("bodies / sleeping at the end   %d / %d\n", BOXES, sleeping);
    std::printf("ghosts with collider triggers  %d (bodies inside now: %ld)\n", GHOSTS, bodiesInGhosts);
    std::printf("walker x at the end            %.2f\n", character.getWorldTransform().getOrigin().x());
    std::printf("player: gun %s, carrying %s, standing on %zu box(es)\n", player->gunConstraint ? "attached" : "none",
        player->carrying() ? "a box" : "nothing", player->supportBodies.size());
    std::printf("bullet step per frame          %.4f ms\n", bullet / frames * 1e3);
    std::printf("our work per frame             %.4f ms\n", ours / frames * 1e3);
    std::printf("  sync and trigger checks      %.4f ms\n", syncAndTriggers / frames * 1e3);
    std::printf("  player's update              %.4f ms\n", playerSeconds / frames * 1e3);
    std::printf("  walker's controller action   %.4f ms\n", action.seconds / frames * 1e3);
    std::printf("  player's controller action   %.4f ms\n", playerAction.seconds / frames * 1e3);
    std::printf("allocations in our code        %ld\n", allocations);
    std::printf("target physics/our-share-of-step = %.3f (goal <= 0.10) %s\n", share, share <= 0.10 ? "met" : "missed");
    std::printf("target physics/allocations-per-substep = %.3f (goal <= 0) %s\n", perSubStep,
        perSubStep <= 0 ? "met" : "missed");

    dynamics->removeAction(&playerAction);
    dynamics->addAction(player->controller.get());  // the player takes its own action out
    delete player;
    dynamics->removeAction(&action);
    dynamics->removeCollisionObject(&character);
    delete level;
    return 0;
}
