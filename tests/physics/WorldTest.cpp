// Physics::World: configuration, fixed sub-steps, ray and sweep queries and the
// inertia-clearing pass.
#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace {

// Counts the sub-steps: the dynamics world calls every action once per sub-step.
struct SubStepCounter : btActionInterface {
    int count = 0;
    void updateAction(btCollisionWorld*, btScalar) override { ++count; }
    // Pure virtual in btActionInterface, so it needs a body even though nothing is drawn.
    void debugDraw(btIDebugDraw*) override {}
};

}  // namespace

// Gravity is set by the world itself: Bullet's own defaults are -10 along y and 10 iterations, so
// both values checked here differ from them.
TEST(PhysicsWorld, FreshWorldHasEarthGravityAndTwentySolverIterations)
{
    Physics::World world;
    btVector3 gravity = world.dynamicsWorld()->getGravity();
    EXPECT_FLOAT_EQ(gravity.x(), 0.0f);
    EXPECT_FLOAT_EQ(gravity.y(), -9.80665f);
    EXPECT_FLOAT_EQ(gravity.z(), 0.0f);
    EXPECT_EQ(world.dynamicsWorld()->getSolverInfo().m_numIterations, 20);
}

TEST(PhysicsWorld, FrameTimeGivesFixedSubStepsAndDropsTimeBeyondTen)
{
    struct Case { float frameSeconds; int subSteps; };
    // 0.02 s giving 4 sub-steps puts SUB_STEP above 0.004 s and at most 0.005 s. A frame of 0.1 s
    // would then need at least 20 and one of 0.5 s at least 100; both stop at the limit of 10.
    const Case cases[] = {{0.0f, 0}, {0.1f, 10}, {0.5f, 10}, {0.02f, 4}};
    for (const Case& c : cases) {
        Physics::World world;
        SubStepCounter counter;
        world.dynamicsWorld()->addAction(&counter);
        // Bullet takes all whole sub-steps off its clock before applying the limit, so the surplus
        // is lost and a long frame cannot make the following ones slower. Only a remainder shorter
        // than one sub-step is kept.
        world.dynamicsWorld()->stepSimulation(c.frameSeconds, 10, SUB_STEP);
        EXPECT_EQ(counter.count, c.subSteps) << "frame of " << c.frameSeconds << " s";
        // The dropped time is not carried into the next frame.
        world.dynamicsWorld()->stepSimulation(0.0f, 10, SUB_STEP);
        EXPECT_EQ(counter.count, c.subSteps) << "frame of " << c.frameSeconds << " s, then 0 s";
        // The world holds a plain pointer to the counter, and the counter is destroyed before the
        // world, so it has to be taken out first.
        world.dynamicsWorld()->removeAction(&counter);
    }
}

TEST(PhysicsWorld, RayMissesReportNothing)
{
    PhysicsScene scene;
    scene.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, 0));
    // The ray runs along z at x = y = 5, four units clear of the box, which ends at 1.
    auto result = scene.world->rayTest(glm::vec3(5, 5, 5), glm::vec3(5, 5, -5));
    EXPECT_FALSE(result.hasHit());
    EXPECT_EQ(result.m_collisionObject, nullptr);
    // The fraction starts at 1, the end of the ray, and only a hit lowers it.
    EXPECT_FLOAT_EQ(result.m_closestHitFraction, 1.0f);
}

TEST(PhysicsWorld, RayHitsTheNearestObjectSharingAPhase)
{
    PhysicsScene scene;
    // The near box has a single phase component and the far one the default phase; the ray must
    // accept both and pick by distance.
    Physics::Collider* near = scene.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    Physics::Collider* far = scene.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, -5));
    auto result = scene.world->rayTest(glm::vec3(0, 0, 10), glm::vec3(0, 0, -10));
    ASSERT_TRUE(result.hasHit());
    EXPECT_EQ(result.m_collisionObject, near->collisionObject);
    EXPECT_EQ(result.m_collisionObject->getUserPointer(), near);
    EXPECT_NEAR(result.m_hitPointWorld.z(), 1.0f, 1e-4);
    EXPECT_NEAR(result.m_hitNormalWorld.z(), 1.0f, 1e-4);
    // The ray is 20 long and meets the front face at z = 1 after 9 units: 9 / 20 = 0.45.
    EXPECT_NEAR(result.m_closestHitFraction, 0.45f, 1e-4);

    // Filter 0 (phase 0, 0, 0) makes the near box invisible to the ray.
    near->setPhase(0, 0, 0);
    // Bullet keeps the filter group and mask in the broadphase proxy made when an object is added,
    // so the box is put in again for the new phase to count.
    near->reinsert();
    result = scene.world->rayTest(glm::vec3(0, 0, 10), glm::vec3(0, 0, -10));
    ASSERT_TRUE(result.hasHit());
    EXPECT_EQ(result.m_collisionObject, far->collisionObject);
}

TEST(PhysicsWorld, RayStartingInsideAConvexShapeDoesNotReportIt)
{
    PhysicsScene scene;
    btCapsuleShape capsule(0.25f, 1.33f);
    btCollisionObject eyeCapsule;  // the player's capsule carries no owner
    eyeCapsule.setCollisionShape(&capsule);
    // Registered for all phases, so the filter cannot be what hides the capsule from the ray.
    scene.dynamics()->addCollisionObject(&eyeCapsule, Physics::ALL_PHASES, Physics::ALL_PHASES);
    Physics::Collider* wall = scene.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, -5));

    // The start lies inside the capsule: its straight part reaches 0.665 above and below the
    // centre, and 0.4 is within that. A ray from the eye therefore is not stopped by the player's
    // own capsule.
    auto result = scene.world->rayTest(glm::vec3(0, 0.4f, 0), glm::vec3(0, 0.4f, -100));
    ASSERT_TRUE(result.hasHit());
    EXPECT_EQ(result.m_collisionObject, wall->collisionObject);
    // The capsule and its shape are locals that are destroyed before the scene, so the world must
    // drop its pointer to them here.
    scene.dynamics()->removeCollisionObject(&eyeCapsule);
}

// The sweep filter 0x0040 is the bit of the first phase component. The nearer box, in phase (0, 1,
// 1), lacks it and is passed over; the farther one, in phase (1, 0, 0), has it.
TEST(PhysicsWorld, ConvexSweepSeesOnlyObjectsSharingTheFilter)
{
    PhysicsScene scene;
    scene.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, -3), glm::vec3(0, 1, 1));
    Physics::Collider* firstPhase = scene.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, -8), glm::vec3(1, 0, 0));
    btSphereShape probe(0.5f);

    auto result = scene.world->convexSweepTest(&probe, glm::vec3(0, 0, 5), glm::vec3(0, 0, -20), 0x0040);
    ASSERT_TRUE(result.hasHit());
    EXPECT_EQ(result.m_hitCollisionObject, firstPhase->collisionObject);
    // The hit point is on the box's front face, -8 + 1 = -7, not at the sphere's centre, which
    // stops half a unit earlier.
    EXPECT_NEAR(result.m_hitPointWorld.z(), -7.0f, 1e-3);

    // Filter 0 shares no bit with anything, so the same sweep finds nothing.
    result = scene.world->convexSweepTest(&probe, glm::vec3(0, 0, 5), glm::vec3(0, 0, -20), 0);
    EXPECT_FALSE(result.hasHit());
}

TEST(PhysicsWorld, ClearMarkedInertiaZeroesOnlyFlaggedBodiesAndKeepsTheirMass)
{
    PhysicsScene scene;
    scene.world->clearMarkedInertia();  // no bodies: nothing happens

    Physics::RigidBody* flagged = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 0, 0));
    Physics::RigidBody* plain = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(3, 0, 0));
    flagged->inertiaClearable = true;
    flagged->mass = 2.0f;
    // The mass field and the Bullet body are separate; the rebuild carries the 2 over and gives
    // the body a fresh inertia for the pass to clear.
    flagged->rebuildBody();
    btVector3 plainInertia = plain->body->getInvInertiaDiagLocal();

    scene.world->clearMarkedInertia();

    EXPECT_EQ(flagged->body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(flagged->body->getInvMass(), 0.5f);  // mass 2 kept, not replaced by its inverse
    EXPECT_EQ(plain->body->getInvInertiaDiagLocal(), plainInertia);
    EXPECT_NE(plainInertia, btVector3(0, 0, 0));

    // Without inertia a hit off the centre no longer turns the body.
    flagged->applyImpulse(glm::vec3(0, 0, 1), glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(flagged->body->getAngularVelocity(), btVector3(0, 0, 0));
    // The push itself still works: 1 * 0.5 = 0.5 along z.
    EXPECT_FLOAT_EQ(flagged->body->getLinearVelocity().z(), 0.5f);
}
