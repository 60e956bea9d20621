// Interpreter: the runner, load finishing and the release of a level's objects.
#include "script/Interpreter.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "log/Log.h"
#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"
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

// Each statement jumps straight to the code of the next one (labels as values,
// a GCC and Clang extension): one indirect jump per statement, predicted per
// statement class, instead of a call through the vtable.
void Interpreter::run(const StatementList& list) {
    Ast::Statement* const* statements = list.data();
    const Ast::HotStatement* hot = list.hotData();
    const unsigned count = static_cast<unsigned>(list.size());
    unsigned index = 0;
    static void* const targets[] = {
        &&hotNone,
#define TURBINE_HOT_TARGET(Class) &&hot##Class,
        TURBINE_HOT_STATEMENTS(TURBINE_HOT_TARGET)
#undef TURBINE_HOT_TARGET
    };
    try {
        Ast::Statement* statement;
        // A jump before the start wraps to a large unsigned index and ends the run too.
#define TURBINE_NEXT(offset)                               \
    index += static_cast<unsigned>(offset) + 1u;           \
    if (index >= count) goto finished;                     \
    statement = statements[index];                         \
    goto* targets[hot[index]];

        if (count == 0) goto finished;
        statement = statements[0];
        goto* targets[hot[0]];

    hotNone:
        TURBINE_NEXT(statement->execute(*this))
#define TURBINE_HOT_CASE(Class) \
    hot##Class:                 \
        TURBINE_NEXT(static_cast<Ast::Class*>(statement)->Ast::Class::execute(*this))
        TURBINE_HOT_STATEMENTS(TURBINE_HOT_CASE)
#undef TURBINE_HOT_CASE
#undef TURBINE_NEXT
    finished:;
    } catch (const Ast::StackUnderflowException& underflow) {
        throw Ast::Exception(statements[index], underflow);
    }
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
