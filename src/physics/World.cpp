// Physics::World: construction order, queries and the inertia-clearing pass.
#include "physics/World.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "physics/RigidBody.h"

namespace Physics {

namespace {

// Assembles a Bullet dynamics world, answers closest-hit queries against it and stops marked
// bodies from being turned by impulses. The constructor builds the parts before the world that
// points at them, and the destructor starts with the world. Queries return Bullet's result object
// by value; clearMarkedInertia finds owners through the user pointer set in RigidBody::buildBody.
btVector3 toBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace

World::World()
{
    btDefaultCollisionConstructionInfo info;  // Bullet's defaults: 4096-entry pools, EPA on
    collisionConfiguration = new btDefaultCollisionConfiguration(info);
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    broadphase = new btDbvtBroadphase();
    ghostPairCallback = new btGhostPairCallback();
    // Without this callback Bullet's pair-caching ghost objects are not told of overlaps and stay
    // empty.
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairCallback);
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld_ = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    dynamicsWorld_->setGravity(btVector3(0.0f, -9.80665f, 0.0f));
    dynamicsWorld_->getSolverInfo().m_numIterations = 20;
}

World::~World()
{
    // The world's destructor may still use the broadphase and dispatcher, and the dispatcher takes
    // its pools from the configuration, so users go before what they use.
    delete dynamicsWorld_;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete collisionConfiguration;
    delete ghostPairCallback;
}

btCollisionWorld::ClosestRayResultCallback World::rayTest(const glm::vec3& from, const glm::vec3& to) const
{
    btCollisionWorld::ClosestRayResultCallback result(toBullet(from), toBullet(to));
    // Bullet's filter test runs both ways: each side's group must share a bit with the other's
    // mask. An object filtered 0x0080 passes, as 0x0080 & 0x01C0 is not zero.
    result.m_collisionFilterGroup = ALL_PHASES;
    result.m_collisionFilterMask = ALL_PHASES;
    dynamicsWorld_->rayTest(result.m_rayFromWorld, result.m_rayToWorld, result);
    return result;
}

btCollisionWorld::ClosestConvexResultCallback World::convexSweepTest(const btConvexShape* shape,
    const glm::vec3& from, const glm::vec3& to, uint16_t filter) const
{
    btTransform start(btMatrix3x3::getIdentity(), toBullet(from));
    btTransform end(btMatrix3x3::getIdentity(), toBullet(to));
    btCollisionWorld::ClosestConvexResultCallback result(start.getOrigin(), end.getOrigin());
    result.m_collisionFilterGroup = filter;
    result.m_collisionFilterMask = filter;
    dynamicsWorld_->convexSweepTest(shape, start, end, result, 0.0f);
    return result;
}

void World::clearMarkedInertia()
{
    btCollisionObjectArray& objects = dynamicsWorld_->getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || !body->getUserPointer())
            continue;
        RigidBody* owner = dynamic_cast<RigidBody*>(static_cast<Collider*>(body->getUserPointer()));
        if (!owner || !owner->inertiaClearable)
            continue;
        // Bullet keeps only the inverse mass; hand back the mass itself so the body keeps it.
        btScalar inverseMass = body->getInvMass();
        // Mass 5 is stored as 0.2 and comes back as 5; a static body's 0 stays 0 instead of
        // dividing by zero. owner->mass would not do, since setMass changes Bullet's mass without
        // it.
        btScalar mass = inverseMass != 0.0f ? 1.0f / inverseMass : 0.0f;
        body->setMassProps(mass, btVector3(0.0f, 0.0f, 0.0f));
        body->updateInertiaTensor();
    }
}

}  // namespace Physics
