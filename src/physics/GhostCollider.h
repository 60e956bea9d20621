// Physics::GhostCollider: a collider whose object is a pair-caching ghost with
// no contact response. Bodies pass through it; it reports the dynamic bodies
// that currently penetrate it (the volume of a collider trigger).
#pragma once

#include <vector>

#include "physics/Collider.h"
#include "physics/GhostContacts.h"

namespace Physics {

class GhostCollider : public Collider {
public:
    GhostCollider(btCollisionShape* shape, World* world);

    // Fills `out` with the colliders of the dynamic bodies penetrating the ghost,
    // each once, in the order their first penetrating contact is met.
    void overlappingColliders(std::vector<Collider*>& out);

    btPairCachingGhostObject* ghostObject;  // the same object as collisionObject

private:
    GhostContacts contacts;  // reused by every query
};

}  // namespace Physics
