// PlayerScene: a physics scene with a floor and one PlayerController driven frame by
// frame as the level game does (update with scripted keys and mouse motion at a
// fixed frame time, then the physics step). The player goes before the world.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "../physics/PhysicsScene.h"
#include "physics/KinematicCharacterController.h"
#include "player/PlayerController.h"

namespace PlayerTest {

using PhysicsTest::PhysicsScene;

constexpr float FRAME = 1.0f / 60.0f;

struct Keys {
    std::array<unsigned char, Player::KEY_COUNT> state{};
    Keys() = default;
    Keys(std::initializer_list<int> down) { for (int key : down) state[key] = 1; }
    const unsigned char* data() const { return state.data(); }
};

inline Transform startAt(glm::vec3 feet)
{
    Transform start;
    start.setPosition(feet.x, feet.y, feet.z);
    start.rotate(180.0f, glm::vec3(0, 1, 0), Transform::SPACE_LOCAL);  // third axis (0, 0, -1): looks along -Z
    return start;
}

struct PlayerScene : PhysicsScene {
    std::unique_ptr<PlayerController> player;

    // A floor whose top is at y = 0, the player standing on it at the origin.
    explicit PlayerScene(glm::vec3 feet = glm::vec3(0.0f), bool floor = true)
    {
        if (floor)
            staticBox(glm::vec3(30, 0.5f, 30), glm::vec3(0, -0.5f, 0));
        player = std::make_unique<PlayerController>(world.get(), startAt(feet));
    }
    ~PlayerScene() { player.reset(); }

    // As the level game: the fall-out check reads the node's world matrix, then the update and the step.
    void frame(const Keys& keys = Keys(), int dx = 0, int dy = 0)
    {
        viewer().updateWorldMatrix();
        player->update(FRAME, keys.data(), 0, 0, dx, dy, 0);
        run(FRAME);
    }
    void frames(int count, const Keys& keys = Keys())
    {
        for (int i = 0; i < count; ++i)
            frame(keys);
    }
    // Frames until the capsule rests on the ground.
    void settle() { frames(30); }

    Player& viewer() { return *player; }
    glm::vec3 feet() { return glm::vec3(viewer().getWorldMatrix()[3]); }
    glm::mat4 head() { return viewer().head->getWorldMatrix(); }
    glm::vec3 eye() { return glm::vec3(head()[3]); }
    glm::vec3 view() { return -glm::vec3(head()[2]); }
    glm::vec3 capsuleCentre() const { return PhysicsTest::origin(player->ghostObject); }
    float capsuleHalfHeight() const { return player->capsule->getHalfHeight(); }

    // Pitches the view by `degrees` (positive: down) through mouse motion.
    void look(float degrees) { frame(Keys(), 0, int(degrees * 10.0f)); }
};

inline glm::vec3 velocity(const Physics::RigidBody* body)
{
    const btVector3& v = body->body->getLinearVelocity();
    return glm::vec3(v.x(), v.y(), v.z());
}

}  // namespace PlayerTest
