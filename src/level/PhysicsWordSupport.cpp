// Shared checks of the physics and trigger words.
#include "level/Level.h"
#include "level/PhysicsWordSupport.h"

#include "log/Log.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "script/Interpreter.h"

namespace Ast {

// Looks up what physics and trigger words act on. The pointer checks log under the calling word's
// name and return null, so a caller must test the result before using it; the world comes back as
// a reference, with no check.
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
    // Leaving here keeps a missing collider to one message; the cast below would also give null
    // and log a second, misleading one.
    if (!colliderOrReport(collider, word)) return nullptr;
    auto* body = dynamic_cast<Physics::RigidBody*>(collider);
    if (!body) Log::error(word, "Is not a Rigid Body");
    return body;
}

}  // namespace Ast
