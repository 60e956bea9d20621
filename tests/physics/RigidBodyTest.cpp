// Physics::RigidBody: construction defaults, simulation and the two sync
// directions, mass changes and rebuilds, impulses.
#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace PhysicsTest;

// Boxes are put into a fresh PhysicsScene, stepped or changed through the wrapper, and then
// compared with the Bullet body behind it. The wrapper's own fields (mass, friction, position) are
// checked apart from the Bullet values, because several calls change only one of the two sides. A
// pose reaches Bullet through syncToPhysics and comes back through syncFromPhysics. A rebuild
// swaps the Bullet object, so body->body has to be read again after it.
TEST(PhysicsRigidBody, DefaultBodyIsDynamicWithMassFiveFrictionOneAndDamping)
{
    PhysicsScene scene;
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(body->mass, 5.0f);
    EXPECT_FLOAT_EQ(body->friction, 1.0f);
    // Bullet stores the inverse: 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(body->body->getInvMass(), 0.2f);
    EXPECT_FLOAT_EQ(body->body->getFriction(), 1.0f);
    EXPECT_FLOAT_EQ(body->body->getLinearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(body->body->getAngularDamping(), 0.5f);
    EXPECT_FALSE(body->body->isStaticOrKinematicObject());
    // The user pointer is a void*, so it must be written and read back as the same type. The cast
    // to Collider pins that type down for code that goes from a hit object to its owner.
    EXPECT_EQ(body->body->getUserPointer(), static_cast<Physics::Collider*>(body));
    EXPECT_EQ(static_cast<btCollisionObject*>(body->body), body->collisionObject);
    // A solid box has m / 12 * (h² + d²) about an axis; with sides of 1 that is 5 / 12 * (1 + 1),
    // about 0.833.
    EXPECT_FLOAT_EQ(body->localInertia.x, 5.0f / 12.0f * 2.0f);  // box of side 1, mass 5
    EXPECT_FALSE(body->pickable);
    EXPECT_FALSE(body->inertiaClearable);
}

TEST(PhysicsRigidBody, FallsOntoAStaticBoxAndItsNodeFollowsThroughSyncFromPhysics)
{
    PhysicsScene scene;
    // Centre at -0.5 and half height 0.5 put the top of the floor at y = 0.
    scene.staticBox(glm::vec3(5, 0.5f, 5), glm::vec3(0, -0.5f, 0));
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 3, 0));
    Transform child;
    child.setPosition(0, 1, 0);
    body->addChild(&child, false);
    child.getWorldMatrix();  // cached before the fall, as after a rendered frame

    // Two seconds: the free fall of 2.5 units takes about 0.7 s, and the rest lets the box settle.
    scene.run(1.0f / 60.0f, 120);
    body->syncFromPhysics();

    glm::mat4 world = body->getWorldMatrix();
    // Half the box's height above the floor top at 0.
    EXPECT_NEAR(world[3].y, 0.5f, 0.02f);
    // The simulated pose is held as the world matrix only. A dirty node would recompute it from
    // the local position and jump back to y = 3.
    EXPECT_FALSE(body->isDirty());
    EXPECT_EQ(body->position, glm::vec3(0, 3, 0));  // the local placement is not touched
    EXPECT_NEAR(child.getWorldMatrix()[3].y, world[3].y + 1.0f, 1e-5);
    // The child is a local declared after the scene and so is destroyed first; the body must let
    // go of it before that.
    body->removeChild(&child, false);
}

TEST(PhysicsRigidBody, SyncFromPhysicsOnAMasslessBodyLeavesTheNodeAlone)
{
    PhysicsScene scene;
    // Built by hand because the mass has to be 0 before createBody runs.
    auto* body = scene.keep(new Physics::RigidBody(scene.box(glm::vec3(0.5f)), scene.world.get()));
    body->mass = 0.0f;
    body->setPosition(0, 2, 0);
    body->createBody();
    scene.dynamics()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
    EXPECT_TRUE(body->body->isStaticObject());
    // A pose unlike either placement, so that copying it into the node by mistake would show.
    body->body->getMotionState()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(7, 7, 7)));
    body->setPosition(0, 4, 0);  // dirty: the next read recomputes from the placement
    body->syncFromPhysics();
    EXPECT_TRUE(body->isDirty());
    EXPECT_EQ(glm::vec3(body->getWorldMatrix()[3]), glm::vec3(0, 4, 0));
}

// setMass changes the Bullet body and leaves the mass field at 5. The rebuild works from the
// field, which is how the body becomes dynamic again.
TEST(PhysicsRigidBody, SetMassZeroMakesItStaticAndRebuildRestoresTheMass)
{
    PhysicsScene scene;
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 2, 0));
    body->setMass(0.0f);
    EXPECT_TRUE(body->body->isStaticObject());
    EXPECT_FLOAT_EQ(body->mass, 5.0f);
    scene.run(1.0f / 60.0f, 30);
    // Half a second of gravity has not moved it, so it really is static in the simulation and not
    // just flagged so.
    EXPECT_FLOAT_EQ(body->body->getWorldTransform().getOrigin().y(), 2.0f);

    btRigidBody* old = body->body;
    body->rebuildBody();
    EXPECT_NE(body->body, nullptr);
    EXPECT_FALSE(body->body->isStaticOrKinematicObject());
    EXPECT_FLOAT_EQ(body->body->getInvMass(), 0.2f);
    // The rebuild also computes the inertia anew, so the body can turn again.
    EXPECT_NE(body->body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));
    EXPECT_EQ(body->body->getUserPointer(), static_cast<Physics::Collider*>(body));
    EXPECT_EQ(body->collisionObject, static_cast<btCollisionObject*>(body->body));
    // findLinearSearch returns the array's size when nothing matches, so an index below the count
    // means the new body is registered.
    EXPECT_TRUE(scene.dynamics()->getCollisionObjectArray().findLinearSearch(body->body) < scene.dynamics()->getNumCollisionObjects());
    // One object, not two: the replaced body has left the world.
    EXPECT_EQ(scene.dynamics()->getNumCollisionObjects(), 1);
    (void)old;
    scene.run(1.0f / 60.0f, 30);
    // Half a second of free fall is about 1.2 units before damping, enough to get from 2 to well
    // below 1.5.
    EXPECT_LT(body->body->getWorldTransform().getOrigin().y(), 1.5f);
}

TEST(PhysicsRigidBody, SetMassKeepsItDynamicWithoutRotation)
{
    PhysicsScene scene;
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 2, 0));
    body->setMass(2.0f);
    EXPECT_FLOAT_EQ(body->body->getInvMass(), 0.5f);
    // A zero inverse inertia means no torque can turn the body, although its inverse mass is 1 /
    // 2.
    EXPECT_EQ(body->body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(body->mass, 5.0f);
}

TEST(PhysicsRigidBody, KinematicBodyFollowsItsNodeWhileADynamicBodyKeepsItsSimulatedPose)
{
    PhysicsScene scene;
    Physics::RigidBody* kinematic = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 0, 0));
    kinematic->setKinematic();
    Physics::RigidBody* dynamic = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(5, 0, 0));
    // Without gravity a change of y could come only from the node. It is set once the body is in
    // the world, because Bullet's addRigidBody gives a body the world's gravity.
    dynamic->body->setGravity(btVector3(0, 0, 0));

    kinematic->setPosition(0, 3, 0);
    kinematic->syncToPhysics();
    dynamic->setPosition(5, 3, 0);
    dynamic->syncToPhysics();
    scene.run(SUB_STEP);

    EXPECT_NEAR(kinematic->body->getWorldTransform().getOrigin().y(), 3.0f, 1e-5);
    // The node was moved to y = 3, but for a dynamic body the simulation owns the pose and
    // syncToPhysics must not overwrite it.
    EXPECT_NEAR(dynamic->body->getWorldTransform().getOrigin().y(), 0.0f, 1e-5);
    EXPECT_TRUE(kinematic->body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    // Keeps Bullet from putting the body to sleep while its node stands still.
    EXPECT_EQ(kinematic->body->getActivationState(), DISABLE_DEACTIVATION);
}

TEST(PhysicsRigidBody, ImpulsesChangeVelocitiesByTheInverseMass)
{
    PhysicsScene scene;
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0.0f));
    body->applyImpulse(glm::vec3(10, 0, 0), glm::vec3(0.0f));
    // Impulse times inverse mass: 10 * 0.2 = 2. Acting at the centre, it gives no spin.
    EXPECT_FLOAT_EQ(body->body->getLinearVelocity().x(), 2.0f);
    EXPECT_EQ(body->body->getAngularVelocity(), btVector3(0, 0, 0));

    // The second argument is the offset from the centre. The torque impulse is (0.5, 0, 0) x (0,
    // 0, 5) = (0, -2.5, 0), hence the spin about y, while z gains 5 * 0.2 = 1.
    body->applyImpulse(glm::vec3(0, 0, 5), glm::vec3(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(body->body->getLinearVelocity().z(), 1.0f);
    EXPECT_NE(body->body->getAngularVelocity().y(), 0.0f);

    body->applyCentralImpulse(glm::vec3(0, 5, 0));
    EXPECT_FLOAT_EQ(body->body->getLinearVelocity().y(), 1.0f);

    body->setMass(0.0f);  // static: impulses do nothing
    // Compared with the velocity after setMass, so the test does not depend on whether setMass
    // itself clears it.
    btVector3 before = body->body->getLinearVelocity();
    body->applyImpulse(glm::vec3(100, 0, 0), glm::vec3(1, 0, 0));
    EXPECT_EQ(body->body->getLinearVelocity(), before);
}

TEST(PhysicsRigidBody, SetFrictionStoresAndAppliesIt)
{
    PhysicsScene scene;
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0.0f));
    body->setFriction(0.25f);
    EXPECT_FLOAT_EQ(body->friction, 0.25f);
    EXPECT_FLOAT_EQ(body->body->getFriction(), 0.25f);
    // The new Bullet body must take its friction from the stored field, not from the default of 1.
    body->rebuildBody();
    EXPECT_FLOAT_EQ(body->body->getFriction(), 0.25f);
}

TEST(PhysicsRigidBody, ShotIntoAnotherPhaseItFallsThroughAFloorOfItsOldPhase)
{
    struct Case { glm::vec3 shiftedTo; bool fallsThrough; };
    // The floor is in phase (1, 0, 0). A body moved to (0, 1, 0) shares no component with it and
    // falls; one moved to (1, 1, 0) still shares the first and stays.
    for (const Case& c : {Case{{0, 1, 0}, true}, Case{{1, 1, 0}, false}}) {
        PhysicsScene scene;
        scene.staticBox(glm::vec3(5, 0.5f, 5), glm::vec3(0, -0.5f, 0), glm::vec3(1, 0, 0));
        Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 0.5f, 0), glm::vec3(1, 0, 0));
        body->shiftable = true;
        scene.run(1.0f / 60.0f, 60);  // resting on the floor, asleep or nearly
        ASSERT_NEAR(origin(body->body).y, 0.5f, 0.02f);
        // The body has a standing contact with the floor and may be asleep, so a new filter alone
        // would not do: the shift also has to end that contact and wake the body.
        EXPECT_TRUE(body->shiftPhase(c.shiftedTo.x, c.shiftedTo.y, c.shiftedTo.z));
        scene.run(1.0f / 60.0f, 60);
        // The floor reaches from -1 to 0, so an origin below -1 has passed right through it.
        EXPECT_EQ(origin(body->body).y < -1.0f, c.fallsThrough) << c.shiftedTo.y;
    }
}
