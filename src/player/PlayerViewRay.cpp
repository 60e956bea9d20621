// PlayerController's view ray: what the eye looks at, for shooting, picking
// up and the level's look-at. It sees through the player's own capsule, ghost
// colliders (trigger volumes) and anything without an owning collider.
#include "player/PlayerController.h"

#include <btBulletDynamicsCommon.h>

#include "player/PlayerShared.h"

using namespace PlayerShared;

namespace {

const float VIEW_RAY_LENGTH = 10000.0f;

// An object passes as visible only with a user pointer set, which castViewRay relies on when it
// reads the owner of a hit.
bool playerSeesThrough(const btCollisionObject* object, const btCollisionObject* self)
{
    return object == self || !object->hasContactResponse() || !object->getUserPointer();
}

// Seen-through objects are turned away in needsCollision, before the ray is tested against their
// shapes, so one standing in front can't take the place of the closest hit behind it.
struct ViewRayCallback : btCollisionWorld::ClosestRayResultCallback {
    ViewRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self)
    {
        // The base class checks the group and the mask against the object's own mask and group, so
        // both are widened.
        m_collisionFilterGroup = Physics::ALL_PHASES;
        m_collisionFilterMask = Physics::ALL_PHASES;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return ClosestRayResultCallback::needsCollision(proxy)
            && !playerSeesThrough(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    const btCollisionObject* self;
};

}  // namespace

glm::mat4 PlayerController::headWorld() { return head->getWorldMatrix(); }

PlayerController::ViewRayHit PlayerController::castViewRay() const
{
    glm::mat4 w = head->getWorldMatrix();
    glm::vec3 eye(w[3]);
    // The head looks along its negative z axis: unrotated at the origin, the ray ends at z =
    // -10000.
    glm::vec3 end = eye - VIEW_RAY_LENGTH * glm::vec3(w[2]);
    ViewRayCallback ray(toBullet(eye), toBullet(end), ghostObject);
    world->dynamicsWorld()->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    ViewRayHit hit;
    if (ray.hasHit()) {
        // needsCollision let no object without a user pointer through. On a miss, hit keeps its
        // initial values.
        hit.owner = static_cast<Physics::Collider*>(ray.m_collisionObject->getUserPointer());
        hit.point = toGlm(ray.m_hitPointWorld);
    }
    return hit;
}

Physics::Collider* PlayerController::shotTarget() const { return castViewRay().owner; }

Physics::Collider* PlayerController::lookAtCollider() const { return shotTarget(); }
