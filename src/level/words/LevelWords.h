// The level words: asking the level's runner for another level, and putting
// the level's rigid bodies and its clock back to their start.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// ( s: level name -- ): the level's runner loads it after this frame's triggers
class LevelLoad final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( -- ): every rigid body with a snapshot back where it was made, the view's time 0
class LevelReset final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
