// Physics::GhostContacts: walks the contact manifolds of everything a pair-caching
// ghost overlaps, from the ghost's own pair list through the world's pair cache to
// each pair's collision algorithm. Ghost volumes and the player's capsule both ask
// this; the manifold list is kept between walks, so a walk allocates nothing once
// it has grown to the largest pair.
#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

namespace Physics {

class GhostContacts {
public:
    // Calls visit(manifold, other, ghostIsFirst) for every manifold of every pair
    // of `ghost` that the world's pair cache holds with a collision algorithm;
    // `other` is the manifold's body that is not the ghost.
    template <typename Visitor>
    void forEachManifold(btPairCachingGhostObject& ghost, btCollisionWorld& world, Visitor&& visit) {
        btOverlappingPairCache* worldPairs = world.getBroadphase()->getOverlappingPairCache();
        btBroadphasePairArray& pairs = ghost.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair* pair = worldPairs->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            if (!pair || !pair->m_algorithm) continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                const btPersistentManifold& manifold = *manifolds[m];
                const bool ghostIsFirst = manifold.getBody0() == &ghost;
                visit(manifold, ghostIsFirst ? manifold.getBody1() : manifold.getBody0(), ghostIsFirst);
            }
        }
    }

private:
    btManifoldArray manifolds;
};

}  // namespace Physics
