// Resource statements: the level's named shaders and textures. A resource
// replaced under the same key stays alive with the level, since styles may
// still point at it.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// shader: ( s: file name key -- )
class ShaderNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// texture: ( s: image file name key -- ), mipmapped, nearest filters, anisotropy 16.
class TextureNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// clamp-texture: ( s: texture name -- ), clamped to an opaque black border.
class TextureClamp final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
