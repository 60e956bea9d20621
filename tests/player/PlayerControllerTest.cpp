// PlayerController: walking, jumping, crouching, phase shifting, noclip,
// the view ray and respawning, driven with scripted keys at 60 frames per second.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ExpectNear.h"
#include "PlayerScene.h"

using namespace PlayerTest;

TEST(PlayerController, WalksAt47UnitsPerSecondAndFasterDiagonally)
{
    struct Case { Keys keys; glm::vec3 direction; };
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {Keys{Player::KEY_W}, {0, 0, -1}},
        {Keys{Player::KEY_S}, {0, 0, 1}},
        {Keys{Player::KEY_D}, {1, 0, 0}},
        {Keys{Player::KEY_W, Player::KEY_A}, {-std::sqrt(2.0f) * d, 0, -std::sqrt(2.0f) * d}},
        {Keys{Player::KEY_W, Player::KEY_S}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerScene scene;
        scene.settle();
        glm::vec3 before = scene.capsuleCentre();
        scene.frames(60, c.keys);  // one second
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.z);
        expectNear(scene.capsuleCentre() - before, c.direction * 4.7f, 0.01f);
        // The camera follows the walk without any mouse motion.
        expectNear(glm::vec3(scene.viewer().camera->getWorldMatrix()[3]), scene.feet() + glm::vec3(0, 1.6f, 0), 1e-4f);
    }
}

TEST(PlayerController, FallsOutOfTheLevelWithItsCameraAndNoMouseMotion)
{
    PlayerScene scene(glm::vec3(0.0f), false);
    scene.frames(150);  // 2.5 s of free fall
    EXPECT_LT(scene.feet().y, -30.0f);
    EXPECT_NEAR(scene.eye().y, scene.feet().y + 1.6f, 1e-3f);
}

TEST(PlayerController, JumpRisesAbout089AndOnlyFromTheGround)
{
    PlayerScene scene;
    scene.settle();
    const float ground = scene.feet().y;
    EXPECT_EQ(scene.player->handleKey(Player::KEY_SPACE), 1);
    float highest = ground;
    int airborne = 0;
    for (int i = 0; i < 60; ++i) {
        scene.frame();
        highest = std::max(highest, scene.feet().y);
        if (i == 5) {
            // In the air: the key still reports the jump but nothing starts.
            float speed = scene.player->controller->getVerticalVelocity();
            EXPECT_EQ(scene.player->handleKey(Player::KEY_SPACE), 1);
            EXPECT_EQ(scene.player->controller->getVerticalVelocity(), speed);
        }
        airborne += scene.feet().y > ground + 0.01f;
    }
    EXPECT_NEAR(highest - ground, 5.9f * 5.9f / (2 * 19.6133f), 0.03f);
    EXPECT_NEAR(airborne, 2 * 5.9f / 19.6133f * 60, 3);
    EXPECT_NEAR(scene.feet().y, ground, 0.01f);
    EXPECT_EQ(scene.player->handleKey(Player::KEY_E), 0);
}

TEST(PlayerController, CapsuleTucksWhileRisingAndReturnsAfterTheApex)
{
    // A crouched jump keeps its shorter capsule: the tucked one would reach into the floor.
    struct Case { bool crouching; float rising, afterApex; };
    const Case cases[] = {{false, 0.465f, 0.665f}, {true, 0.265f, 0.265f}};
    for (const Case& c : cases) {
        PlayerScene scene;
        Keys keys = c.crouching ? Keys{Player::KEY_LCTRL} : Keys();
        if (c.crouching)
            scene.player->keyDown(Player::KEY_LCTRL);
        scene.frames(30, keys);
        EXPECT_FLOAT_EQ(scene.capsuleHalfHeight(), c.afterApex);
        const float ground = scene.capsuleCentre().y;
        scene.player->keyDown(Player::KEY_SPACE);
        scene.frames(6, keys);  // 0.1 s: still rising
        EXPECT_FLOAT_EQ(scene.capsuleHalfHeight(), c.rising);
        float highest = ground;
        for (int i = 0; i < 20; ++i) {  // the apex is at 0.3 s
            scene.frame(keys);
            highest = std::max(highest, scene.capsuleCentre().y);
        }
        EXPECT_NEAR(highest - ground, 0.887f, 0.02f);
        EXPECT_FLOAT_EQ(scene.capsuleHalfHeight(), c.afterApex);
    }
}

TEST(PlayerController, StaysCrouchedUnderACeilingUntilThereIsRoom)
{
    // A ceiling above z from -3 to -1; the player crouches, walks under it and lets go of the key.
    struct Case { float ceiling; bool standsUnder; };
    const Case cases[] = {
        {1.2f, false},
        {1.75f, false},  // below the standing capsule's top (1.83 above the ground)
        {2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ceiling);
        PlayerScene scene;
        scene.staticBox(glm::vec3(5, 0.5f, 1), glm::vec3(0, c.ceiling + 0.5f, -2));
        scene.settle();
        scene.player->keyDown(Player::KEY_RCTRL);
        scene.frames(20, Keys{Player::KEY_RCTRL});
        EXPECT_NEAR(scene.eye().y, 0.8f, 0.01f);
        scene.frames(26, Keys{Player::KEY_RCTRL, Player::KEY_W});  // to z = -2
        EXPECT_NEAR(scene.feet().z, -2.0f, 0.1f);
        scene.frames(30);
        EXPECT_EQ(scene.player->crouched, !c.standsUnder);
        EXPECT_NEAR(scene.eye().y, c.standsUnder ? 1.6f : 0.8f, 0.01f);
        EXPECT_LT(scene.capsuleCentre().y + scene.capsuleHalfHeight() + 0.25f, c.ceiling + 0.01f);

        scene.frames(30, Keys{Player::KEY_W});  // out from under it
        scene.frames(30);
        EXPECT_FALSE(scene.player->crouched);
        EXPECT_NEAR(scene.eye().y, 1.6f, 0.01f);
        EXPECT_FLOAT_EQ(scene.capsuleHalfHeight(), 0.665f);
    }
}

TEST(PlayerController, NumberKeysPickTheGunPhaseAndWithShiftThePlayersPhase)
{
    // Positive: key pressed; negative: key released.
    struct Case { std::vector<int> keys; glm::vec3 phase, gunPhase; };
    const int S = Player::KEY_LSHIFT;
    const Case cases[] = {
        {{Player::KEY_4}, {1, 1, 1}, {1, 0, 0}},
        {{Player::KEY_2}, {1, 1, 1}, {0, 1, 0}},
        {{Player::KEY_3}, {1, 1, 1}, {0, 0, 1}},
        {{Player::KEY_3, Player::KEY_1}, {1, 1, 1}, {1, 0, 0}},
        {{S, Player::KEY_2}, {0, 1, 0}, {1, 0, 0}},
        {{S, Player::KEY_3, Player::KEY_4}, {1, 1, 1}, {1, 0, 0}},
        {{S, Player::KEY_1, -S, Player::KEY_4, Player::KEY_2}, {1, 0, 0}, {0, 1, 0}},
        {{Player::KEY_RSHIFT, Player::KEY_3, -Player::KEY_RSHIFT, Player::KEY_3}, {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        PlayerScene scene;
        for (int key : c.keys)
            key > 0 ? scene.player->keyDown(key) : scene.player->keyUp(-key);
        EXPECT_EQ(scene.player->phase, c.phase);
        EXPECT_EQ(scene.player->gunPhase, c.gunPhase);
        // The capsule is registered with the filter of its phase.
        const btBroadphaseProxy* proxy = scene.player->ghostObject->getBroadphaseHandle();
        EXPECT_EQ(proxy->m_collisionFilterGroup, Physics::Collider::filterOf(c.phase));
        EXPECT_EQ(proxy->m_collisionFilterMask, Physics::Collider::filterOf(c.phase));
    }
}

TEST(PlayerController, WalksThroughWallsOfAnotherPhaseAndStandsOnFloorsOfItsOwn)
{
    struct Case { bool shift; bool passes; };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        PlayerScene scene(glm::vec3(0, 0.3f, 0), false);
        scene.staticBox(glm::vec3(30, 0.5f, 30), glm::vec3(0, -0.5f, 0), glm::vec3(0, 1, 0));
        scene.staticBox(glm::vec3(30, 0.5f, 30), glm::vec3(0, -0.2f, 0), glm::vec3(1, 0, 0));  // 0.3 higher
        scene.staticBox(glm::vec3(5, 3, 0.1f), glm::vec3(0, 3, -2), glm::vec3(1, 0, 0));
        scene.settle();
        if (c.shift) {
            scene.player->keyDown(Player::KEY_LSHIFT);
            scene.player->keyDown(Player::KEY_2);
        }
        scene.frames(60, Keys{Player::KEY_W});
        SCOPED_TRACE(c.shift);
        EXPECT_EQ(scene.feet().z < -4.0f, c.passes);
        EXPECT_NEAR(scene.feet().y, c.shift ? 0.0f : 0.3f, 0.01f);
    }
}

TEST(PlayerController, NoclipFliesThroughWallsAndSnapsBackToTheCapsule)
{
    PlayerScene scene;
    scene.staticBox(glm::vec3(5, 3, 0.1f), glm::vec3(0, 3, -2));
    scene.settle();
    const glm::vec3 capsule = scene.capsuleCentre();
    scene.frame(Keys{Player::KEY_W});
    EXPECT_TRUE(scene.player->toggleNoclip());
    scene.frames(60, Keys{Player::KEY_W});  // 'w' still held: the capsule stays behind
    EXPECT_LT(scene.feet().z, -4.5f);
    EXPECT_NEAR(scene.capsuleCentre().z, capsule.z - 4.7f / 60, 0.01f);

    // Nothing physical happens in noclip.
    scene.player->keyDown(Player::KEY_SPACE);
    scene.player->keyDown(Player::KEY_LCTRL);
    scene.player->keyDown(Player::KEY_LSHIFT);
    scene.player->keyDown(Player::KEY_2);
    EXPECT_FALSE(scene.player->crouched);
    EXPECT_FALSE(scene.player->jumped);
    EXPECT_EQ(scene.player->phase, glm::vec3(1.0f));
    scene.player->keyUp(Player::KEY_LSHIFT);

    EXPECT_FALSE(scene.player->toggleNoclip());
    scene.frame();
    expectNear(scene.feet(), scene.capsuleCentre() - glm::vec3(0, 0.875f, 0), 1e-5f);
    EXPECT_GT(scene.feet().z, -0.2f);
}

TEST(PlayerController, ViewRaySeesThroughItsOwnCapsuleAndGhosts)
{
    // Walls in front (z = -5) and behind (z = 5) the start.
    PlayerScene scene;
    Physics::Collider* front = scene.staticBox(glm::vec3(5, 5, 0.1f), glm::vec3(0, 5, -5));
    Physics::Collider* back = scene.staticBox(glm::vec3(5, 5, 0.1f), glm::vec3(0, 5, 5));
    scene.ghostBox(glm::vec3(1), glm::vec3(0, 1.5f, -3));
    scene.settle();
    EXPECT_EQ(scene.player->lookAtCollider(), front);  // through the ghost

    // Rising in a jump, the tucked capsule's top is just below the eye.
    // The level game asks between the player's update and the step.
    scene.player->keyDown(Player::KEY_SPACE);
    scene.frames(3);
    scene.player->update(FRAME, Keys().data(), 0, 0, 0, 300, 0);  // 30 degrees down
    ASSERT_GT(scene.player->controller->getVerticalVelocity(), 0.0f);
    ASSERT_FLOAT_EQ(scene.capsuleHalfHeight(), 0.465f);
    EXPECT_EQ(scene.player->lookAtCollider(), scene.colliders.front().get());  // the floor
    scene.run(FRAME);
    scene.frames(60);
    scene.look(-30.0f);

    // In noclip the eye flies away from the capsule and looks back at it.
    scene.player->toggleNoclip();
    scene.frames(30, Keys{Player::KEY_W});
    scene.player->turn(180.0f);
    EXPECT_EQ(scene.player->lookAtCollider(), back);
}

TEST(PlayerController, RespawnPutsTheCapsuleAtTheStart)
{
    PlayerScene scene(glm::vec3(0, 0, 40.0f));  // beyond the floor's edge
    scene.frames(150);
    ASSERT_LT(scene.feet().y, -30.0f);
    scene.player->respawn(startAt(glm::vec3(1, 0, 2)).getWorldMatrix());
    scene.settle();
    expectNear(scene.feet(), glm::vec3(1, 0, 2), 0.01f);
    expectNear(scene.view(), glm::vec3(0, 0, -1), 1e-5f);
}
