// Model and particle statements: objects placed at the current transform that
// join the current group, or belong to the Interpreter when there is none.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// model: ( s: model name -- ); also attached to the current collider, keeping its place.
class ModelNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

// particles: ( s: update shader name -- ); the system's update program is made
// from the name and belongs to the Interpreter; drawing uses the group's style shader.
class ParticleSystemNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
