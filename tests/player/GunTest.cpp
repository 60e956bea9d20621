// PlayerController with rigid bodies: the gun, shooting, carrying and the
// bodies the player stands on, and what becomes of them when their Bullet bodies
// are rebuilt or the player goes.
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "ExpectNear.h"
#include "PlayerScene.h"
#include "log/Log.h"

using namespace PlayerTest;
using Physics::RigidBody;

namespace {

// The scenes here put Bullet bodies around a player standing on the floor and drive the player
// through key, mouse and frame calls. Results are read from three places: the player's state
// (held, supportBodies, gunDetached), the number of constraints in the world, and the poses and
// velocities of the bodies. A carried body and an attached gun each hang on one constraint, so a
// count of 0, 1 or 2 tells which links exist. Before a Bullet body is replaced its constraints
// have to be gone, and the rebuild notifications around the swap arrange that.
glm::vec3 originOf(const RigidBody* body) { return PhysicsTest::origin(body->body); }

// Bullet indexes a matrix as [row][column] and glm as [column][row], so the indices are swapped.
// In the result, basis[1] is the body's own y axis in world space.
glm::mat3 basisOf(const RigidBody* body)
{
    const btMatrix3x3& m = body->body->getWorldTransform().getBasis();
    glm::mat3 r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[c][row] = m[row][c];
    return r;
}

// Lets the player settle on the floor first, so that eye() is steady when bodies are placed
// relative to it.
struct GunScene : PlayerScene {
    GunScene() { settle(); }

    // A dynamic box registered as box-rigid-body does it, turned by `angle` about `axis`.
    RigidBody* box(glm::vec3 half, glm::vec3 position, float mass = 2.0f, float angle = 0.0f,
        glm::vec3 axis = glm::vec3(0, 1, 0), glm::vec3 phase = glm::vec3(1.0f))
    {
        // The base class's box makes the shape and is hidden by this method's name, hence the
        // qualified call. keep hands the new body to the scene.
        auto* body = keep(new RigidBody(PhysicsScene::box(half), world.get()));
        body->setPosition(position.x, position.y, position.z);
        if (angle != 0.0f)
            body->setRotation(angle, axis);
        body->setPhase(phase.x, phase.y, phase.z);
        // Placement, phase and mass all come before createBody, which builds the Bullet body from
        // them; a later change to the field alone would not reach it.
        body->mass = mass;
        body->pickable = true;
        body->createBody();
        // The same bits serve as group and mask, so two such bodies collide when their phases
        // share a component.
        dynamics()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
        return body;
    }

    // A pickable box hovering half a unit in front of the eye, picked up.
    RigidBody* carry(glm::vec3 phase = glm::vec3(1.0f))
    {
        // The centre is 0.7 ahead and the half size 0.2, so the face that the view ray hits is 0.5
        // from the eye.
        RigidBody* body = box(glm::vec3(0.2f), eye() + glm::vec3(0, 0, -0.7f), 2.0f, 0.0f, glm::vec3(0, 1, 0), phase);
        player->keyDown(Player::KEY_E);
        EXPECT_EQ(player->held, body);
        return body;
    }

    RigidBody* attachGun()
    {
        // The offset from the eye equals the one in gunPlace, so the gun starts where its
        // constraint will hold it.
        RigidBody* gun = box(glm::vec3(0.05f, 0.05f, 0.15f), eye() + glm::vec3(0.2f, -0.15f, -0.1f), 1.0f);
        gun->pickable = false;
        player->attachGun(gun);
        return gun;
    }

    // Where the gun's frame is for the current view (while not carrying).
    glm::vec3 gunPlace() { return glm::vec3(head() * glm::vec4(0.2f, -0.15f, -0.1f, 1.0f)); }

    // Replays a level reset of `body`: it gets a new Bullet body at `place` with `phase`.
    void resetBody(RigidBody* body, glm::vec3 place, glm::vec3 phase = glm::vec3(1.0f))
    {
        // Must come first: whoever has a constraint on the body, here the player, has to remove it
        // while the old Bullet body still exists.
        world->notifyBodyWillRebuild(*body);
        // Bullet's rule for deleting a body (checked in its debug builds only).
        EXPECT_EQ(body->body->getNumConstraintRefs(), 0);
        dynamics()->removeRigidBody(body->body);
        body->setLocalMatrix(glm::translate(glm::mat4(1.0f), place));
        body->setPhase(phase.x, phase.y, phase.z);
        body->createBody();
        dynamics()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
        // Must come last: the new body now exists and is in the world, so the player can build the
        // gun's constraint on it.
        world->notifyBodyRebuilt(*body);
    }
};

}  // namespace

TEST(PlayerGun, ShotShiftsOnlyShiftableCollidersAndPushesOnlyDynamicOnes)
{
    struct Case { bool dynamic; bool shiftable; };
    // The box that is dynamic but not shiftable must stay at rest: the push goes with the shift,
    // not with being hit.
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dynamic " << c.dynamic << " shiftable " << c.shiftable);
        GunScene scene;
        scene.player->keyDown(Player::KEY_2);
        // Three units ahead and 0.1 to the side: the ray still hits the front face, but off its
        // centre, so the impulse has a lever arm.
        const glm::vec3 place = scene.eye() + glm::vec3(0.1f, 0, -3);
        Physics::Collider* target = c.dynamic
            ? static_cast<Physics::Collider*>(scene.box(glm::vec3(0.5f), place, 5.0f))
            : scene.staticBox(glm::vec3(0.5f), place);
        target->shiftable = c.shiftable;
        scene.player->mouseDown(1);
        EXPECT_EQ(target->phase, c.shiftable ? glm::vec3(0, 1, 0) : glm::vec3(1.0f));
        // The broadphase proxy is read because it is what Bullet filters by: 128 is the bit of the
        // second component, and 0x1C0 = 0x40 + 0x80 + 0x100 is all three.
        EXPECT_EQ(target->collisionObject->getBroadphaseHandle()->m_collisionFilterGroup,
            c.shiftable ? 128 : 0x1C0);
        if (c.dynamic) {
            // 1250/240 along the view for a mass of 5, off centre so it turns too.
            auto* body = static_cast<RigidBody*>(target);
            // 1250 / 240 is about 5.21; over the mass of 5 that gives a speed of about 1.04 along
            // -Z.
            expectNear(velocity(body), c.shiftable ? glm::vec3(0, 0, -1250.0f / 240 / 5) : glm::vec3(0.0f), 1e-4f);
            EXPECT_EQ(body->body->getAngularVelocity().length() > 0.0f, c.shiftable);
        }
    }
}

// Reach is measured to the point where the view ray hits, not to the centre. In "centre beyond
// reach" the face is at 0.9 and the centre at 1.35, and the body is still picked up.
TEST(PlayerCarry, PicksUpWithinReachOfTheHitPointAndASharedPhase)
{
    struct Case { const char* name; float surface; float half; glm::vec3 playerPhase, bodyPhase; bool pickable; float mass; bool picked; };
    const glm::vec3 all(1.0f), x(1, 0, 0), y(0, 1, 0);
    const Case cases[] = {
        {"at reach", 0.999f, 0.2f, all, all, true, 2, true},
        {"beyond reach", 1.01f, 0.2f, all, all, true, 2, false},
        {"centre beyond reach", 0.9f, 0.45f, all, all, true, 2, true},
        {"other phase", 0.5f, 0.2f, x, y, true, 2, false},
        {"any shared component", 0.5f, 0.2f, all, y, true, 2, true},
        {"one shared component", 0.5f, 0.2f, x, glm::vec3(1, 1, 0), true, 2, true},
        {"not pickable", 0.5f, 0.2f, all, all, false, 2, false},
        {"static", 0.5f, 0.2f, all, all, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunScene scene;
        scene.player->setPhase(c.playerPhase.x, c.playerPhase.y, c.playerPhase.z);
        // The distance to the face is the surface value, so half the size is added to get the
        // centre.
        RigidBody* body = scene.box(glm::vec3(c.half), scene.eye() + glm::vec3(0, 0, -c.surface - c.half), c.mass,
            0.0f, glm::vec3(0, 1, 0), c.bodyPhase);
        body->pickable = c.pickable;
        scene.player->keyDown(Player::KEY_E);
        EXPECT_EQ(scene.player->held == body, c.picked);
        EXPECT_EQ(scene.player->holdConstraint != nullptr, c.picked);
        // The constraint has to be in the world too, not only stored in the player; a refused body
        // leaves neither.
        EXPECT_EQ(scene.dynamics()->getNumConstraints(), c.picked ? 1 : 0);
    }
}

// A body turned by 20 degrees is straightened and one turned by 30 keeps its angle, whichever axis
// it is turned about.
TEST(PlayerCarry, BodiesNearlySquareToThePlayerAreHeldExactlySquare)
{
    struct Case { float angle; glm::vec3 axis; bool snaps; };
    const Case cases[] = {
        {20.0f, {0, 1, 0}, true}, {-20.0f, {1, 0, 0}, true}, {30.0f, {0, 1, 0}, false}, {30.0f, {0, 0, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        GunScene scene;
        scene.box(glm::vec3(0.2f), scene.eye() + glm::vec3(0, 0, -0.7f), 2.0f, c.angle, c.axis);
        scene.player->keyDown(Player::KEY_E);
        ASSERT_TRUE(scene.player->carrying());
        // Relative to the player's axes (left, up, forward).
        glm::mat3 expected = glm::transpose(scene.viewer().rotation)
            * (c.snaps ? glm::mat3(1.0f) : glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(c.angle), c.axis)));
        // A square body's axes written as left, up, forward: its x axis points right, which is
        // -left, and its z axis points back, which is -forward.
        if (c.snaps)
            expected = glm::mat3(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, -1));
        for (int column = 0; column < 3; ++column)
            expectNear(scene.player->heldOrientation[column], expected[column], 1e-5f);
    }
}

TEST(PlayerCarry, HoldPointStaysInFrontAndAtMost45DegreesBelowTheHorizon)
{
    struct Case { float pitch; glm::vec3 offset; };
    const float h = 1.5f / std::sqrt(2.0f);
    const Case cases[] = {{0.0f, {0, 0, -1.5f}}, {30.0f, {0, -0.75f, -1.5f * std::sqrt(3.0f) / 2}},
        {90.0f, {0, -h, -h}}, {-90.0f, {0, 1.5f, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        GunScene scene;
        scene.carry();
        scene.look(c.pitch);
        // Frame A is the player's end of the constraint; taking the eye away leaves the offset in
        // view of the pitch.
        const btVector3& anchor = scene.player->holdConstraint->getFrameOffsetA().getOrigin();
        expectNear(glm::vec3(anchor.x(), anchor.y(), anchor.z()) - scene.eye(), c.offset, 1e-4f);
    }
}

TEST(PlayerCarry, ABodyStuckFarFromTheHoldPointIsDropped)
{
    // Offsets from the eye, looking along -Z: the hold point is 1.5 ahead.
    struct Case { const char* name; glm::vec3 offset; bool dropped; };
    // The hold point is the reference, but only outwards: 0.6 past it or beside it drops the body
    // and 0.4 does not. "closer" is 0.7 short of the point and is kept, since a body may be
    // pressed back towards the player; one behind the eye is dropped.
    const Case cases[] = {
        {"0.6 beyond", {0, 0, -2.1f}, true},
        {"0.4 beyond", {0, 0, -1.9f}, false},
        {"0.6 off the line", {0.6f, 0, -1.5f}, true},
        {"0.4 off the line", {0, 0.4f, -1.5f}, false},
        {"behind the eye", {0, 0, 0.3f}, true},
        {"closer", {0, 0, -0.8f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunScene scene;
        RigidBody* body = scene.carry();
        btTransform pose = body->body->getWorldTransform();
        glm::vec3 place = scene.eye() + c.offset;
        pose.setOrigin(btVector3(place.x, place.y, place.z));
        // Places the body directly, without a step, so the constraint has no chance to pull it
        // back between the two updates.
        body->body->setWorldTransform(pose);
        scene.player->updateHeld();  // it moved there
        EXPECT_TRUE(scene.player->carrying());
        scene.player->updateHeld();  // and stayed
        // One update is not enough to drop it: the first sees that the body has moved, and only
        // the second finds it far away and still in the same place.
        EXPECT_EQ(!scene.player->carrying(), c.dropped);
    }
}

TEST(PlayerCarry, ThrowAddsAbout104OverTheMassAlongTheViewToTheHalvedVelocity)
{
    GunScene scene;
    RigidBody* body = scene.carry();
    // A known velocity before the throw: half of (1, 2, 0) gives the 0.5 and 1 expected below.
    body->body->setLinearVelocity(btVector3(1, 2, 0));
    scene.player->mouseDown(1);
    EXPECT_FALSE(scene.player->carrying());
    EXPECT_EQ(scene.dynamics()->getNumConstraints(), 0);
    // 2500 / 240 is about 10.42; over the mass of 2 that adds about 5.21 along the view, on top of
    // the halved velocity.
    expectNear(velocity(body), glm::vec3(0.5f, 1.0f, -2500.0f / 240 / 2), 1e-4f);
    // The throw must leave the body awake, or Bullet would not move it.
    EXPECT_EQ(body->body->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(body->phase, glm::vec3(1.0f));  // a throw is no shot

    // Dropping with 'e' keeps only the halved velocity.
    scene.player->keyDown(Player::KEY_E);
    // No frame has run since the throw, so the body is still in front of the eye and can be taken
    // again.
    ASSERT_TRUE(scene.player->carrying());
    body->body->setLinearVelocity(btVector3(0, 0, 4));
    scene.player->keyDown(Player::KEY_E);
    EXPECT_FALSE(scene.player->carrying());
    expectNear(velocity(body), glm::vec3(0, 0, 2), 1e-4f);
}

// With the shift key down, key 2 moves the player itself to phase (0, 1, 0). A body in (1, 0, 0)
// then shares nothing with the player and is dropped, while one in (1, 1, 0) still shares the
// second component.
TEST(PlayerCarry, ShiftingToAPhaseTheBodyDoesNotShareDropsIt)
{
    struct Case { glm::vec3 bodyPhase; bool kept; };
    for (const Case& c : {Case{{1, 0, 0}, false}, Case{{1, 1, 0}, true}}) {
        GunScene scene;
        scene.carry(c.bodyPhase);
        scene.player->keyDown(Player::KEY_RSHIFT);
        scene.player->keyDown(Player::KEY_2);
        EXPECT_EQ(scene.player->carrying(), c.kept);
        EXPECT_EQ(scene.dynamics()->getNumConstraints(), c.kept ? 1 : 0);
    }
}

TEST(PlayerCarry, CarriedBodyFollowsTheViewAndALostOneIsReportedAndDropped)
{
    GunScene scene;
    RigidBody* body = scene.carry();
    scene.frames(60);
    expectNear(originOf(body), scene.eye() + glm::vec3(0, 0, -1.5f), 0.1f);
    // 900 units of mouse movement turn the view by 90 degrees, or 0.1 degree per unit. The hold
    // point jumps about 2.1 away from the body, far beyond the drop distance, but the body is on
    // its way and must be kept.
    scene.frame(Keys(), 900);  // 90 degrees to the right in one frame: it was not stuck, only left behind
    ASSERT_TRUE(scene.player->carrying());
    scene.frames(60);
    expectNear(originOf(body), scene.eye() + glm::vec3(1.5f, 0, 0), 0.1f);
    ASSERT_TRUE(scene.player->carrying());

    // Emptied so that the count below covers this one event.
    Log::clearEntries();
    btTransform pose = body->body->getWorldTransform();
    const btVector3 kept = pose.getOrigin();
    pose.setOrigin(btVector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    body->body->setWorldTransform(pose);
    // Every comparison with NaN is false, so a plain distance check might not catch this position;
    // the loss has to be detected on its own.
    scene.player->updateHeld();
    EXPECT_FALSE(scene.player->carrying());
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries().back()->level, LOG_ERROR);
    EXPECT_EQ(Log::entries().back()->caption, "Player");
    EXPECT_EQ(Log::entries().back()->message, "Rigid body lost in Bullet singularity");
    Log::clearEntries();
    // Puts a finite pose back, so that no NaN is left in the world when the scene is torn down.
    pose.setOrigin(kept);
    body->body->setWorldTransform(pose);
}

TEST(PlayerSupport, ABoxStoodOnIsUprightAndStillUntilThePlayerStepsOff)
{
    // A box hanging in the air, tilted; the player drops onto it and later walks
    // off onto a ledge.
    PlayerScene scene(glm::vec3(0, 0.15f, 0), false);
    // The ledge's top is at y = 0, level with the box when upright, and it begins at z = -1, half
    // a unit past the box's edge, so the player can walk across.
    scene.staticBox(glm::vec3(5, 0.5f, 5), glm::vec3(0, -0.5f, -6.0f));
    auto* box = scene.keep(new RigidBody(scene.box(glm::vec3(0.5f)), scene.world.get()));
    box->setPosition(0, -0.5f, 0);
    box->setRotation(10.0f, glm::vec3(0, 0, 1));
    box->createBody();
    scene.dynamics()->addRigidBody(box->body, box->collisionFilter, box->collisionFilter);

    scene.frames(15);
    // The player has landed and lists the box once, even though standing on it gives contacts
    // frame after frame.
    ASSERT_EQ(scene.player->supportBodies, std::vector<RigidBody*>{box});
    glm::mat3 basis = basisOf(box);
    // The y axis may point up or down, hence the absolute value; the tilt of 10 degrees is gone.
    EXPECT_NEAR(std::abs(basis[1].y), 1.0f, 1e-5f);
    const glm::vec3 place = originOf(box);
    // Sleep is a risk here: a sleeping box and capsule may stop reporting fresh contacts, and the
    // player must not take that for stepping off.
    scene.frames(180);  // long enough for the box to fall asleep
    expectNear(originOf(box), place, 1e-5f);
    EXPECT_NEAR(std::abs(basisOf(box)[1].y), 1.0f, 1e-5f);
    // The feet are on the top face, half the box's height above its centre.
    EXPECT_NEAR(scene.feet().y, place.y + 0.5f, 0.01f);

    // A phase shift re-registers the capsule: the box stays frozen meanwhile.
    scene.player->keyDown(Player::KEY_LSHIFT);
    scene.player->keyDown(Player::KEY_4);
    scene.frames(2);
    expectNear(originOf(box), place, 1e-5f);
    // Zero linear factors are what freezes the box: no force or impulse can move it. The frames
    // between removing and adding the capsule must not give them back.
    EXPECT_EQ(box->body->getLinearFactor(), btVector3(0, 0, 0));

    scene.frames(60, Keys{Player::KEY_W});
    // Once the player has walked onto the ledge the box is no longer listed, and that is the
    // moment it is released.
    EXPECT_TRUE(scene.player->supportBodies.empty());
    scene.frames(30);
    EXPECT_LT(originOf(box).y, place.y - 0.5f);  // it falls again
    EXPECT_EQ(box->body->getLinearFactor(), btVector3(1, 1, 1));
    // Both factors must be given back, the angular one as 0.8 and not as Bullet's default of 1.
    EXPECT_EQ(box->body->getAngularFactor(), btVector3(0.8f, 0.8f, 0.8f));
}

TEST(PlayerGun, GunFollowsTheViewAndNeitherCollidesNorIsSeen)
{
    GunScene scene;
    Physics::Collider* wall = scene.staticBox(glm::vec3(5, 5, 0.1f), glm::vec3(0, 5, -5));
    RigidBody* gun = scene.attachGun();
    // A filter of 0 shares no bit with any other, which takes the gun out of contacts and out of
    // the view ray at once.
    EXPECT_EQ(gun->collisionFilter, 0);
    EXPECT_EQ(gun->body->getBroadphaseHandle()->m_collisionFilterGroup, 0);
    EXPECT_EQ(gun->body->getBroadphaseHandle()->m_collisionFilterMask, 0);

    scene.frames(60);
    expectNear(originOf(gun), scene.gunPlace(), 0.02f);
    // After a quarter turn the gun has to swing round with the view, so its target is computed
    // from the new head matrix.
    scene.frame(Keys(), 900);
    scene.frames(120);
    expectNear(originOf(gun), scene.gunPlace(), 0.02f);

    // A body placed across the gun makes no contact with it; the view ray passes it too.
    scene.box(glm::vec3(0.1f), originOf(gun) + glm::vec3(0, 0.1f, 0));
    scene.frame();
    btDispatcher* dispatcher = scene.dynamics()->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        EXPECT_NE(manifold->getBody0(), gun->body);
        EXPECT_NE(manifold->getBody1(), gun->body);
    }
    scene.frame(Keys(), -900);
    // The gun is put one unit ahead on the view line, with the wall almost five units away; the
    // ray must go through it to the wall.
    gun->body->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(0, scene.eye().y, -1)));
    EXPECT_EQ(scene.player->lookAtCollider(), wall);

    // Recoil: the shot kicks the gun up.
    scene.frames(60);
    // The swinging gun has some velocity of its own; clearing it leaves only the kick to be
    // measured.
    gun->body->setLinearVelocity(btVector3(0, 0, 0));
    scene.player->mouseDown(1);
    // The gun's mass is 1, so the impulse of 1000 / 240 becomes the same speed, about 4.17
    // upwards.
    EXPECT_NEAR(velocity(gun).y, 1000.0f / 240, 1e-3f);
}

// While the player walks, the gun's constraint is taken out and the gun is placed by the view. It
// returns to the constraint on mouse movement in any direction, so each sign of dx and dy has a
// case; the last case, without movement, stays detached.
TEST(PlayerGun, WalkingFixesTheGunToTheViewUntilTheMouseMovesEitherWay)
{
    struct Case { int dx, dy; bool attached; };
    const Case cases[] = {{-3, 0, true}, {0, -3, true}, {3, 0, true}, {0, 2, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        GunScene scene;
        RigidBody* gun = scene.attachGun();
        scene.frames(10, Keys{Player::KEY_W});
        EXPECT_TRUE(scene.player->gunDetached);
        EXPECT_EQ(scene.dynamics()->getNumConstraints(), 0);
        scene.frame();
        EXPECT_TRUE(scene.player->gunDetached);  // standing still is not enough
        scene.frame(Keys(), c.dx, c.dy);
        EXPECT_EQ(scene.player->gunDetached, !c.attached);
        // The flag and the constraint must agree: a detached gun has none in the world and an
        // attached one exactly one.
        EXPECT_EQ(scene.dynamics()->getNumConstraints(), c.attached ? 1 : 0);
        scene.frames(30);
        // Whichever way it is held, the gun ends at the same place in view.
        expectNear(originOf(gun), scene.gunPlace(), 0.05f);
    }
}

TEST(PlayerGun, ResetRebuildsTheGunConstraintAndDropsTheCarriedBody)
{
    GunScene scene;
    RigidBody* gun = scene.attachGun();
    RigidBody* body = scene.carry();
    RigidBody* other = scene.box(glm::vec3(0.3f), glm::vec3(3, 0.3f, -3));
    scene.frames(30);
    // One constraint for the gun and one for the carried body.
    ASSERT_EQ(scene.dynamics()->getNumConstraints(), 2);

    // What reset-level does to every rigid body with a snapshot.
    scene.resetBody(gun, glm::vec3(5, 5, 5));
    scene.resetBody(body, glm::vec3(-2, 1, -2), glm::vec3(0, 1, 0));
    // A body the player has nothing to do with; its reset must not disturb the gun or the count.
    scene.resetBody(other, glm::vec3(3, 0.3f, -3));
    EXPECT_FALSE(scene.player->carrying());
    // The two links are treated differently: the gun's is made again on the new body, the carried
    // body's is not.
    EXPECT_EQ(scene.dynamics()->getNumConstraints(), 1);
    // resetBody has just given the gun phase (1, 1, 1), yet its filter must be 0 again, or the gun
    // would collide with things once more.
    EXPECT_EQ(gun->body->getBroadphaseHandle()->m_collisionFilterGroup, 0);

    scene.frame(Keys(), 900);
    scene.frames(120);
    expectNear(originOf(gun), scene.gunPlace(), 0.02f);
    expectNear(originOf(body), glm::vec3(-2, 0.2f, -2), 0.01f);  // fell onto the floor where the reset put it

    // inertia-rigid-body! rebuilds a body in place, carried or not, noclip or not.
    scene.frame(Keys(), -900);
    scene.frames(20);
    RigidBody* again = scene.carry();
    // Noclip is switched on between picking up and rebuilding, so the links must be taken down and
    // restored correctly in that mode as well.
    scene.player->toggleNoclip();
    again->rebuildBody();
    gun->rebuildBody();
    EXPECT_FALSE(scene.player->carrying());
    // Only the gun's constraint is left, the same outcome as after the reset above.
    EXPECT_EQ(scene.dynamics()->getNumConstraints(), 1);
    scene.player->toggleNoclip();
    scene.frames(120);
    expectNear(originOf(gun), scene.gunPlace(), 0.02f);
}

TEST(PlayerGun, APlayerGoneBeforeItsWorldTakesEverythingOutOfIt)
{
    GunScene scene;
    // Counted before the gun and the box are added, with the player's capsule included.
    const int objects = scene.dynamics()->getNumCollisionObjects();
    RigidBody* gun = scene.attachGun();
    RigidBody* body = scene.carry();
    scene.frames(10);
    // Destroys the player while its constraints still refer to bodies in a living world, so it has
    // to remove them and its capsule itself.
    scene.player.reset();
    EXPECT_EQ(scene.dynamics()->getNumConstraints(), 0);
    // Two bodies added and one capsule removed: objects + 2 - 1.
    EXPECT_EQ(scene.dynamics()->getNumCollisionObjects(), objects + 1);  // the two bodies stay, the capsule goes
    scene.run(FRAME, 30);  // the world goes on without it
    // A rebuild notifies the world's listeners, so the player must have signed off; otherwise this
    // call would reach a destroyed object.
    gun->rebuildBody();
    // With its constraint gone, the body that was held at eye height falls freely.
    EXPECT_LT(originOf(body).y, 1.0f);
}
