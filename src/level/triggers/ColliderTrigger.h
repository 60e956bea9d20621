// LevelScript::ColliderTrigger: runs its word once per frame for every dynamic body
// inside its ghost collider, with that body's collider pushed on the
// Interpreter's collider stack for the word to take. After each run the
// collider stack is back at its depth before the push, whatever the word did.
#pragma once

#include <vector>

#include "level/triggers/Trigger.h"

namespace Physics { class Collider; class GhostCollider; }

namespace LevelScript {

class ColliderTrigger : public Trigger {
public:
    ColliderTrigger(StatementList* word, Physics::GhostCollider* ghost) : Trigger(word), ghost(ghost) {}

    void check(LevelEnvironment& env) override;
    // Cannot stop: logs a warning.
    void stop() override;

    Physics::GhostCollider* ghost;  // not owned

private:
    std::vector<Physics::Collider*> inside;  // reused every frame
};

}  // namespace LevelScript
