// Physics::Collider and Physics::GhostCollider: phases and filters, models,
// placement, waking and the penetrating bodies a ghost reports.
#include <algorithm>

#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace PhysicsTest;

// The x, y and z components give the bits 64, 128 and 256 after being cut to whole numbers: (0, 1,
// 1) gives 128 + 256 = 384, 0.9 counts as 0 and 1.5 as 1. Values that fit no integer, such as 1e30
// and NaN, must give no bit.
TEST(PhysicsCollider, FilterComesFromTheTruncatedPhase)
{
    struct Case { glm::vec3 phase; uint16_t filter; };
    const Case cases[] = {
        {{1, 1, 1}, 0x01C0}, {{1, 0, 0}, 64}, {{0, 1, 1}, 384}, {{0.9f, 0, 0}, 0},
        {{0, 0, 0}, 0}, {{0, 0, 1.5f}, 256}, {{0, 0, 1e30f}, 0}, {{NAN, 1, 0}, 128},
    };
    PhysicsScene scene;
    Physics::Collider collider(scene.box(glm::vec3(1.0f)), scene.world.get());
    EXPECT_EQ(collider.collisionFilter, Physics::ALL_PHASES);  // fresh collider
    EXPECT_EQ(collider.phase, glm::vec3(1.0f));
    EXPECT_FALSE(collider.shiftable);
    EXPECT_EQ(collider.collisionObject->getUserPointer(), &collider);
    for (const Case& c : cases) {
        collider.setPhase(c.phase.x, c.phase.y, c.phase.z);
        EXPECT_EQ(collider.collisionFilter, c.filter) << c.phase.x << " " << c.phase.y << " " << c.phase.z;
    }
}

// The body has only the x phase, bit 64. A floor with phase (0, 1, 0) shares no bit with it and
// lets it through, while (1, 1, 0) shares one and holds it.
TEST(PhysicsCollider, BodiesCollideOnlyWhenPhasesShareAComponentAfterReinsert)
{
    struct Case { glm::vec3 floorPhase; bool rests; };
    const Case cases[] = {{{0, 1, 0}, false}, {{1, 1, 0}, true}, {{1, 0, 0}, true}};
    for (const Case& c : cases) {
        PhysicsScene scene;
        Physics::Collider* floor = scene.staticBox(glm::vec3(5, 0.5f, 5), glm::vec3(0, -0.5f, 0));
        Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0));
        floor->setPhase(c.floorPhase.x, c.floorPhase.y, c.floorPhase.z);
        // Bullet keeps group and mask in the broadphase proxy made when an object is added, so the
        // floor is put back in for its new filter to count.
        floor->reinsert();
        scene.run(1.0f / 60.0f, 90);
        float y = body->body->getWorldTransform().getOrigin().y();
        if (c.rests)
            EXPECT_NEAR(y, 0.5f, 0.05f) << "floor phase " << c.floorPhase.y;
        else
            EXPECT_LT(y, -2.0f) << "floor phase " << c.floorPhase.y;
    }
}

TEST(PhysicsCollider, ScalingLeavesTheMatricesUnchanged)
{
    PhysicsScene scene;
    Physics::Collider collider(scene.box(glm::vec3(1.0f)), scene.world.get());
    collider.setPosition(1, 2, 3);
    glm::mat4 before = collider.getWorldMatrix();
    collider.setScale(2, 2, 2);
    // The last argument is tried with 0, 1 and 2, and none may change the matrix or the three
    // scale fields.
    collider.scale(3, 3, 3, 0);
    collider.scale(3, 3, 3, 1);
    collider.scale(3, 3, 3, 2);
    collider.resetScale();
    EXPECT_EQ(collider.getWorldMatrix(), before);
    EXPECT_EQ(collider.objectScale, glm::vec3(1.0f));
    EXPECT_EQ(collider.parentScale, glm::vec3(1.0f));
    EXPECT_EQ(collider.worldScale, glm::vec3(1.0f));
}

TEST(PhysicsCollider, SyncToPhysicsPlacesTheObjectAtTheNodesWorldMatrix)
{
    PhysicsScene scene;
    Transform parent;
    parent.setPosition(0, 5, 0);
    Physics::Collider* collider = scene.staticBox(glm::vec3(1.0f), glm::vec3(1, 0, 0));
    // staticBox synced the object before it had a parent, so syncToPhysics must run again below to
    // bring in the parent's height of 5 and the new rotation.
    parent.addChild(collider, false);
    collider->setRotation(90.0f, glm::vec3(0, 1, 0));
    collider->syncToPhysics();
    const btTransform& t = collider->collisionObject->getWorldTransform();
    EXPECT_NEAR(t.getOrigin().x(), 1.0f, 1e-6);
    EXPECT_NEAR(t.getOrigin().y(), 5.0f, 1e-6);
    EXPECT_NEAR(t.getBasis().getColumn(0).z(), -1.0f, 1e-6);  // x axis turned to -z
    // parent is destroyed before scene, which owns the collider, so the link between them is cut
    // first.
    parent.removeChild(collider, false);
}

TEST(PhysicsCollider, AttachedModelsFollowTheColliderAndCarryItsPhase)
{
    PhysicsScene scene;
    Physics::Collider collider(scene.box(glm::vec3(1.0f)), scene.world.get());
    collider.setPhase(0, 1, 0);
    // A model is a node with the phase it is tinted with.
    struct TintedNode : Transform {
        glm::vec3 phase{1.0f};
    } model, other;
    // Attaching makes the model a child of the collider and writes the collider's current phase
    // through the given pointer. The repeated call adds a second entry for the same model.
    collider.attachModel(&model, &model.phase);
    collider.attachModel(&model, &model.phase);
    collider.attachModel(&other, &other.phase);
    EXPECT_EQ(model.getParent(), &collider);
    EXPECT_EQ(model.phase, glm::vec3(0, 1, 0));

    collider.setPhase(0, 0, 1);
    EXPECT_EQ(model.phase, glm::vec3(0, 0, 1));
    EXPECT_EQ(other.phase, glm::vec3(0, 0, 1));

    collider.detachModel(&model);  // attached twice: both entries go
    ASSERT_EQ(collider.models.size(), 1u);
    EXPECT_EQ(collider.models[0].node, &other);
    EXPECT_EQ(model.getParent(), nullptr);
    // Detaching sets the phase back to all ones, and later phase changes must no longer reach the
    // model.
    EXPECT_EQ(model.phase, glm::vec3(1.0f));
    collider.setPhase(1, 0, 0);
    EXPECT_EQ(model.phase, glm::vec3(1.0f));
    // other is destroyed before collider, so it is detached first to keep the collider from
    // holding a pointer to a dead node.
    collider.detachModel(&other);
}

// Bullet does not simulate sleeping bodies, so one resting on a floor that changes phase would
// hang in the air unless shiftPhase woke it.
TEST(PhysicsCollider, ShiftPhaseNeedsShiftableAndWakesBodiesRestingOnIt)
{
    PhysicsScene scene;
    Physics::Collider* floor = scene.staticBox(glm::vec3(5, 0.5f, 5), glm::vec3(0, -0.5f, 0));
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, 0.5f, 0), glm::vec3(1, 0, 0));
    scene.run(1.0f / 60.0f, 240);  // settles and falls asleep
    ASSERT_EQ(body->body->getActivationState(), ISLAND_SLEEPING);

    EXPECT_FALSE(floor->shiftPhase(0, 1, 0));
    EXPECT_EQ(floor->phase, glm::vec3(1.0f));
    EXPECT_EQ(floor->collisionObject->getBroadphaseHandle()->m_collisionFilterGroup, Physics::ALL_PHASES);

    floor->shiftable = true;
    EXPECT_TRUE(floor->shiftPhase(0, 1, 0));
    EXPECT_EQ(floor->collisionFilter, 128);
    EXPECT_EQ(floor->collisionObject->getBroadphaseHandle()->m_collisionFilterGroup, 128);
    EXPECT_EQ(body->body->getActivationState(), ACTIVE_TAG);
    scene.run(1.0f / 60.0f, 60);
    EXPECT_LT(body->body->getWorldTransform().getOrigin().y(), -1.0f);  // no longer held up
}

TEST(PhysicsCollider, SetKinematicFlagsTheObjectAndKeepsItAwake)
{
    PhysicsScene scene;
    Physics::Collider* collider = scene.staticBox(glm::vec3(1.0f), glm::vec3(0.0f));
    // A value other than 1 is set first, so the check below proves that setKinematic itself sets
    // the friction.
    collider->collisionObject->setFriction(0.3f);
    collider->setKinematic();
    EXPECT_TRUE(collider->collisionObject->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    EXPECT_EQ(collider->collisionObject->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_FLOAT_EQ(collider->collisionObject->getFriction(), 1.0f);
}

TEST(PhysicsCollider, DestroyingARegisteredColliderRemovesItFromTheWorld)
{
    PhysicsScene scene;
    scene.staticBox(glm::vec3(1.0f), glm::vec3(0.0f));
    scene.ghostBox(glm::vec3(1.0f), glm::vec3(3.0f));
    scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(6.0f));
    ASSERT_EQ(scene.dynamics()->getNumCollisionObjects(), 3);
    // Destroys the colliders while their shapes and the world still exist. The step afterwards
    // would run into freed objects if one had stayed registered.
    scene.colliders.clear();
    EXPECT_EQ(scene.dynamics()->getNumCollisionObjects(), 0);
    scene.run(SUB_STEP);
}

TEST(PhysicsGhostCollider, ReportsOnlyPenetratingDynamicBodiesWithOwners)
{
    PhysicsScene scene;
    Physics::GhostCollider* ghost = scene.ghostBox(glm::vec3(2.0f), glm::vec3(0, 0, 0));
    EXPECT_TRUE(ghost->ghostObject->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(static_cast<btCollisionObject*>(ghost->ghostObject), ghost->collisionObject);

    Physics::RigidBody* first = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0.5f, 0, 0));
    Physics::RigidBody* second = scene.rigidBody(scene.sphere(0.5f), glm::vec3(-1, 0, 0));
    scene.staticBox(glm::vec3(0.5f), glm::vec3(0, 1, 0));                    // static: never listed
    Physics::RigidBody* kinematic = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(0, -1, 1));
    // This body lies inside the ghost like the first two, but being kinematic it does not count as
    // dynamic and is left out.
    kinematic->setKinematic();
    scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(10, 0, 0));         // far away
    btBoxShape ownerless(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody capsuleLike(1.0f, nullptr, &ownerless);                         // no owner: never listed
    capsuleLike.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(0, 0, -1)));
    scene.dynamics()->addRigidBody(&capsuleLike, Physics::ALL_PHASES, Physics::ALL_PHASES);

    // Starts with an entry in it to show that overlappingColliders clears the list before filling
    // it.
    std::vector<Physics::Collider*> found{first};
    ghost->overlappingColliders(found);
    EXPECT_TRUE(found.empty()) << "no contacts before the first step";

    scene.run(SUB_STEP);
    ghost->overlappingColliders(found);
    std::sort(found.begin(), found.end());
    std::vector<Physics::Collider*> expected{first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // capsuleLike and its shape are locals destroyed before scene, so the body must leave the
    // world here.
    scene.dynamics()->removeRigidBody(&capsuleLike);
}

TEST(PhysicsGhostCollider, ABodyOnlyTouchingTheGhostIsNotReported)
{
    PhysicsScene scene;
    Physics::GhostCollider* ghost = scene.ghostBox(glm::vec3(1.0f), glm::vec3(0, 0, 0));
    // Resting 0.01 clear of the ghost's side: within the contact threshold, not inside.
    Physics::RigidBody* body = scene.rigidBody(scene.box(glm::vec3(0.5f)), glm::vec3(1.51f, 0, 0));
    // Adding the body gave it the world's gravity, so it is cleared afterwards to keep the gap at
    // 1.51 - 0.5 - 1 = 0.01.
    body->body->setGravity(btVector3(0, 0, 0));
    scene.run(SUB_STEP);
    std::vector<Physics::Collider*> found;
    ghost->overlappingColliders(found);
    EXPECT_TRUE(found.empty());

    // The near side is now at 1.4 - 0.5 = 0.9, which is 0.1 inside the ghost.
    body->body->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(1.4f, 0, 0)));
    scene.run(SUB_STEP);
    ghost->overlappingColliders(found);
    EXPECT_EQ(found, std::vector<Physics::Collider*>{body});
}
