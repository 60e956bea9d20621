// What the physics and trigger words share: the level's world made on first
// need, and the checks that report a missing argument object instead of
// touching it (the word's name is the caption, what is missing the message),
// and the shapes made to the scale of the placement.
#pragma once

#include <string>

#include <glm/vec3.hpp>

class btCollisionShape;
namespace Ast { class Statement; }
class Interpreter;
class Transform;
namespace Physics { class World; class Collider; class RigidBody; }

namespace LevelScript {

// The level's physics world.
Physics::World& physicsWorldOf(Interpreter& interpreter);

// The current transform, or null after reporting "No current transform".
Transform* placementOrReport(Interpreter& interpreter, const char* word);
// `collider`, or null after reporting "No current collider" when it is null.
Physics::Collider* colliderOrReport(Physics::Collider* collider, const char* word);
// `collider` as a rigid body, or null after reporting what it is not.
Physics::RigidBody* rigidBodyOrReport(Physics::Collider* collider, const char* word);
// The transform words: `collider` goes to the current transform's place and
// rotation (not its scale), physics takes it over and its world wakes. False,
// after a report, without a current transform or with a placement not finite.
bool moveToPlacementOrReport(Interpreter& interpreter, Physics::Collider& collider, const Ast::Statement& statement,
                             const char* word);

// A box of `halfExtents` scaled per axis by the scale of at's world matrix.
btCollisionShape* scaledBoxShape(const glm::vec3& halfExtents, Transform& at);
// A sphere of `radius` times at's scale when that is uniform; otherwise null
// after an error naming the word and its file:line `where` (a sphere cannot stretch).
btCollisionShape* scaledSphereShapeOrReport(float radius, Transform& at, const char* word, const std::string& where);

}  // namespace LevelScript
