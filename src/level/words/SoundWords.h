// The sound words: named sounds and the tracks that play them, through the
// sound player of the level's view. Without a sound player they take
// their arguments and report it.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// ( s: file name sound name -- )
class SoundNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( s: sound name -- ), plays once
class TrackAddSingle final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// ( s: sound name -- ), plays until the level ends
class TrackAddLoop final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
