// SimulatedTransform: a scene node whose placement a simulation writes.
//
// Groups hold their collider as one of these, so that the renderer can bring a
// collider's node up to date each frame (syncFromPhysics) without knowing the
// physics library that implements it.
#pragma once

#include "scene/Transform.h"

class SimulatedTransform : public Transform {
public:
    // Takes the simulated placement into the node's world matrix.
    virtual void syncFromPhysics() = 0;
};
