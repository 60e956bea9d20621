// Style statements: defining named styles and filling the current style with a
// shader, a material, a dissolved value and textures. A word that needs a
// current style and finds none reports it under its own name, after taking its
// arguments, and changes nothing.
#pragma once

#include "script/Statement.h"

namespace LevelScript {

// style: ( s: name -- ), a new empty style, current from now on. One replaced
// under the same name stays alive with the level: groups may still draw with it.
class StyleNew final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// get-style: ( s: name -- )
class StyleGet final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// shader-style!: ( s: shader name -- )
class StyleSetShader final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// material-style!: ( s: material name -- ); an unknown name leaves no material, silently.
class StyleSetMaterial final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// dissolved-style!: ( f: value -- ); needs a material.
class StyleSetDissolved final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };
// texture-style+!: ( s: texture name sampler name -- )
class StyleAddTexture final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
