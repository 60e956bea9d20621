// LevelScript::RaycastTrigger: starts running its word when the player looks at its
// collider. After a stop the player has to look away and back before it fires
// again.
#pragma once

#include "level/triggers/Trigger.h"

namespace Physics { class Collider; }

namespace LevelScript {

class RaycastTrigger : public Trigger {
public:
    RaycastTrigger(StatementList* word, Physics::Collider* collider)
        : Trigger(word), collider(collider), fired(false), seen(false) {}

    void check(LevelEnvironment& env) override;
    void stop() override;

    Physics::Collider* collider;  // not owned
    bool fired;
    bool seen;

protected:
    // The player's view ray hits this trigger's collider first in this frame.
    bool lookedAt(const LevelEnvironment& env) const;
};

}  // namespace LevelScript
