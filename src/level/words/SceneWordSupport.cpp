// Checks and placement shared by the scene words.
#include "level/Level.h"
#include "level/words/SceneWordSupport.h"

#include "log/Log.h"
#include "scene/MatrixParts.h"
#include "scene/Transform.h"

namespace LevelScript {

// Finds the current group, transform or style for a scene word, or logs its absence and returns
// null, and copies placements from one transform to another.
Group* currentGroupOrReport(Interpreter& interpreter, const char* word) {
    if (interpreter.groupStack.empty()) {
        Log::error(word, "No current group");
        return nullptr;
    }
    // The last item is the top of the stack; the check above keeps back() off an empty container.
    return interpreter.groupStack.items().back();
}

Transform* currentTransformOrReport(Interpreter& interpreter, const char* word) {
    Transform* transform = interpreter.currentTransform();
    if (!transform) Log::error(word, "No current transform");
    return transform;
}

Style* currentStyleOrReport(Interpreter& interpreter, const char* word) {
    if (!interpreter.level->currentStyle) Log::error(word, "No current style");
    return interpreter.level->currentStyle;
}

void reportNotDefined(const char* caption, const std::string& name, const std::string& qualifier) {
    // Name "wood" with qualifier "diffuse" is logged as "diffuse::wood".
    Log::error(caption, qualifier.empty() ? name : qualifier + "::" + name);
}

void placeAt(Transform& object, Transform& at) { object.setLocalMatrix(at.getWorldMatrix()); }

// Scale is left out because the collision shapes of rigid bodies are already built with it.
void placeRigidlyAt(Transform& object, Transform& at) {
    object.setLocalMatrix(MatrixParts::positionAndRotation(at.getWorldMatrix()));
}

}  // namespace LevelScript
