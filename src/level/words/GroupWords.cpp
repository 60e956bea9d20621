// Group statements.
#include "level/Level.h"
#include "level/words/GroupWords.h"

#include <algorithm>
#include <memory>
#include <string>

#include <GL/glew.h>

#include "log/Log.h"
#include "physics/Collider.h"
#include "render/Projector.h"
#include "render/Shadow.h"
#include "render/Group.h"
#include "render/Light.h"
#include "scene/Transform.h"
#include "script/ControlWords.h"
#include "script/Interpreter.h"
#include "level/words/NumberChecks.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

namespace {

// Frees `replaced` from the owning list: only its group referred to it.
template <class T>
void freeReplaced(std::vector<std::unique_ptr<T>>& owned, T* replaced) {
    // A group's first shadow or projector replaces nothing.
    if (!replaced) return;
    // With entries a, b, c and b replaced, c is moved into b's slot, which frees b, and erase
    // drops the emptied tail. The others keep their order.
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [replaced](const std::unique_ptr<T>& entry) { return entry.get() == replaced; }),
                owned.end());
}

// The largest shadow map side the GL can hold as a texture and a depth renderbuffer.
int largestShadowMapSide() {
    // Start at zero so that a failed query leaves a largest side of 0, and the caller then refuses
    // every size.
    GLint texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // The map needs both kinds of storage, so the smaller limit counts: 16384 and 8192 give 8192.
    return std::min(texture, renderbuffer);
}

}  // namespace

int GroupNew::execute(Interpreter& interpreter) {
    if (interpreter.groupStack.empty()) {
        // The stack holds a plain pointer. It stays valid when rootGroups grows, because only the
        // unique_ptr entries move, not the groups.
        interpreter.level->rootGroups.push_back(std::make_unique<Group>(nullptr));
        interpreter.groupStack.push(interpreter.level->rootGroups.back().get());
    } else {
        // The constructor enters it among the parent's children, which own it.
        interpreter.groupStack.push(new Group(interpreter.groupStack.items().back()));
    }
    return 0;
}

// Has no parent even when a group is current. It goes on the same stack, though, so a group word
// that follows makes a child of it.
int GroupNewZ::execute(Interpreter& interpreter) {
    interpreter.level->zGroups.push_back(std::make_unique<Group>(nullptr));
    interpreter.groupStack.push(interpreter.level->zGroups.back().get());
    return 0;
}

int GroupSetStyle::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    Group* group = currentGroupOrReport(interpreter, "style-g!");
    if (!group) return 0;
    // An unknown name is reported and the group keeps the style it had.
    if (Style* style = namedOrReport(interpreter.level->styles, name, "Cannot set Group-Style, not defined"))
        group->setStyle(style);
    return 0;
}

int GroupSetCollider::execute(Interpreter& interpreter) {
    // Popped before the group check, so the collider stack ends at the same depth whether or not
    // there is a group.
    Physics::Collider* collider = interpreter.colliderStack.pop();
    Group* group = currentGroupOrReport(interpreter, "collider-g!");
    if (group) group->setCollider(collider);
    return 0;
}

int GroupGetCollider::execute(Interpreter& interpreter) {
    Group* group = currentGroupOrReport(interpreter, "collider-g@");
    if (!group) return 0;
    // Every collider a group holds is a physics collider.
    auto* collider = static_cast<Physics::Collider*>(group->getCollider());
    // A null collider on the stack would reach every collider word.
    if (!collider) {
        Log::error("collider-g@", "Group has no collider");
        return 0;
    }
    interpreter.colliderStack.push(collider);
    return 0;
}

int GroupSetTransform::execute(Interpreter& interpreter) {
    Group* group = currentGroupOrReport(interpreter, "transform-g!");
    if (!group) return 0;
    Transform* at = currentTransformOrReport(interpreter, "transform-g!");
    if (at) group->setTransform(at);
    return 0;
}

int GroupGetTransform::execute(Interpreter& interpreter) {
    Group* group = currentGroupOrReport(interpreter, "transform-g@");
    if (!group) return 0;
    Transform* transform = group->nearestTransform();
    if (!transform) {
        Log::error("transform-g@", "Group has no transform");
        return 0;
    }
    // Not the Interpreter's: pop only takes it off.
    interpreter.transformStack.push(transform);
    return 0;
}

// Arguments come off in reverse: 60 1024 512 shadow-g! gives height 512, width 1024 and a field of
// view of 60. Every check comes before the new shadow is made, so a refused call leaves the
// group's old shadow in place.
int GroupSetShadow::execute(Interpreter& interpreter) {
    const float height = interpreter.floatStack.pop();
    const float width = interpreter.floatStack.pop();
    const float fieldOfView = interpreter.floatStack.pop();
    // The upper bound is strict because at 180 degrees the half angle is 90, where the tangent a
    // perspective projection relies on has no finite value.
    if (!acceptOrReport(isPositiveSize(fieldOfView) && fieldOfView < 180.0f, *this,
                        "shadow field of view not between 0 and 180 degrees"))
        return 0;
    Group* group = currentGroupOrReport(interpreter, "shadow-g!");
    if (!group) return 0;
    Transform* at = currentTransformOrReport(interpreter, "shadow-g!");
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), *this)) return 0;
    // Truncated before the range check, so a width of 0.9 becomes 0 and is refused, while 1024.7
    // passes as 1024.
    const int mapWidth = Ast::truncateToInt(width);
    const int mapHeight = Ast::truncateToInt(height);
    // Asks the GL each time, so the word needs a current GL context.
    const int largest = largestShadowMapSide();
    if (mapWidth < 1 || mapHeight < 1 || mapWidth > largest || mapHeight > largest) {
        Log::error("shadow-g!", detail + ": Shadow map size out of range (1 to " + std::to_string(largest) +
                                    "): " + std::to_string(mapWidth) + " x " + std::to_string(mapHeight));
        return 0;
    }
    auto shadow = std::make_unique<Shadow>(group, fieldOfView, static_cast<float>(mapWidth),
                                           static_cast<float>(mapHeight));
    placeRigidlyAt(*shadow, *at);
    // Once this returns, group->shadow points at freed memory until setShadow replaces it, so
    // nothing that reads it may go in between.
    freeReplaced(interpreter.level->shadows, group->shadow);
    group->setShadow(shadow.get());
    // Moving the unique_ptr does not move the shadow, so the pointer just given to the group stays
    // good.
    interpreter.level->shadows.push_back(std::move(shadow));
    return 0;
}

int GroupCastNoShadow::execute(Interpreter& interpreter) {
    Group* group = currentGroupOrReport(interpreter, "cast-no-shadow-g!");
    if (group) group->setCastNoShadow();
    return 0;
}

// Popped in reverse like the shadow's arguments: 45 1.5 projector-g! gives aspect 1.5 and a field
// of view of 45.
int GroupSetProjector::execute(Interpreter& interpreter) {
    const float aspect = interpreter.floatStack.pop();
    const float fieldOfView = interpreter.floatStack.pop();
    Group* group = currentGroupOrReport(interpreter, "projector-g!");
    if (!group) return 0;
    Transform* at = currentTransformOrReport(interpreter, "projector-g!");
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), *this)) return 0;
    auto projector = std::make_unique<Projector>(fieldOfView, aspect);
    placeRigidlyAt(*projector, *at);
    // Same order as for shadows: the new projector is finished first, then the old one is freed
    // and its pointer in the group replaced at once.
    freeReplaced(interpreter.level->projectors, group->projector);
    group->setProjector(projector.get());
    interpreter.level->projectors.push_back(std::move(projector));
    return 0;
}

int GroupSetName::execute(Interpreter& interpreter) {
    std::string name = interpreter.stringStack.pop();
    Group* group = currentGroupOrReport(interpreter, "name-g!");
    if (!group) return 0;
    // Must come before the next line, which moves the string away.
    group->setName(name);
    // A name used twice now finds the later group; the earlier one stays alive but can no longer
    // be reached by that name.
    interpreter.level->namedGroups[std::move(name)] = group;
    return 0;
}

int GroupGetByName::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    // Pushes the existing group, not a new one, so the words that follow change the named group
    // itself. An unknown name leaves the current group as it was.
    if (Group* group = namedOrReport(interpreter.level->namedGroups, name, "Group not defined"))
        interpreter.groupStack.push(group);
    return 0;
}

int GroupAddLight::execute(Interpreter& interpreter) {
    static const char* const WORDS[] = {"directional-light-g+!", "point-light-g+!", "spot-light-g+!"};
    // kind is used as the index, so the table has to keep the order of the Kind values, and kind
    // has to be 0, 1 or 2.
    const char* word = WORDS[kind];
    Ast::Stack<glm::vec3>& vectors = interpreter.vec3Stack;
    Ast::Stack<float>& floats = interpreter.floatStack;
    // Every argument first, vectors before floats, so a missing group leaves no stale values.
    const glm::vec3 direction = kind != POINT ? vectors.pop() : glm::vec3(0.0f);
    // The script writes ambient, diffuse, specular and then, except for point lights, direction.
    const glm::vec3 specular = vectors.pop();
    const glm::vec3 diffuse = vectors.pop();
    const glm::vec3 ambient = vectors.pop();
    // These values only stand in for pops a kind skips; no constructor below is given one that was
    // not popped.
    float quadratic = 0.0f, linear = 0.0f, constant = 1.0f, cutoff = -1.0f, exponent = 0.0f;
    if (kind != DIRECTIONAL) {
        // Deepest first, a spot light's floats are exponent, cutoff, constant, linear, quadratic:
        // 2 30 1 0 0 gives exponent 2, cutoff 30, constant 1 and no linear or quadratic term.
        quadratic = floats.pop();
        linear = floats.pop();
        constant = floats.pop();
    }
    if (kind == SPOT) {
        cutoff = floats.pop();
        exponent = floats.pop();
    }

    Group* group = currentGroupOrReport(interpreter, word);
    if (!group) return 0;
    std::unique_ptr<Light> light;
    if (kind == DIRECTIONAL) {
        light = std::make_unique<Light>(ambient, diffuse, specular, direction);
    } else {
        // Only point and spot lights get here, so a directional light works with an empty
        // transform stack.
        Transform* at = currentTransformOrReport(interpreter, word);
        if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), *this)) return 0;
        if (kind == POINT)
            light = std::make_unique<Light>(ambient, diffuse, specular, constant, linear, quadratic);
        else
            light = std::make_unique<Light>(ambient, diffuse, specular, direction, exponent, cutoff, constant,
                                            linear, quadratic);
        placeRigidlyAt(*light, *at);
    }
    // The local unique_ptr owns the light until this push, so a refused light is freed on return.
    // An accepted one must be stored, or the group would keep a dangling pointer.
    if (group->addLight(light.get())) interpreter.level->lights.push_back(std::move(light));
    return 0;
}

}  // namespace LevelScript
