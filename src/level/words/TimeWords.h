// Time words: the level clock read from the main view (LevelEnvironment::view).
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// mod-time: ( f: -- time mod period ), the view's time modulo the period the
// compiler took from the float literal before it. A period of 0 gives
// not-a-number; without a view the time counts as 0.
class FloatModTime final : public Ast::Statement {
public:
    explicit FloatModTime(int period) : period(period) {}
    int execute(Interpreter& interpreter) override;
    int period;
};

// delta-time: ( f: -- the last frame's time in seconds ), 0 without a view.
class FloatDeltaTime final : public Ast::Statement {
public:
    int execute(Interpreter& interpreter) override;
};

}  // namespace LevelScript
