// SimulatedTransform: a scene node whose placement a simulation writes.
//
// Groups hold their collider as one of these, without knowing the physics
// library that implements it; the level brings every collider's node up to
// date once a frame, after the physics step (syncFromPhysics).
#pragma once

#include "scene/Transform.h"

class SimulatedTransform : public Transform {
public:
    // Takes the simulated placement into the node's world matrix.
    virtual void syncFromPhysics() = 0;
};
