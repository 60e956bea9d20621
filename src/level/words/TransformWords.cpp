// Transform statements.
#include "level/Level.h"
#include "level/words/TransformWords.h"

#include <string>

#include "script/Interpreter.h"
#include "level/words/NumberChecks.h"
#include "level/words/SceneWordSupport.h"
#include "scene/Transform.h"

namespace LevelScript {

int TransformPush::execute(Interpreter& interpreter) {
    Transform* parent = interpreter.transformStack.top();
    Transform* child = interpreter.level->takeStackTransform();
    parent->addChild(child, false);
    interpreter.transformStack.push(child);
    return 0;
}

int TransformPop::execute(Interpreter& interpreter) {
    interpreter.level->popTransform();
    return 0;
}

int Translate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isFinite(v), *this, "a NaN or an infinite vector")) return 0;
    interpreter.transformStack.top()->translate(v.x, v.y, v.z, space);
    return 0;
}

int ParentTranslate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isFinite(v), *this, "a NaN or an infinite vector")) return 0;
    interpreter.transformStack.top()->translate(v.x, v.y, v.z, space);
    return 0;
}

int Rotate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isFinite(v), *this, "a NaN or an infinite vector")) return 0;
    interpreter.transformStack.top()->rotate(v.x, v.y, v.z, space);
    return 0;
}

int ParentRotate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isFinite(v), *this, "a NaN or an infinite vector")) return 0;
    interpreter.transformStack.top()->rotate(v.x, v.y, v.z, space);
    return 0;
}

int Scale::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    if (!acceptOrReport(isFinite(v), *this, "a NaN or an infinite vector")) return 0;
    interpreter.transformStack.top()->scale(v.x, v.y, v.z, space);
    return 0;
}

int NamedTransform::execute(Interpreter& interpreter) {
    std::string name = interpreter.stringStack.pop();
    Transform* at = currentTransformOrReport(interpreter, "named-transform");
    if (!at) return 0;
    const glm::mat4& placement = at->getWorldMatrix();
    // The level game stands the player there and the level respawns it there.
    if (name == Level::PLAYER_START &&
        !acceptOrReport(isPlacement(placement), *this, "player-start at a NaN, infinite or zero-scaled matrix"))
        return 0;
    // Nothing keeps a pointer to a named transform (the level looks
    // "player-start" up at each respawn), so a replaced one is updated in place:
    // a checkpoint word moving the start every frame allocates nothing.
    std::unique_ptr<Transform>& entry = interpreter.level->namedTransforms[std::move(name)];
    if (!entry) entry = std::make_unique<Transform>();
    entry->setLocalMatrix(placement);
    return 0;
}

}  // namespace LevelScript
