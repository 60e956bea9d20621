// Physics::GhostCollider: the ghost object and its penetrating dynamic bodies.
#include "physics/GhostCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "physics/World.h"

namespace Physics {

GhostCollider::GhostCollider(btCollisionShape* shape, World* world)
{
    this->shape = shape;
    this->world = world;
    ghostObject = new btPairCachingGhostObject();
    ghostObject->setCollisionShape(shape);
    ghostObject->setCollisionFlags(ghostObject->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghostObject->setUserPointer(static_cast<Collider*>(this));
    collisionObject = ghostObject;
}

void GhostCollider::overlappingColliders(std::vector<Collider*>& out)
{
    out.clear();
    btOverlappingPairCache* worldPairs = world->dynamicsWorld()->getBroadphase()->getOverlappingPairCache();
    btBroadphasePairArray& pairs = ghostObject->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair* pair = worldPairs->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
        if (!pair || !pair->m_algorithm)
            continue;
        manifoldArray.resize(0);
        pair->m_algorithm->getAllContactManifolds(manifoldArray);
        for (int m = 0; m < manifoldArray.size(); ++m) {
            const btPersistentManifold* manifold = manifoldArray[m];
            const btCollisionObject* other = manifold->getBody0() == ghostObject ? manifold->getBody1() : manifold->getBody0();
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                if (manifold->getContactPoint(p).getDistance() >= 0.0f)
                    continue;
                if (other->isStaticOrKinematicObject() || !other->getUserPointer())
                    break;
                Collider* owner = static_cast<Collider*>(other->getUserPointer());
                if (std::find(out.begin(), out.end(), owner) == out.end())
                    out.push_back(owner);
                break;
            }
        }
    }
}

}  // namespace Physics
