// The collider words.
#include "level/Level.h"
#include "level/words/ColliderWords.h"

#include <btBulletDynamicsCommon.h>

#include "log/Log.h"
#include "physics/GhostCollider.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "script/Interpreter.h"
#include "level/words/NumberChecks.h"
#include "level/words/PhysicsWordSupport.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

namespace {

// Places a new collider at `at` (its position and rotation), registers it with
// its filter and makes it current.
void addCollider(Interpreter& interpreter, Transform& at, Physics::Collider* collider) {
    // The owning list takes the raw pointer first, so the steps below work on a collider that
    // already has an owner.
    interpreter.level->colliders.emplace_back(collider);
    // Placement comes before the sync, and both before the add, because Bullet works out an
    // object's bounds from its world transform when it is added.
    placeRigidlyAt(*collider, at);
    collider->syncToPhysics();
    // The filter serves as both group and mask, so under Bullet's default rule two colliders added
    // here can meet only if their filters share a bit: 1 and 3 do, 1 and 2 do not.
    collider->world->dynamicsWorld()->addCollisionObject(collider->collisionObject, collider->collisionFilter,
        collider->collisionFilter);
    interpreter.colliderStack.push(collider);
}

// Serves plain and ghost boxes alike. The half extents are popped before any check, so a refused
// word leaves no stale vector behind, and the shape is made last, so the early returns have
// nothing to free.
template <class Kind>
void newBox(Interpreter& interpreter, const Ast::Statement& statement, const char* word) {
    const glm::vec3 halfExtents = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isPositiveSize(halfExtents), statement, "half extents not positive and finite")) return;
    Transform* at = placementOrReport(interpreter, word);
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), statement)) return;
    // The shape is built with the transform in hand because addCollider gives the collider only
    // position and rotation; scale has to go into the shape or it is lost.
    btCollisionShape* shape = scaledBoxShape(halfExtents, *at);
    addCollider(interpreter, *at, new Kind(shape, &physicsWorldOf(interpreter)));
}

// Follows the same order as newBox: pop, check the number, check the placement, then build.
template <class Kind>
void newSphere(Interpreter& interpreter, const Ast::Statement& statement, const char* word) {
    const float radius = interpreter.floatStack.pop();
    if (!acceptOrReport(isPositiveSize(radius), statement, "radius not positive and finite")) return;
    Transform* at = placementOrReport(interpreter, word);
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), statement)) return;
    // Unlike the box, a sphere can still be refused at this step; then no collider is made and the
    // current one stays as it was.
    if (btCollisionShape* shape = scaledSphereShapeOrReport(radius, *at, word, statement.detail))
        addCollider(interpreter, *at, new Kind(shape, &physicsWorldOf(interpreter)));
}

}  // namespace

int ColliderBoxNew::execute(Interpreter& interpreter) {
    newBox<Physics::Collider>(interpreter, *this, "box-collider");
    return 0;
}

int ColliderSphereNew::execute(Interpreter& interpreter) {
    newSphere<Physics::Collider>(interpreter, *this, "sphere-collider");
    return 0;
}

int GhostColliderBoxNew::execute(Interpreter& interpreter) {
    newBox<Physics::GhostCollider>(interpreter, *this, "box-ghost-collider");
    return 0;
}

int GhostColliderSphereNew::execute(Interpreter& interpreter) {
    newSphere<Physics::GhostCollider>(interpreter, *this, "sphere-ghost-collider");
    return 0;
}

// The collider is read with top and stays current, while the phase is popped before the null
// check, so the vector is used up even when there is no collider.
int ColliderSetPhase::execute(Interpreter& interpreter) {
    Physics::Collider* collider = interpreter.colliderStack.top();
    const glm::vec3 phase = interpreter.vec3Stack.pop();
    if (!colliderOrReport(collider, "phase-collider!")) return 0;
    collider->setPhase(phase.x, phase.y, phase.z);
    // Reinserting has to follow setPhase so the collider goes back in with its new phase. The
    // wake-up matters because Bullet does not simulate sleeping bodies, which would otherwise not
    // react to the change.
    collider->reinsert();
    collider->wakeWorld();
    const auto snapshot = interpreter.level->resetSnapshots.find(collider);
    // Without this a level reset would bring back the old phase. Colliders that have no snapshot
    // are simply skipped.
    if (snapshot != interpreter.level->resetSnapshots.end()) snapshot->second.phase = phase;
    return 0;
}

int ColliderGetPhase::execute(Interpreter& interpreter) {
    Physics::Collider* collider = colliderOrReport(interpreter.colliderStack.top(), "phase-collider@");
    // With no collider nothing is pushed, so the vector stack is then one entry shorter than the
    // script expects.
    if (collider) interpreter.vec3Stack.push(collider->phase);
    return 0;
}

int ColliderSetShiftablePhase::execute(Interpreter& interpreter) {
    Physics::Collider* collider = colliderOrReport(interpreter.colliderStack.top(), "shiftable-phase-collider!");
    if (collider) collider->shiftable = true;
    return 0;
}

// Takes the collider off the stack, unlike the phase words, which leave it current.
int ColliderSetKinematic::execute(Interpreter& interpreter) {
    Physics::Collider* collider = colliderOrReport(interpreter.colliderStack.pop(), "kinematic-collider!");
    if (!collider) return 0;
    collider->setKinematic();
    // A rigid body made kinematic this way stays kinematic through a level reset.
    const auto snapshot = interpreter.level->resetSnapshots.find(collider);
    if (snapshot != interpreter.level->resetSnapshots.end()) snapshot->second.kinematic = true;
    return 0;
}

// The collider is popped before the placement is looked at, so it is used up even if the move is
// then refused.
int ColliderSetTransform::execute(Interpreter& interpreter) {
    Physics::Collider* collider = colliderOrReport(interpreter.colliderStack.pop(), "transform-collider!");
    if (!collider) return 0;
    moveToPlacementOrReport(interpreter, *collider, *this, "transform-collider!");
    return 0;
}

int ColliderGetTransform::execute(Interpreter& interpreter) {
    Physics::Collider* collider = colliderOrReport(interpreter.colliderStack.pop(), "transform-collider@");
    if (!collider) return 0;
    // From the level's spare stack transforms, so that `pop` gives it back and a
    // trigger word reading a collider's placement every frame allocates nothing.
    Transform* transform = interpreter.level->takeStackTransform();
    // The world matrix can go in as the local one as long as the spare transform has no parent.
    transform->setLocalMatrix(collider->getWorldMatrix());
    interpreter.transformStack.push(transform);
    return 0;
}

}  // namespace LevelScript
