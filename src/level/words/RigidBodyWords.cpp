// The rigid-body words.
#include "level/Level.h"
#include "level/words/RigidBodyWords.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "log/Log.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "script/Interpreter.h"
#include "level/words/NumberChecks.h"
#include "level/words/PhysicsWordSupport.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

namespace {

// Places a new body at `at` (its position and rotation), builds it, keeps its snapshot, registers it and makes it current.
void addRigidBody(Interpreter& interpreter, Transform& at, btCollisionShape* shape) {
    auto* body = new Physics::RigidBody(shape, &physicsWorldOf(interpreter));
    interpreter.level->colliders.emplace_back(body);
    placeRigidlyAt(*body, at);
    body->createBody();
    ResetSnapshot& snapshot = interpreter.level->resetSnapshots[body];
    snapshot.placement = body->getWorldMatrix();
    snapshot.phase = body->phase;
    snapshot.inertiaClearable = body->inertiaClearable;
    body->world->dynamicsWorld()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
    interpreter.colliderStack.push(body);
}

ResetSnapshot* snapshotOf(Interpreter& interpreter, Physics::RigidBody* body) {
    const auto found = interpreter.level->resetSnapshots.find(body);
    return found == interpreter.level->resetSnapshots.end() ? nullptr : &found->second;
}

// The dynamics world simulates only bodies that were dynamic when added, and
// puts static ones to sleep: a body whose mass may have crossed zero is added
// again, with the filter it has now (the player changes a held body's).
void reRegister(Physics::RigidBody& body) {
    btRigidBody* bullet = body.body;
    const btBroadphaseProxy* proxy = bullet->getBroadphaseHandle();
    if (!proxy) return;
    const int group = proxy->m_collisionFilterGroup;
    const int mask = proxy->m_collisionFilterMask;
    btDiscreteDynamicsWorld* dynamics = body.world->dynamicsWorld();
    dynamics->removeRigidBody(bullet);
    dynamics->addRigidBody(bullet, group, mask);
}

}  // namespace

int RigidBodyBoxNew::execute(Interpreter& interpreter) {
    const glm::vec3 halfExtents = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isPositiveSize(halfExtents), *this, "half extents not positive and finite")) return 0;
    Transform* at = placementOrReport(interpreter, "box-rigid-body");
    if (at && acceptPlacementOrReport(at->getWorldMatrix(), *this))
        addRigidBody(interpreter, *at, scaledBoxShape(halfExtents, *at));
    return 0;
}

int RigidBodySphereNew::execute(Interpreter& interpreter) {
    const float radius = interpreter.floatStack.pop();
    if (!acceptOrReport(isPositiveSize(radius), *this, "radius not positive and finite")) return 0;
    Transform* at = placementOrReport(interpreter, "sphere-rigid-body");
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), *this)) return 0;
    if (btCollisionShape* shape = scaledSphereShapeOrReport(radius, *at, "sphere-rigid-body", detail))
        addRigidBody(interpreter, *at, shape);
    return 0;
}

int RigidBodyPrivate::execute(Interpreter& interpreter) {
    Physics::Collider* collider = interpreter.colliderStack.pop();
    if (!dynamic_cast<Physics::RigidBody*>(collider)) {
        Log::error("Cannot set Private", "Is not a Rigid Body");
        return 0;
    }
    interpreter.level->resetSnapshots.erase(collider);
    return 0;
}

int RigidBodySetPickable::execute(Interpreter& interpreter) {
    if (Physics::RigidBody* body = rigidBodyOrReport(interpreter.colliderStack.top(), "pickable-rigid-body!"))
        body->pickable = true;
    return 0;
}

int RigidBodySetKinematic::execute(Interpreter& interpreter) {
    Physics::RigidBody* body = rigidBodyOrReport(interpreter.colliderStack.pop(), "kinematic-rigid-body!");
    if (!body) return 0;
    body->setKinematic();
    if (ResetSnapshot* snapshot = snapshotOf(interpreter, body)) snapshot->kinematic = true;
    return 0;
}

int RigidBodySetTransform::execute(Interpreter& interpreter) {
    Physics::RigidBody* body = rigidBodyOrReport(interpreter.colliderStack.pop(), "transform-rigid-body!");
    if (!body) return 0;
    if (!moveToPlacementOrReport(interpreter, *body, *this, "transform-rigid-body!")) return 0;
    body->world->clearMarkedInertia();
    return 0;
}

int RigidBodySetMass::execute(Interpreter& interpreter) {
    Physics::Collider* collider = interpreter.colliderStack.pop();
    const float mass = interpreter.floatStack.pop();
    // Zero is a static body; below zero or not finite Bullet takes apart.
    if (!acceptOrReport(std::isfinite(mass) && mass >= 0.0f, *this, "mass negative or not finite")) return 0;
    Physics::RigidBody* body = rigidBodyOrReport(collider, "mass-rigid-body!");
    if (!body) return 0;
    // The member is what a rebuild (the inertia words) builds with: the level's mass
    // must survive it, or a body made static falls once rebuilt.
    body->mass = mass;
    body->setMass(mass);
    reRegister(*body);
    // Whatever rests on it, and the body itself, may have fallen asleep.
    body->wakeWorld();
    if (ResetSnapshot* snapshot = snapshotOf(interpreter, body)) snapshot->mass = mass;
    return 0;
}

int RigidBodySetFriction::execute(Interpreter& interpreter) {
    Physics::Collider* collider = interpreter.colliderStack.pop();
    const float friction = interpreter.floatStack.pop();
    if (Physics::RigidBody* body = rigidBodyOrReport(collider, "friction-rigid-body!")) body->setFriction(friction);
    return 0;
}

int RigidBodyInertiaClearable::execute(Interpreter& interpreter) {
    Physics::RigidBody* body = rigidBodyOrReport(interpreter.colliderStack.top(),
        flag ? "inertia-clearable-rigid-body!" : "inertia-rigid-body!");
    if (!body || body->inertiaClearable == (flag != 0)) return 0;
    body->inertiaClearable = flag != 0;
    // Both directions reach the snapshot, so a reset restores the flag last set.
    if (ResetSnapshot* snapshot = snapshotOf(interpreter, body)) snapshot->inertiaClearable = body->inertiaClearable;
    if (flag) return 0;
    // A fresh Bullet body is not kinematic: a kinematic body would fall once rebuilt.
    const bool kinematic = body->body->isKinematicObject();
    body->rebuildBody();
    if (kinematic) body->setKinematic();
    return 0;
}

}  // namespace LevelScript
