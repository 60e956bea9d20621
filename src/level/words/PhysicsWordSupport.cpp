// Shared checks of the physics and trigger words.
#include "level/Level.h"
#include "level/words/PhysicsWordSupport.h"

#include <cstdio>

#include <btBulletDynamicsCommon.h>

#include "level/words/NumberChecks.h"
#include "level/words/SceneWordSupport.h"
#include "log/Log.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "scene/MatrixParts.h"
#include "scene/Transform.h"
#include "script/Interpreter.h"

namespace LevelScript {

// Gives the physics words their world, their checked arguments and their Bullet shapes. The
// pointer helpers log under the word's name and return null, so a caller tests the result and
// stops there. Moving a collider chains these checks with the matrix check before it changes
// anything.
Physics::World& physicsWorldOf(Interpreter& interpreter) {
    return *interpreter.level->physicsWorld;
}

Transform* placementOrReport(Interpreter& interpreter, const char* word) {
    Transform* transform = interpreter.currentTransform();
    if (!transform) Log::error(word, "No current transform");
    return transform;
}

Physics::Collider* colliderOrReport(Physics::Collider* collider, const char* word) {
    if (!collider) Log::error(word, "No current collider");
    return collider;
}

Physics::RigidBody* rigidBodyOrReport(Physics::Collider* collider, const char* word) {
    // Null is caught first, so a missing collider is not also reported as one of the wrong type.
    if (!colliderOrReport(collider, word)) return nullptr;
    auto* body = dynamic_cast<Physics::RigidBody*>(collider);
    if (!body) Log::error(word, "Is not a Rigid Body");
    return body;
}

bool moveToPlacementOrReport(Interpreter& interpreter, Physics::Collider& collider, const Ast::Statement& statement,
                             const char* word) {
    Transform* at = placementOrReport(interpreter, word);
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), statement)) return false;
    // The sync follows the placement because it is the new position and rotation that physics has
    // to take over.
    placeRigidlyAt(collider, *at);
    collider.syncToPhysics();
    collider.wakeWorld();
    return true;
}

// Half extents (1, 2, 3) at scale (2, 1, 0.5) become (2, 2, 1.5). The shape is newly allocated and
// passes to the caller.
btCollisionShape* scaledBoxShape(const glm::vec3& halfExtents, Transform& at) {
    const glm::vec3 scaled = halfExtents * MatrixParts::scaleOf(at.getWorldMatrix());
    return new btBoxShape(btVector3(scaled.x, scaled.y, scaled.z));
}

btCollisionShape* scaledSphereShapeOrReport(float radius, Transform& at, const char* word, const std::string& where) {
    const glm::vec3 scale = MatrixParts::scaleOf(at.getWorldMatrix());
    if (!MatrixParts::isUniform(scale)) {
        // A float printed with %g takes at most 12 characters, so three with two spaces and the
        // terminator need 39.
        char factors[64];
        std::snprintf(factors, sizeof factors, "%g %g %g", scale.x, scale.y, scale.z);
        Log::error(word, where + ": a sphere takes only a uniform scale, not " + factors + "; no collider made");
        return nullptr;
    }
    // The scale is uniform here, so x stands for all axes: radius 0.5 at scale 2 gives 1.
    return new btSphereShape(radius * scale.x);
}

}  // namespace LevelScript
