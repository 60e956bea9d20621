// LevelScript::ColliderTrigger: bodies inside a ghost volume.
#include "level/triggers/ColliderTrigger.h"

#include "level/LevelEnvironment.h"

#include "physics/GhostCollider.h"
#include "script/Interpreter.h"

namespace LevelScript {

void ColliderTrigger::check(LevelEnvironment& env)
{
    // Nothing to watch: the bodies inside are asked for in a frame that can run the word.
    if (budgetSpent(env)) return;
    ghost->overlappingColliders(inside);
    Ast::Stack<Physics::Collider*>& colliders = env.interpreter->colliderStack;
    for (Physics::Collider* collider : inside) {
        const size_t depth = colliders.size();
        colliders.push(collider);
        runWord(env, *word);
        // The word is meant to take the collider; one that does not (or fails
        // first) would otherwise grow the stack by one in every frame.
        while (colliders.size() > depth) colliders.pop();
    }
}

void ColliderTrigger::stop() { refuseStop(); }

}  // namespace LevelScript
