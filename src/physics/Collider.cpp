// Physics::Collider: phase and filter, model tinting, and the node-to-Bullet sync.
#include "physics/Collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/type_ptr.hpp>

#include "physics/World.h"

namespace Physics {

// Turns a phase into a collision filter, tints attached models with it and copies the node's world
// matrix into Bullet. This constructor leaves the collision object null, so a derived class must
// supply one before syncToPhysics, reinsert or setKinematic runs. A phase change reaches Bullet
// through shiftPhase, which stores the phase, registers the object again and then wakes sleeping
// bodies.
Collider::Collider()
    : world(nullptr), collisionObject(nullptr), phase(1.0f), collisionFilter(0), shiftable(false), shape(nullptr)
{
    setPhase(1.0f, 1.0f, 1.0f);
}

Collider::Collider(btCollisionShape* shape, World* world) : Collider()
{
    this->shape = shape;
    this->world = world;
    collisionObject = new btCollisionObject();
    collisionObject->setCollisionShape(shape);
    collisionObject->setUserPointer(this);
}

Collider::~Collider()
{
    leaveWorld();
    delete collisionObject;
}

void Collider::leaveWorld()
{
    // Bullet gives an object a broadphase handle only while it is registered, so one never added
    // or already removed is skipped.
    if (collisionObject && collisionObject->getBroadphaseHandle() && world)
        world->dynamicsWorld()->removeCollisionObject(collisionObject);
}

void Collider::setScale(float, float, float) {}

void Collider::resetScale() {}

void Collider::scale(float, float, float, int) {}

void Collider::attachModel(Transform* model, glm::vec3* modelPhase)
{
    invalidate();
    addChild(model, false);
    *modelPhase = phase;
    models.push_back({model, modelPhase});
}

void Collider::detachModel(Transform* model)
{
    removeChild(model, false);
    // The tint is reset while the entry still holds the pointer to it.
    for (const AttachedModel& attached : models)
        if (attached.node == model)
            *attached.phase = glm::vec3(1.0f);
    models.erase(std::remove_if(models.begin(), models.end(),
                     [model](const AttachedModel& attached) { return attached.node == model; }),
        models.end());
}

void Collider::syncToPhysics()
{
    updateWorldMatrix();
    btTransform transform;
    transform.setFromOpenGLMatrix(glm::value_ptr(worldMatrix));
    collisionObject->setWorldTransform(transform);
}

void Collider::wakeWorld()
{
    btCollisionObjectArray& objects = world->dynamicsWorld()->getCollisionObjectArray();
    // A sleeping body would not notice that its support changed phase. Passing false leaves static
    // and kinematic objects as they are.
    for (int i = objects.size() - 1; i >= 0; --i)
        objects[i]->activate(false);
}

void Collider::reinsert()
{
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    // Bullet copies group and mask into the broadphase proxy on insertion, so a new filter needs a
    // removal and a fresh add.
    dynamics->removeCollisionObject(collisionObject);
    dynamics->addCollisionObject(collisionObject, collisionFilter, collisionFilter);
}

bool Collider::shiftPhase(float x, float y, float z)
{
    if (!shiftable)
        return false;
    setPhase(x, y, z);
    reinsert();
    wakeWorld();
    return true;
}

void Collider::syncFromPhysics() { updateWorldMatrix(); }

namespace {

// The truncated component as the level gives it; out-of-range and NaN values
// are clamped instead of overflowing the conversion.
uint32_t truncatedComponent(float value)
{
    // NaN fails this test too and gives 0. Both limits have their low 16 bits clear, so they add
    // no filter bits.
    if (!(value > -65536.0f))
        return value < 0.0f ? uint32_t(-65536) : 0u;
    if (value > 65536.0f)
        return 65536u;
    return uint32_t(int32_t(value));
}

}  // namespace

uint16_t Collider::filterOf(const glm::vec3& phase)
{
    // Phase (1, 0, 1) gives 64 | 256 = 320, and 0.9 truncates to no bit. An x of 2 gives 128, the
    // same bit as a y of 1.
    uint32_t bits = (truncatedComponent(phase.x) << 6) | (truncatedComponent(phase.y) << 7)
        | (truncatedComponent(phase.z) << 8);
    return uint16_t(bits & 0xFFFFu);
}

void Collider::setPhase(float x, float y, float z)
{
    phase = glm::vec3(x, y, z);
    collisionFilter = filterOf(phase);
    for (const AttachedModel& model : models)
        *model.phase = phase;
}

void Collider::setKinematic()
{
    collisionObject->setCollisionFlags(collisionObject->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    collisionObject->setActivationState(DISABLE_DEACTIVATION);
    collisionObject->setFriction(1.0f);
}

}  // namespace Physics
