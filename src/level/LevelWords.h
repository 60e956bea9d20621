// The level words: asking the level game for another level, and putting the
// level's rigid bodies and its clock back to their start.
#pragma once

#include "script/Statement.h"

namespace Ast {

// ( s: level name -- ): loaded by the level game after this frame's triggers
class LevelLoad final : public Statement { public: int execute(Interpreter& interpreter) override; };
// ( -- ): every rigid body with a snapshot back where it was made, the view's time 0
class LevelReset final : public Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace Ast
