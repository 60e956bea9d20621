// Physics::RigidBody: building the Bullet body, the two sync directions and
// the mass, friction and impulse operations.
#include "physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/type_ptr.hpp>

#include "physics/World.h"

namespace Physics {

namespace {

// Ties a scene node's world matrix to a Bullet body. buildBody makes the body from the cached
// matrix and the fields, and destroyBody undoes it; createBody and rebuildBody combine the two.
// Simulated motion flows back through the motion state into the matrix. The setters, the impulses
// and reinsert need a built body, so createBody comes first.
btVector3 toBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace

RigidBody::RigidBody(btCollisionShape* shape, World* world)
    : body(nullptr), mass(5.0f), friction(1.0f), localInertia(0.0f), pickable(false), inertiaClearable(false)
{
    this->shape = shape;
    this->world = world;
}

RigidBody::~RigidBody()
{
    destroyBody();
}

void RigidBody::destroyBody()
{
    if (!body)
        return;
    // The body must be out of the world before it is freed, or Bullet would step through a
    // dangling pointer.
    leaveWorld();
    delete body->getMotionState();
    delete body;
    body = nullptr;
    collisionObject = nullptr;
}

void RigidBody::buildBody()
{
    btTransform start;
    start.setFromOpenGLMatrix(glm::value_ptr(worldMatrix));
    auto* motionState = new btDefaultMotionState(start);

    btVector3 inertia = toBullet(localInertia);
    // Bullet treats mass 0 as static, so no inertia is computed then and localInertia stays as it
    // was.
    if (mass > 0.0f) {
        shape->calculateLocalInertia(mass, inertia);
        localInertia = glm::vec3(inertia.x(), inertia.y(), inertia.z());
    }

    btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
    info.m_linearDamping = 0.5f;
    info.m_angularDamping = 0.5f;
    info.m_friction = friction;

    body = new btRigidBody(info);
    // Stored as Collider* because World::clearMarkedInertia casts the void pointer back to exactly
    // that type.
    body->setUserPointer(static_cast<Collider*>(this));
    collisionObject = body;
}

void RigidBody::createBody()
{
    updateWorldMatrix();
    destroyBody();
    buildBody();
}

void RigidBody::rebuildBody()
{
    world->notifyBodyWillRebuild(*this);
    destroyBody();
    buildBody();
    world->dynamicsWorld()->addRigidBody(body, collisionFilter, collisionFilter);
    world->notifyBodyRebuilt(*this);
}

void RigidBody::syncToPhysics()
{
    if (!body || !body->getMotionState())
        return;
    updateWorldMatrix();
    btTransform transform;
    transform.setFromOpenGLMatrix(glm::value_ptr(worldMatrix));
    body->getMotionState()->setWorldTransform(transform);
}

void RigidBody::reinsert()
{
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    // Bullet records group and mask when a body is added, so a changed collisionFilter takes
    // effect only by removing and adding it again.
    dynamics->removeRigidBody(body);
    dynamics->addRigidBody(body, collisionFilter, collisionFilter);
}

void RigidBody::syncFromPhysics()
{
    if (mass == 0.0f || !body)
        return;
    btTransform transform;
    body->getMotionState()->getWorldTransform(transform);
    transform.getOpenGLMatrix(glm::value_ptr(worldMatrix));
    invalidate();
    dirty = false;  // keep the simulated matrix instead of recomputing it from the local placement
}

void RigidBody::setMass(float m)
{
    // Zero inertia becomes zero inverse inertia, so impulses no longer turn the body.
    body->setMassProps(m, btVector3(0.0f, 0.0f, 0.0f));
    body->updateInertiaTensor();
}

void RigidBody::applyImpulse(const glm::vec3& impulse, const glm::vec3& relativePosition)
{
    body->applyImpulse(toBullet(impulse), toBullet(relativePosition));
}

void RigidBody::applyCentralImpulse(const glm::vec3& impulse)
{
    body->applyCentralImpulse(toBullet(impulse));
}

void RigidBody::setKinematic()
{
    // Set on the current Bullet body alone: buildBody does not repeat these two settings, whereas
    // friction is kept in its field for the next build.
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
}

void RigidBody::setFriction(float f)
{
    friction = f;
    body->setFriction(f);
}

}  // namespace Physics
