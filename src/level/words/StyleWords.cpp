// Style statements.
#include "level/Level.h"
#include "level/words/StyleWords.h"

#include <memory>
#include <string>

#include "log/Log.h"
#include "render/Style.h"
#include "script/Interpreter.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

// Creates, selects and fills styles. The level's current style is the shared state: creating or
// getting a style sets it, and the other statements change whatever it points at. They take their
// arguments first, so the stacks stay balanced when a check fails.
int StyleNew::execute(Interpreter& interpreter) {
    std::string name = interpreter.stringStack.pop();
    auto style = std::make_unique<Style>();
    // The pointer is taken before the move below, which leaves the local owner empty. The level's
    // table then owns the style.
    interpreter.level->currentStyle = style.get();
    storeReplacing(interpreter.level->styles, interpreter.level->replacedStyles, std::move(name), std::move(style));
    return 0;
}

int StyleGet::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    // An unknown name leaves the earlier style current, so the words that follow go on filling
    // that one.
    if (Style* style = namedOrReport(interpreter.level->styles, name, "Style not defined"))
        interpreter.level->currentStyle = style;
    return 0;
}

int StyleSetShader::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    Style* style = currentStyleOrReport(interpreter, "shader-style!");
    if (!style) return 0;
    if (Shader* shader = namedOrReport(interpreter.level->shaders, name, "Shader not defined"))
        style->setShader(shader);
    return 0;
}

int StyleSetMaterial::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    Style* style = currentStyleOrReport(interpreter, "material-style!");
    if (style) style->setMaterial(name);
    return 0;
}

int StyleSetDissolved::execute(Interpreter& interpreter) {
    const float value = interpreter.floatStack.pop();
    Style* style = currentStyleOrReport(interpreter, "dissolved-style!");
    if (!style) return 0;
    // Having a style is not enough: a new one may not have been given a material yet.
    if (!style->material) {
        Log::error("dissolved-style!", "Style has no material");
        return 0;
    }
    style->setDissolved(value);
    return 0;
}

int StyleAddTexture::execute(Interpreter& interpreter) {
    // The sampler name was pushed last, so it comes off before the texture name.
    const std::string sampler = interpreter.stringStack.pop();
    const std::string name = interpreter.stringStack.pop();
    Style* style = currentStyleOrReport(interpreter, "texture-style+!");
    if (!style) return 0;
    // The sampler serves as qualifier, so a missing "wood" for sampler "diffuse" is reported as
    // "diffuse::wood".
    if (Texture* texture = namedOrReport(interpreter.level->textures, name, "Texture not defined", sampler))
        style->addTexture(sampler, texture);
    return 0;
}

}  // namespace LevelScript
