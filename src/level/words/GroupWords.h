// Group statements: creating groups and z-groups, and giving the current group
// its style, collider, transform, shadow, projector, name and lights. Every word
// that needs a current group (or transform) and finds none reports it under its
// own name, after taking its arguments, and changes nothing.
#pragma once

#include <cstdint>

#include "script/Statement.h"

namespace LevelScript {

// group: ( g: -- new group ), a root group or a child of the current group.
class GroupNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// new-z-group: ( g: -- new group ), drawn after the root groups over everything.
class GroupNewZ final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// add-to-group: does nothing (models join the current group when they are made).
class GroupAddModel final : public Ast::Statement { public: int execute(Interpreter&) override { return 0; } };

// style-g!: ( s: style name -- )
class GroupSetStyle final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// collider-g!: ( c: a -- )
class GroupSetCollider final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// collider-g@: ( c: -- the current group's collider ); nothing pushed when it has none.
class GroupGetCollider final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// transform-g!: the current group gets a transform of its own at the current transform.
class GroupSetTransform final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// transform-g@: ( t: -- the group's nearest transform ); pop only takes it off again.
class GroupGetTransform final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// shadow-g!: ( f: fieldOfView width height -- ), a shadow map at the current transform.
class GroupSetShadow final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// cast-no-shadow-g!
class GroupCastNoShadow final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// projector-g!: ( f: fieldOfView aspect -- ), a projector at the current transform.
class GroupSetProjector final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// name-g!: ( s: name -- )
class GroupSetName final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// g-by-name: ( s: name -- ; g: -- the named group )
class GroupGetByName final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

// The three light words. Arguments are popped top first and given to the
// light's constructor deepest first; point and spot lights are placed at the
// current transform. A light the group refuses (it holds two) is freed.
class GroupAddLight final : public Ast::Statement {
public:
    enum Kind : int32_t { DIRECTIONAL = 0, POINT = 1, SPOT = 2 };
    explicit GroupAddLight(int32_t kind) : kind(kind) {}
    int execute(Interpreter& interpreter) override;
    int32_t kind;
};

}  // namespace LevelScript
