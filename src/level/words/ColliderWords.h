// The collider words: plain and ghost colliders placed at the current
// transform, their phase, kinematic flag and placement.
//
// A new collider is owned by the Interpreter from the moment it exists (its
// shape goes with it) and is pushed as the current collider. Placing words
// with an empty transform stack take their arguments, report and make nothing.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// ( v3: half extents -- ; c: -- new collider ), current transform
class ColliderBoxNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( f: radius -- ; c: -- new collider ), current transform
class ColliderSphereNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( v3: half extents -- ; c: -- new ghost collider ), current transform
class GhostColliderBoxNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( f: radius -- ; c: -- new ghost collider ), current transform
class GhostColliderSphereNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

// ( v3: phase -- ), current collider; a rigid body's reset snapshot keeps the new phase
class ColliderSetPhase final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( v3: -- phase ), current collider
class ColliderGetPhase final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( -- ), current collider: the gun may shift its phase
class ColliderSetShiftablePhase final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- )
class ColliderSetKinematic final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- ), placed at the current transform
class ColliderSetTransform final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- ; t: -- new transform at the collider's world matrix )
class ColliderGetTransform final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
