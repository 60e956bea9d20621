// Resource statements.
#include "script/ResourceWords.h"

#include <memory>
#include <string>

#include "log/Log.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "script/Interpreter.h"
#include "script/SceneWordSupport.h"

namespace Ast {

int ShaderNew::execute(Interpreter& interpreter) {
    // The key is on top of the stack, so a level pushes the file name first and the key second.
    std::string key = interpreter.stringStack.pop();
    const std::string fileName = interpreter.stringStack.pop();
    storeReplacing(interpreter.shaders, interpreter.replacedShaders, std::move(key),
                   std::make_unique<Shader>(fileName));
    return 0;
}

int TextureNew::execute(Interpreter& interpreter) {
    std::string key = interpreter.stringStack.pop();
    const std::string fileName = interpreter.stringStack.pop();
    // GL_NEAREST for both filters keeps texels sharp-edged instead of blending neighbours.
    storeReplacing(interpreter.textures, interpreter.replacedTextures, std::move(key),
                   std::make_unique<Texture>(true, GL_NEAREST, GL_NEAREST, fileName, 16.0f));
    return 0;
}

int TextureClamp::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    // Looks up the key given when the texture was defined, not its file name. Using find avoids
    // operator[], which would insert an empty entry for an unknown name.
    const auto found = interpreter.textures.find(name);
    if (found == interpreter.textures.end()) {
        Log::error("Clamp: Texture not defined", name);
        // An unknown name is logged and skipped; the run carries on.
        return 0;
    }
    found->second->clampToBorder();
    return 0;
}

}  // namespace Ast
