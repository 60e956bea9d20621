// Transform statements.
#include "level/Level.h"
#include "level/TransformWords.h"

#include <memory>

#include "script/Interpreter.h"
#include "level/SceneWordSupport.h"
#include "scene/Transform.h"

namespace Ast {

// Builds the transform hierarchy through the interpreter's transform stack: push links a child
// under the current top and makes it the new top, the moving words change whatever is on top, and
// pop goes through the level, which keeps its own transforms for reuse. Moves therefore affect the
// innermost transform pushed so far, and pushes and pops have to balance.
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
    interpreter.transformStack.top()->translate(v.x, v.y, v.z, space);
    return 0;
}

int ParentTranslate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    interpreter.transformStack.top()->translate(v.x, v.y, v.z, space);
    return 0;
}

int Rotate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    interpreter.transformStack.top()->rotate(v.x, v.y, v.z, space);
    return 0;
}

int ParentRotate::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    interpreter.transformStack.top()->rotate(v.x, v.y, v.z, space);
    return 0;
}

int Scale::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    interpreter.transformStack.top()->scale(v.x, v.y, v.z, space);
    return 0;
}

int NamedTransform::execute(Interpreter& interpreter) {
    // The name is popped before the transform is checked, so the string stack ends at the same
    // depth whether or not there is a current transform.
    std::string name = interpreter.stringStack.pop();
    Transform* at = currentTransformOrReport(interpreter, "named-transform");
    if (!at) return 0;
    // The name gets a transform of its own, placed from the current one, because a stack transform
    // can be popped and handed out again by a later push.
    auto named = std::make_unique<Transform>();
    placeAt(*named, *at);
    storeReplacing(interpreter.level->namedTransforms, interpreter.level->replacedNamedTransforms, std::move(name),
                   std::move(named));
    return 0;
}

}  // namespace Ast
