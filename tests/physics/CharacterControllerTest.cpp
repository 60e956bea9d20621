// Physics::KinematicCharacterController with the player's capsule (radius 0.25,
// height 1.33) and step height 0.125, stepped one 1/240 s sub-step at a time
// through the dynamics world, as the level game does.
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "physics/KinematicCharacterController.h"

using namespace PhysicsTest;

namespace {

// Height of the capsule's centre above its lowest point.
constexpr float HALF_HEIGHT = 0.25f + 1.33f / 2.0f;

// Adds the capsule, its ghost object and the controller to the base scene's world. A test calls
// enter once to register them, then steps to advance, and reads the result through feet and the
// controller. The controller takes the addresses of ghost and capsule, so both are declared before
// it.
struct CharacterScene : PhysicsScene {
    btCapsuleShape capsule{0.25f, 1.33f};
    btPairCachingGhostObject ghost;
    Physics::KinematicCharacterController controller{&ghost, &capsule, 0.125f};

    // A floor whose top is at y = 0, spanning x and z from -20 to 20.
    CharacterScene() { staticBox(glm::vec3(20, 0.5f, 20), glm::vec3(0, -0.5f, 0)); }

    // Puts the capsule with its lowest point at `feet` and registers it (with the
    // filter of `phase`) and the controller.
    void enter(glm::vec3 feet, glm::vec3 phase = glm::vec3(1.0f))
    {
        ghost.setCollisionShape(&capsule);
        ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        ghost.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(feet.x, feet.y + HALF_HEIGHT, feet.z)));
        // The same bits serve as group and mask, so Bullet pairs the capsule only with objects
        // that share at least one phase bit with it.
        uint16_t filter = Physics::Collider::filterOf(phase);
        dynamics()->addCollisionObject(&ghost, filter, filter);
        dynamics()->addAction(&controller);
    }

    // Runs before the members and the base scene's world are destroyed, so the world lets go of
    // both pointers while they are still valid.
    ~CharacterScene()
    {
        dynamics()->removeAction(&controller);
        dynamics()->removeCollisionObject(&ghost);
    }

    void steps(int count) { run(SUB_STEP, count); }

    glm::vec3 feet() const { return origin(&ghost) - glm::vec3(0, HALF_HEIGHT, 0); }
};

}  // namespace

// Gravity of 29.4 adds 0.1225 to the falling speed per sub-step. After 448 sub-steps that is
// 54.88, just short of the cap of 55; one more would give 55.0025, which is cut to 55. The whole
// fall is about 80 units, so the floor stays out of reach.
TEST(PhysicsCharacterController, FreeFallReachesTerminalSpeedAfterAbout187Seconds)
{
    CharacterScene scene;
    scene.enter(glm::vec3(0, 1000, 0));
    scene.steps(448);  // 1.8667 s
    EXPECT_GT(scene.controller.getVerticalVelocity(), -55.0f);
    EXPECT_LT(scene.controller.getVerticalVelocity(), -54.8f);
    EXPECT_FALSE(scene.controller.canJump());
    scene.steps(1);  // 1.8708 s
    EXPECT_FLOAT_EQ(scene.controller.getVerticalVelocity(), -55.0f);

    // Moves well past the moment of capping, so the distance measured next is all at full speed:
    // 24 * 55 / 240 = 5.5.
    scene.steps(100);
    float before = scene.feet().y;
    scene.steps(24);
    EXPECT_FLOAT_EQ(scene.controller.getVerticalVelocity(), -55.0f);
    EXPECT_NEAR(before - scene.feet().y, 5.5f, 1e-3);  // 0.1 s at constant speed
}

TEST(PhysicsCharacterController, StandingCharacterCanJumpAndRisesUntilGravityTurnsIt)
{
    CharacterScene scene;
    scene.enter(glm::vec3(0, 0.05f, 0));
    scene.steps(30);
    ASSERT_TRUE(scene.controller.onGround());
    EXPECT_TRUE(scene.controller.canJump());
    float ground = scene.feet().y;
    EXPECT_NEAR(ground, 0.0f, 0.05f);

    scene.controller.jump();
    EXPECT_TRUE(scene.controller.getWasJumping());
    float highest = ground;
    int risingSteps = 0;
    // The i == 0 test forces the first sub-step whatever onGround returns right after jump. The
    // flight takes about 0.68 s, or 163 sub-steps, so the limit of 240 is reached only if the
    // character fails to land.
    for (int i = 0; i < 240 && (i == 0 || !scene.controller.onGround()); ++i) {
        scene.steps(1);
        if (scene.controller.getVerticalVelocity() > 0) {
            ++risingSteps;
            EXPECT_FALSE(scene.controller.canJump());
        }
        highest = std::max(highest, scene.feet().y);
    }
    EXPECT_NEAR(highest - ground, 100.0f / (2 * 29.4f), 0.1f);  // v^2 / 2g
    EXPECT_NEAR(risingSteps, 10.0f / 29.4f * 240.0f, 2.0f);
    EXPECT_TRUE(scene.controller.onGround());
    EXPECT_FALSE(scene.controller.getWasJumping());
    EXPECT_NEAR(scene.feet().y, ground, 0.05f);
}

// The standing capsule's top is at 1.83 and the ceiling's underside at 2.33. A jump crosses that
// gap in about 14 sub-steps, against 82 for a free rise, so the velocity must be dropped on
// contact and not worn down by gravity.
TEST(PhysicsCharacterController, CeilingEndsAJumpAtOnce)
{
    CharacterScene scene;
    // Ceiling 0.5 above the standing capsule's top.
    scene.staticBox(glm::vec3(5, 0.5f, 5), glm::vec3(0, 2 * HALF_HEIGHT + 0.5f + 0.5f, 0));
    scene.enter(glm::vec3(0, 0.05f, 0));
    scene.steps(30);
    ASSERT_TRUE(scene.controller.onGround());
    float ground = scene.feet().y;

    scene.controller.jump();
    float highest = ground;
    int step = 0;
    while (scene.controller.getVerticalVelocity() > 0 || step == 0) {
        scene.steps(1);
        highest = std::max(highest, scene.feet().y);
        ASSERT_LT(++step, 60);
    }
    // Stopped by the ceiling well before the free apex (1.7), with speed left over.
    EXPECT_EQ(scene.controller.getVerticalVelocity(), 0.0f);
    EXPECT_EQ(scene.controller.getVerticalOffset(), 0.0f);
    EXPECT_LT(step, 20);
    EXPECT_LE(highest - ground, 0.5f + 0.02f);
    EXPECT_GT(scene.feet().y - ground, 0.2f);

    scene.steps(120);  // falls back and lands
    EXPECT_TRUE(scene.controller.onGround());
    EXPECT_NEAR(scene.feet().y, ground, 0.05f);
}

TEST(PhysicsCharacterController, ClimbsAStepBelowTheStepHeightButNotAWall)
{
    struct Case { float height; bool climbs; };
    const Case cases[] = {{0.1f, true}, {0.3f, false}};
    for (const Case& c : cases) {
        CharacterScene scene;
        scene.staticBox(glm::vec3(1, c.height / 2, 5), glm::vec3(2, c.height / 2, 0));  // from x = 1 to 3
        scene.enter(glm::vec3(0, 0.05f, 0));
        scene.steps(30);
        // The walk direction is a displacement per sub-step, not a speed. Unhindered, 120 * 0.02
        // takes the character to x = 2.4, which is still on top of the box.
        scene.controller.setWalkDirection(btVector3(0.02f, 0, 0));
        scene.steps(120);  // 2.4 units
        glm::vec3 feet = scene.feet();
        if (c.climbs) {
            EXPECT_GT(feet.x, 2.0f) << c.height;
            EXPECT_NEAR(feet.y, c.height, 0.05f) << c.height;
        } else {
            // Stopped at the wall (sweeps may end up to the allowed CCD penetration of 0.04 inside).
            EXPECT_LT(feet.x, 0.8f) << c.height;
            // The radius puts contact at 1 - 0.25 = 0.75. This lower bound shows that the capsule
            // reached the wall instead of stopping short.
            EXPECT_GT(feet.x, 0.74f) << c.height;
            EXPECT_NEAR(feet.y, 0.0f, 0.05f) << c.height;
        }
        EXPECT_TRUE(scene.controller.onGround()) << c.height;
    }
}

// Steady pushing could gain a little height or depth per frame and end on top of the box, so both
// are checked after each frame and not just at the end.
TEST(PhysicsCharacterController, PushingIntoAWallAboveTheStepHeightNeverClimbsIt)
{
    // The player's walking speed (4.7 units per second) straight into a 0.3 wall
    // and at angles to it, held for 3 s of 1/60 s frames.
    const float walk = 0.019583333f;
    const float degrees[] = {0.0f, 30.0f, 60.0f};
    for (float angle : degrees) {
        CharacterScene scene;
        scene.staticBox(glm::vec3(1, 0.15f, 15), glm::vec3(2, 0.15f, 0));  // from x = 1 to 3, long enough to slide along
        scene.enter(glm::vec3(0, 0.05f, 0));
        scene.steps(30);
        float radians = glm::radians(angle);
        scene.controller.setWalkDirection(btVector3(std::cos(radians), 0, std::sin(radians)) * walk);
        for (int frame = 0; frame < 180; ++frame) {
            scene.run(1.0f / 60.0f);
            glm::vec3 feet = scene.feet();
            ASSERT_NEAR(feet.y, 0.0f, 0.05f) << angle << " degrees, frame " << frame;
            // Contact, within the allowed CCD penetration of 0.04 and the little more
            // the rounded bottom reaches over the edge at step height: no creeping in.
            ASSERT_LT(feet.x, 0.75f + 0.04f + 0.01f) << angle << " degrees, frame " << frame;
        }
        EXPECT_TRUE(scene.controller.onGround()) << angle;
        if (angle > 0) {
            // Sliding must keep 90 percent of the motion along the wall: at 30 degrees, 3 * 4.7 *
            // 0.5 * 0.9 = 6.3. The full 12.2 at 60 degrees still fits the wall's half length of
            // 15.
            EXPECT_GT(scene.feet().z, 3 * 4.7f * std::sin(glm::radians(angle)) * 0.9f) << angle;  // slid along it
        }
    }
}

// The wall is 4 high, so stepping up plays no part. From x = 0.5 the capsule meets it after about
// 25 of the 240 sub-steps, and the rest of the run tests motion in contact.
TEST(PhysicsCharacterController, SlidesAlongAWallAtAnAngleAndStopsStraightIntoIt)
{
    struct Case { btVector3 walk; bool slides; };
    const Case cases[] = {{btVector3(0.01f, 0, 0.01f), true}, {btVector3(0.01f, 0, 0), false}};
    for (const Case& c : cases) {
        CharacterScene scene;
        scene.staticBox(glm::vec3(0.5f, 2, 10), glm::vec3(1.5f, 2, 0));  // wall face at x = 1
        scene.enter(glm::vec3(0.5f, 0.05f, 0));
        scene.steps(30);
        scene.controller.setWalkDirection(c.walk);
        float furthestX = scene.feet().x;
        for (int i = 0; i < 240; ++i) {
            scene.steps(1);
            float x = scene.feet().x;
            EXPECT_LE(x, 0.75f + 0.04f + 1e-3f);  // contact, within the allowed CCD penetration
            if (!c.slides) {
                // Head-on, x may not fall below its highest value so far, which rules out being
                // pushed back and walking in again.
                EXPECT_GE(x, furthestX - 1e-4f) << "moved back at step " << i;
            }
            furthestX = std::max(furthestX, x);
        }
        if (c.slides)
            EXPECT_GT(scene.feet().z, 1.5f);
        else
            EXPECT_NEAR(scene.feet().z, 0.0f, 1e-3);
    }
}

TEST(PhysicsCharacterController, StandsAndWalksOnlyOnSlopesUpTo45Degrees)
{
    struct Case { float degrees; bool walkable; };
    const Case cases[] = {{30.0f, true}, {50.0f, false}};
    for (const Case& c : cases) {
        CharacterScene scene;
        // A ramp rising along +x whose upper surface passes through (0, 5, 0), well above the floor.
        float radians = glm::radians(c.degrees);
        // The up vector turned by the ramp's angle. Shifting the box's centre back along it by the
        // half thickness of 0.5 puts the upper surface, not the centre, through (0, 5, 0).
        glm::vec3 normal(-std::sin(radians), std::cos(radians), 0);
        scene.staticBox(glm::vec3(10, 0.5f, 3), glm::vec3(0, 5, 0) - normal * 0.5f, glm::vec3(1.0f), c.degrees,
            glm::vec3(0, 0, 1));
        scene.enter(glm::vec3(0, 5.05f, 0));
        scene.steps(30);
        if (c.walkable) {
            ASSERT_TRUE(scene.controller.onGround()) << c.degrees;
            glm::vec3 start = scene.feet();
            // On level ground 120 sub-steps would cover 1.2 in x. The height gained must match x *
            // tan(30), about 0.58 per unit of x.
            scene.controller.setWalkDirection(btVector3(0.01f, 0, 0));
            int airborne = 0;
            for (int i = 0; i < 120; ++i) {
                scene.steps(1);
                airborne += scene.controller.onGround() ? 0 : 1;
            }
            glm::vec3 end = scene.feet();
            EXPECT_GT(end.x - start.x, 0.8f);
            EXPECT_NEAR(end.y - start.y, (end.x - start.x) * std::tan(radians), 0.1f);
            EXPECT_EQ(airborne, 0);
        } else {
            // The down-sweep ignores the steep surface: the character never stands on it.
            EXPECT_FALSE(scene.controller.onGround()) << c.degrees;
            float y = scene.feet().y;
            scene.steps(30);
            EXPECT_FALSE(scene.controller.onGround()) << c.degrees;
            EXPECT_LT(scene.feet().y, y);
        }
    }
}

// Calls resolvePenetration directly without a simulation step, so gravity and walking do not
// affect the measured rise. A depth of 0.1 is left alone, while 0.3 is corrected by 0.3 / 5 =
// 0.06, straight up.
TEST(PhysicsCharacterController, ResolvesOnlyDeepPenetrationByAFifthPerPass)
{
    struct Case { float depth; bool corrected; float rise; };
    const Case cases[] = {{0.1f, false, 0.0f}, {0.3f, true, 0.06f}};
    for (const Case& c : cases) {
        CharacterScene scene;
        scene.enter(glm::vec3(0, -c.depth, 0));
        float before = scene.feet().y;
        EXPECT_EQ(scene.controller.resolvePenetration(scene.dynamics()), c.corrected) << c.depth;
        EXPECT_NEAR(scene.feet().y - before, c.rise, 2e-3) << c.depth;
        EXPECT_NEAR(scene.feet().x, 0.0f, 1e-5);
    }
}

TEST(PhysicsCharacterController, SeparatedContactsDoNotPullTheCharacterIn)
{
    // A large shape with a loose bounding box (an octahedron turned 45 degrees)
    // gets contact points more than 0.2 away from the floor it hovers over.
    PhysicsScene scene;
    scene.staticBox(glm::vec3(20, 0.5f, 20), glm::vec3(0, -0.5f, 0));
    btConvexHullShape octahedron;
    // The size matters: Bullet scales the distance at which it keeps contacts with the shape's
    // extent, so a small shape would get none across this gap.
    const float r = 12.0f;
    for (btVector3 point : {btVector3(r, 0, 0), btVector3(-r, 0, 0), btVector3(0, r, 0), btVector3(0, -r, 0),
             btVector3(0, 0, r), btVector3(0, 0, -r)})
        octahedron.addPoint(point);
    btPairCachingGhostObject ghost;
    ghost.setCollisionShape(&octahedron);
    ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    // After the turn an edge points down, r * sqrt(0.5) = 8.49 below the centre, so the added 0.3
    // is the real gap to the floor. The bounding box reaches further down and overlaps the
    // floor's, which creates the pair.
    ghost.setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), SIMD_PI / 4),
        btVector3(0, r * std::sqrt(0.5f) + 0.3f, 0)));
    scene.dynamics()->addCollisionObject(&ghost, Physics::ALL_PHASES, Physics::ALL_PHASES);
    Physics::KinematicCharacterController controller(&ghost, &octahedron, 0.125f);
    btVector3 before = ghost.getWorldTransform().getOrigin();

    EXPECT_FALSE(controller.resolvePenetration(scene.dynamics()));
    EXPECT_EQ(ghost.getWorldTransform().getOrigin(), before);

    // The contact really is there, separated by more than 0.2.
    btManifoldArray manifolds;
    // No simulation step has run, so the pair's algorithm and contacts come from the
    // resolvePenetration call above. Without these checks the test would also pass if there were
    // no contact at all.
    btBroadphasePairArray& pairs = ghost.getOverlappingPairCache()->getOverlappingPairArray();
    ASSERT_EQ(pairs.size(), 1);
    ASSERT_NE(pairs[0].m_algorithm, nullptr);
    pairs[0].m_algorithm->getAllContactManifolds(manifolds);
    ASSERT_EQ(manifolds.size(), 1);
    ASSERT_GE(manifolds[0]->getNumContacts(), 1);
    EXPECT_GT(manifolds[0]->getContactPoint(0).getDistance(), 0.2f);
    // The ghost is declared after scene and destroyed before it, so the world must let go of it
    // here.
    scene.dynamics()->removeCollisionObject(&ghost);
}

TEST(PhysicsCharacterController, VelocityLastsItsTimeBudgetOf120SubSteps)
{
    CharacterScene scene;
    scene.enter(glm::vec3(0, 0.05f, 0));
    scene.steps(30);
    ASSERT_TRUE(scene.controller.onGround());
    glm::vec3 start = scene.feet();

    // 0.5 s is 120 sub-steps, which at 0.01 each add up to 1.2.
    scene.controller.setVelocityForTimeInterval(btVector3(2.4f, 0, 0), 0.5f);
    scene.steps(1);
    EXPECT_NEAR(scene.feet().x - start.x, 0.01f, 1e-5);  // v / 240 per sub-step
    scene.steps(119);
    EXPECT_NEAR(scene.feet().x - start.x, 1.2f, 1e-3);

    // Budget used up: playerStep returns at once, gravity included.
    glm::vec3 spent = scene.feet();
    scene.steps(60);
    EXPECT_EQ(scene.feet(), spent);

    // Even in the air nothing moves the character any more.
    btTransform lifted = scene.ghost.getWorldTransform();
    lifted.getOrigin() += btVector3(0, 3, 0);
    scene.ghost.setWorldTransform(lifted);
    // With gravity active, 60 sub-steps would drop it by about 0.9.
    scene.steps(60);
    EXPECT_NEAR(scene.feet().y, spent.y + 3.0f, 1e-5);
}

TEST(PhysicsCharacterController, ZeroWalkDirectionKeepsTheCharacterInPlace)
{
    CharacterScene scene;
    scene.enter(glm::vec3(1, 0.05f, 2));
    // Dividing a zero vector by its length would give NaN, so the normalized direction must come
    // out as zero instead.
    scene.controller.setWalkDirection(btVector3(0, 0, 0));
    EXPECT_EQ(scene.controller.getNormalizedDirection(), btVector3(0, 0, 0));
    scene.steps(120);
    EXPECT_NEAR(scene.feet().x, 1.0f, 1e-5);
    EXPECT_NEAR(scene.feet().z, 2.0f, 1e-5);
    EXPECT_TRUE(scene.controller.onGround());
    scene.controller.setWalkDirection(btVector3(0, 0, 3));
    EXPECT_EQ(scene.controller.getNormalizedDirection(), btVector3(0, 0, 1));
}

TEST(PhysicsCharacterController, ResetClearsTheMotionAndWarpMovesTheCapsule)
{
    CharacterScene scene;
    scene.enter(glm::vec3(0, 5, 0));
    scene.controller.setWalkDirection(btVector3(0.01f, 0, 0));
    scene.steps(30);
    ASSERT_LT(scene.controller.getVerticalVelocity(), 0.0f);
    ASSERT_GT(scene.ghost.getOverlappingPairCache()->getNumOverlappingPairs(), -1);

    scene.controller.reset(scene.dynamics());
    // The capsule is still more than 4 above the floor: onGround reflects the cleared vertical
    // motion here, not contact with a surface.
    EXPECT_TRUE(scene.controller.onGround());
    EXPECT_FALSE(scene.controller.getWasJumping());
    EXPECT_EQ(scene.ghost.getOverlappingPairCache()->getNumOverlappingPairs(), 0);

    // warp places the capsule's centre, not its feet, so y = 1 leaves the feet 0.085 above the
    // floor.
    scene.controller.warp(btVector3(3, 1, 4));
    EXPECT_EQ(scene.ghost.getWorldTransform().getOrigin(), btVector3(3, 1, 4));
    EXPECT_EQ(scene.ghost.getWorldTransform().getBasis(), btMatrix3x3::getIdentity());
    // The walk direction was cleared: it falls straight down onto the floor.
    scene.steps(120);
    EXPECT_NEAR(scene.feet().x, 3.0f, 1e-4);
    EXPECT_NEAR(scene.feet().y, 0.0f, 0.05f);
}

// The floor keeps all three phases, so the character stands on it in each case, and only the
// wall's phase and kind vary.
TEST(PhysicsCharacterController, WallsBlockOnlyWhenTheyShareItsPhaseAndRespondToContacts)
{
    struct Case { const char* name; glm::vec3 wallPhase; bool ghost; bool blocks; };
    const Case cases[] = {
        {"own phase", {1, 0, 0}, false, true},
        {"shared component", {1, 1, 0}, false, true},
        {"other phase", {0, 1, 0}, false, false},
        {"ghost of its own phase", {1, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterScene scene;
        glm::vec3 half(0.1f, 2, 5), centre(1.1f, 2, 0);  // face at x = 1
        if (c.ghost)
            scene.ghostBox(half, centre, c.wallPhase);
        else
            scene.staticBox(half, centre, c.wallPhase);
        scene.enter(glm::vec3(0, 0.05f, 0), glm::vec3(1, 0, 0));
        scene.steps(30);
        scene.controller.setWalkDirection(btVector3(0.02f, 0, 0));
        scene.steps(120);  // 2.4 units
        // An unblocked character ends near x = 2.4 and a blocked one near 0.75, so 0.8 separates
        // them.
        EXPECT_EQ(scene.feet().x < 0.8f, c.blocks);
        EXPECT_NEAR(scene.feet().y, 0.0f, 0.05f);
    }
}

TEST(PhysicsCharacterController, WalkingDownStairsBelowTheStepHeightKeepsItOnTheGround)
{
    // Ten steps of 0.1, each 0.3 deep, going down along +x from x = 1.
    CharacterScene scene;
    // Step i ends at x = 1 + 0.3 * i with its top at 1 - 0.1 * i, so the tenth ends at x = 4,
    // level with the floor.
    for (int i = 1; i <= 10; ++i)
        scene.staticBox(glm::vec3(0.15f, 0.5f, 5), glm::vec3(1.15f + 0.3f * (i - 1), 0.5f - 0.1f * i, 0));
    scene.staticBox(glm::vec3(1, 0.5f, 5), glm::vec3(0, 0.5f, 0));  // the landing at the top, y = 1
    scene.enter(glm::vec3(0, 1.05f, 0));
    scene.steps(30);
    scene.controller.setWalkDirection(btVector3(0.01f, 0, 0));
    int airborne = 0;
    for (int i = 0; i < 500 && scene.feet().x < 3.8f; ++i) {  // down the steps
        scene.steps(1);
        airborne += !scene.controller.onGround();
        float x = scene.feet().x;
        // At x = 1.45 this gives ceil(1.5) = 2, a top of 0.8. The tolerance of one step is needed
        // because the round bottom can still rest on the edge above after its centre has passed
        // it.
        float top = x < 1.0f ? 1.0f : 1.0f - 0.1f * std::ceil((x - 1.0f) / 0.3f);
        ASSERT_NEAR(scene.feet().y, top, 0.1f + 0.02f) << "at x " << x;
    }
    EXPECT_GT(scene.feet().x, 3.8f);
    EXPECT_LE(airborne, 10) << airborne;
}

TEST(PhysicsCharacterController, JumpInMidAirChangesNothing)
{
    CharacterScene scene;
    scene.enter(glm::vec3(0, 5, 0));
    scene.steps(10);
    // About -1.2 after 10 sub-steps. jump must neither change it nor set the jumping flag, and the
    // next sub-step must go on accelerating downwards.
    const float falling = scene.controller.getVerticalVelocity();
    ASSERT_LT(falling, 0.0f);
    scene.controller.jump();
    EXPECT_EQ(scene.controller.getVerticalVelocity(), falling);
    EXPECT_FALSE(scene.controller.getWasJumping());
    scene.steps(1);
    EXPECT_LT(scene.controller.getVerticalVelocity(), falling);
}
