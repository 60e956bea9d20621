// LevelScript::ProximityTrigger: starts running its word in the frame after the camera
// came strictly closer than the radius to its centre, and runs it every frame
// until stopped.
#pragma once

#include "level/triggers/Trigger.h"

namespace LevelScript {

class ProximityTrigger : public Trigger {
public:
    // Takes ownership of `node`, whose world position is the centre.
    ProximityTrigger(StatementList* word, Transform* node, float radiusSquared);
    ~ProximityTrigger() override;

    void check(LevelEnvironment& env) override;
    // Ends the run; the camera is watched again from the next check.
    void stop() override;

    Transform* node;  // owned
    float radiusSquared;
    bool fired;
};

}  // namespace LevelScript
