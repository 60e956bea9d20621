// Ast::ColliderTrigger: bodies inside a ghost volume.
#include "script/ColliderTrigger.h"

#include "physics/GhostCollider.h"
#include "script/Interpreter.h"

namespace Ast {

void ColliderTrigger::check(LevelEnvironment& env)
{
    ghost->overlappingColliders(inside);
    for (Physics::Collider* collider : inside) {
        // Each collider is pushed just before its own run of the word, so that run can find it on
        // top of the stack.
        env.interpreter->colliderStack.push(collider);
        runWord(env, *word);
    }
}

void ColliderTrigger::stop() { refuseStop(); }

}  // namespace Ast
