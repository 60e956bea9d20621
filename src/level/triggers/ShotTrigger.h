// LevelScript::ShotTrigger: starts running its word in the frame after the player shot
// while looking at its collider; a new shot fires it again after a stop.
#pragma once

#include "level/triggers/RaycastTrigger.h"

namespace LevelScript {

class ShotTrigger : public RaycastTrigger {
public:
    ShotTrigger(StatementList* word, Physics::Collider* collider) : RaycastTrigger(word, collider) {}

    void check(LevelEnvironment& env) override;
};

}  // namespace LevelScript
