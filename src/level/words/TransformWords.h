// Transform statements: the transform stack the level places things with
// (push, pop), the placement operations on the current transform, and named
// transforms (the level and the level game read "player-start").
#pragma once

#include <cstdint>

#include "script/Statement.h"

namespace LevelScript {

// push: ( t: -- new child of the current transform ), owned by the Interpreter while on the stack.
class TransformPush final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

// pop: ( t: a -- ); destroys the transform only when the Interpreter alone owns it.
class TransformPop final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

// ( v3: v -- ): one placement operation on the current transform in `space`.
class TransformManipulate : public Ast::Statement {
public:
    explicit TransformManipulate(int32_t space) : space(space) {}
    int32_t space;  // 0 local axes, 1 parent space
};

class Translate final : public TransformManipulate {
public:
    Translate() : TransformManipulate(0) {}
    int execute(Interpreter& interpreter) override;
};
class ParentTranslate final : public TransformManipulate {
public:
    ParentTranslate() : TransformManipulate(1) {}
    int execute(Interpreter& interpreter) override;
};
// Euler angles in degrees.
class Rotate final : public TransformManipulate {
public:
    Rotate() : TransformManipulate(0) {}
    int execute(Interpreter& interpreter) override;
};
class ParentRotate final : public TransformManipulate {
public:
    ParentRotate() : TransformManipulate(1) {}
    int execute(Interpreter& interpreter) override;
};
// Scales the current transform (its object scale); a word named scale must not rotate.
class Scale final : public TransformManipulate {
public:
    Scale() : TransformManipulate(0) {}
    int execute(Interpreter& interpreter) override;
};

// named-transform: ( s: name -- ), a new transform placed at the current one.
// One replaced under the same name stays alive with the level: it may be in use.
class NamedTransform final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
