// Physics::World: the simulated world of one level.
//
// Owns the five Bullet objects of a discrete dynamics world and the ghost pair
// callback, sets gravity and the solver iterations, and offers the closest-hit
// ray and convex sweep queries and the inertia-clearing pass. Colliders, ghosts,
// rigid bodies and the character controller register themselves with the
// dynamics world directly; every one of them leaves it before this world goes.
#pragma once

#include <cstdint>

#include <btBulletDynamicsCommon.h>
#include <glm/vec3.hpp>

class btGhostPairCallback;

namespace Physics {

class RigidBody;

// Told when a rigid body's Bullet body is replaced (a rebuild or a level
// reset), so that whoever holds a constraint on the old body can let go of it
// before it is freed and take hold of the new one afterwards.
class BodyRebuildListener {
public:
    virtual ~BodyRebuildListener() = default;
    // The body's btRigidBody is about to be removed from the world and freed.
    virtual void bodyWillRebuild(RigidBody& body) = 0;
    // The body has a new btRigidBody, registered in the world.
    virtual void bodyRebuilt(RigidBody& body) = 0;
};

// Collision filter of all three phase components: a fresh collider and the ray query.
constexpr uint16_t ALL_PHASES = 0x01C0;

class World {
public:
    World();
    virtual ~World();

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    btDiscreteDynamicsWorld* dynamicsWorld() const { return dynamicsWorld_; }

    // Closest hit from `from` to `to` among objects sharing a phase with ALL_PHASES.
    btCollisionWorld::ClosestRayResultCallback rayTest(const glm::vec3& from, const glm::vec3& to) const;

    // Closest hit of `shape` swept without rotation from `from` to `to`, with `filter`
    // as collision group and mask.
    btCollisionWorld::ClosestConvexResultCallback convexSweepTest(const btConvexShape* shape,
        const glm::vec3& from, const glm::vec3& to, uint16_t filter) const;

    // Zeroes the local inertia of every rigid body flagged inertia-clearable, keeping its mass.
    void clearMarkedInertia();

    // One listener (null for none); not owned.
    void setRebuildListener(BodyRebuildListener* listener) { rebuildListener = listener; }
    void notifyBodyWillRebuild(RigidBody& body) { if (rebuildListener) rebuildListener->bodyWillRebuild(body); }
    void notifyBodyRebuilt(RigidBody& body) { if (rebuildListener) rebuildListener->bodyRebuilt(body); }

private:
    btDiscreteDynamicsWorld* dynamicsWorld_;
    btDbvtBroadphase* broadphase;
    btDefaultCollisionConfiguration* collisionConfiguration;
    btCollisionDispatcher* dispatcher;
    btSequentialImpulseConstraintSolver* solver;
    btGhostPairCallback* ghostPairCallback;
    BodyRebuildListener* rebuildListener = nullptr;
};

}  // namespace Physics
