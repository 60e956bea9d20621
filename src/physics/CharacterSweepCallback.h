// Physics::CharacterSweepCallback: the closest-hit sweep
// result of the character controller. It ignores the character's own object,
// objects without contact response (ghost colliders never block the character)
// and surfaces whose normal points less than `minSlopeDot` along `up`.
#pragma once

#include <btBulletCollisionCommon.h>

namespace Physics {

class CharacterSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CharacterSweepCallback(const btCollisionObject* me, const btVector3& up, btScalar minSlopeDot)
        : btCollisionWorld::ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)),
          me(me), up(up), minSlopeDot(minSlopeDot)
    {
        // Sweep with the character's own filter, so it only meets what shares its phase.
        if (const btBroadphaseProxy* proxy = me->getBroadphaseHandle()) {
            m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            m_collisionFilterMask = proxy->m_collisionFilterMask;
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        if (result.m_hitCollisionObject == me || !result.m_hitCollisionObject->hasContactResponse())
            return 1.0f;
        btVector3 normal = normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (up.dot(normal) < minSlopeDot)
            return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const btCollisionObject* me;
    btVector3 up;
    btScalar minSlopeDot;
};

}  // namespace Physics
