// Interpreter: the runner, load finishing and the release of a level's objects.
#include "script/Interpreter.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/Trigger.h"
#include "physics/World.h"
#include "scene/Transform.h"

Interpreter::Interpreter() : mainProgram(new StatementList) {
    pushOwnedTransform(new Transform);
}

Interpreter::~Interpreter() {
    // --- Physics (triggers, then colliders and rigid bodies, then the world) ---
    // Triggers take their centre transforms with them. Each collider leaves the
    // dynamics world before it goes, and the shape its word made goes after it
    // (colliders do not own their shapes). The world goes last, empty.
    for (Ast::Trigger* trigger : triggers) delete trigger;
    triggers.clear();
    for (Physics::Collider* collider : colliders) {
        btCollisionShape* shape = collider->shape;
        delete collider;
        delete shape;
    }
    colliders.clear();
    delete physicsWorld;
    physicsWorld = nullptr;

    // --- Render: particle systems, styles, shaders, textures ---
    // Filled in by the render subsystem (textures also leave the texture registry).

    // --- Scene: groups and lights ---
    // Filled in with the group words: rootGroups and zGroups (child groups go
    // with their parent), then `lights`.

    // --- Scene: transforms ---
    for (auto& named : namedTransforms) delete named.second;
    for (Transform* transform : retiredTransforms) delete transform;
    for (Transform* transform : stackTransforms) delete transform;

    // --- Script: compiled programs ---
    for (auto& word : words) delete word.second;
    for (StatementList* list : replacedWords) delete list;
    delete mainProgram;
}

void Interpreter::run(const StatementList& list) {
    Ast::Statement* const* statements = list.data();
    const unsigned count = static_cast<unsigned>(list.size());
    unsigned index = 0;
    try {
        // A jump before the start wraps to a large unsigned index and ends the run too.
        while (index < count) index += static_cast<unsigned>(statements[index]->execute(*this)) + 1u;
    } catch (const Ast::StackUnderflowException& underflow) {
        throw Ast::Exception(statements[index], underflow);
    }
}

namespace {
// Keeps runDepth right however the nested run ends.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

void Interpreter::runNested(const StatementList& list, Ast::Statement& caller) {
    if (runDepth >= MAX_RUN_DEPTH) {
        throw Ast::Exception(&caller, "Recursion too deep");
    }
    DepthGuard guard(runDepth);
    run(list);
}

bool Interpreter::runReporting(const StatementList& list) {
    try {
        run(list);
        return true;
    } catch (const Ast::Exception& exception) {
        Log::error(exception.message, exception.statementText());
        return false;
    }
}

void Interpreter::finishLoad() {
    for (Transform* transform : retiredTransforms) delete transform;
    retiredTransforms.clear();
    while (!transformStack.empty()) {
        Transform* transform = transformStack.pop();
        // Transforms that belong to someone else (a group's) are only taken off.
        if (stackTransforms.erase(transform)) retiredTransforms.push_back(transform);
    }
    pushOwnedTransform(new Transform);
}

void Interpreter::resetColliders() {
    // Filled in by the physics subsystem (rigid bodies and their snapshots).
}

Transform* Interpreter::currentTransform() const {
    return transformStack.empty() ? nullptr : transformStack.items().back();
}

void Interpreter::pushOwnedTransform(Transform* transform) {
    stackTransforms.insert(transform);
    transformStack.push(transform);
}

void Interpreter::popTransform() {
    Transform* transform = transformStack.pop();
    if (stackTransforms.erase(transform)) delete transform;
}
