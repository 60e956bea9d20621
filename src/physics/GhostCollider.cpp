// Physics::GhostCollider: the ghost object and its penetrating dynamic bodies.
#include "physics/GhostCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "physics/World.h"

namespace Physics {

// Builds a ghost that detects bodies without blocking them, and lists the colliders it penetrates
// by walking its contact manifolds. The ghost is also stored as the base's collision object, so
// the base class syncs, registers and frees it. Each query reads the contacts Bullet last computed
// and replaces the caller's list.
GhostCollider::GhostCollider(btCollisionShape* shape, World* world)
{
    this->shape = shape;
    this->world = world;
    ghostObject = new btPairCachingGhostObject();
    ghostObject->setCollisionShape(shape);
    ghostObject->setCollisionFlags(ghostObject->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The pointer is read back from void* as a Collider*, so it must be stored as exactly that
    // type.
    ghostObject->setUserPointer(static_cast<Collider*>(this));
    collisionObject = ghostObject;
}

void GhostCollider::overlappingColliders(std::vector<Collider*>& out)
{
    out.clear();
    contacts.forEachManifold(*ghostObject, *world->dynamicsWorld(),
        [&out](const btPersistentManifold& manifold, const btCollisionObject* other, bool) {
            // Only actual penetration counts; touching or separated points do not.
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                if (manifold.getContactPoint(p).getDistance() >= 0.0f)
                    continue;
                if (other->isStaticOrKinematicObject() || !other->getUserPointer())
                    return;
                Collider* owner = static_cast<Collider*>(other->getUserPointer());
                // A body can have several manifolds with the ghost, so the owner may already be
                // listed.
                if (std::find(out.begin(), out.end(), owner) == out.end())
                    out.push_back(owner);
                return;
            }
        });
}

}  // namespace Physics
