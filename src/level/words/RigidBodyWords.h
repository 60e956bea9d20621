// The rigid-body words: box and sphere bodies placed at the current transform
// with a reset snapshot, and their private, pickable, kinematic, placement,
// mass, friction and inertia properties.
//
// Applied to a plain or ghost collider (or to nothing), a property word takes
// its arguments, touches nothing and reports "Is not a Rigid Body" (or "No
// current collider") under its own name. The snapshot follows the mass and
// kinematic words, so a reset keeps a static or kinematic body where it stands.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// ( v3: half extents -- ; c: -- new rigid body ), current transform
class RigidBodyBoxNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( f: radius -- ; c: -- new rigid body ), current transform
class RigidBodySphereNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- ): reset-level leaves the body alone
class RigidBodyPrivate final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( -- ), current collider
class RigidBodySetPickable final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- )
class RigidBodySetKinematic final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- ), placed at the current transform
class RigidBodySetTransform final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- ; f: mass -- )
class RigidBodySetMass final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( c: a -- ; f: friction -- )
class RigidBodySetFriction final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

// ( -- ), current collider: flag 0 inertia-rigid-body!, 1 inertia-clearable-rigid-body!
class RigidBodyInertiaClearable final : public Ast::Statement {
public:
    explicit RigidBodyInertiaClearable(unsigned char flag) : flag(flag) {}
    int execute(Interpreter& interpreter) override;
    unsigned char flag;
};

}  // namespace LevelScript
