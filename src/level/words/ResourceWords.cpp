// Resource statements.
#include "level/Level.h"
#include "level/words/ResourceWords.h"

#include <memory>
#include <string>

#include "log/Log.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "script/Interpreter.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

// Loads shaders and textures into the level's tables under a key, and changes textures already
// there. The key is pushed last and so popped first, before the file name.
int ShaderNew::execute(Interpreter& interpreter) {
    std::string key = interpreter.stringStack.pop();
    const std::string fileName = interpreter.stringStack.pop();
    storeReplacing(interpreter.level->shaders, interpreter.level->replacedShaders, std::move(key),
                   std::make_unique<Shader>(fileName));
    return 0;
}

int TextureNew::execute(Interpreter& interpreter) {
    std::string key = interpreter.stringStack.pop();
    const std::string fileName = interpreter.stringStack.pop();
    // The texture is constructed before the table is touched, so the earlier entry is set aside
    // only once its successor exists.
    storeReplacing(interpreter.level->textures, interpreter.level->replacedTextures, std::move(key),
                   std::make_unique<Texture>(true, GL_NEAREST, GL_NEAREST, fileName, 16.0f));
    return 0;
}

int TextureClamp::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    // The lookup finds the entry now under the name; a texture it replaced keeps its own wrapping.
    // An unknown name is logged and changes nothing.
    if (Texture* texture = namedOrReport(interpreter.level->textures, name, "Clamp: Texture not defined"))
        texture->clampToBorder();
    return 0;
}

}  // namespace LevelScript
