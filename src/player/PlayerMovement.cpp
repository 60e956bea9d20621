// PlayerController's movement: the frame update (mouse look, walking, the
// capsule's shape while jumping and crouching, the node following the capsule,
// then the gun, the held body and support), jumping, crouching and standing up
// where the head has room.
#include "player/PlayerController.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "physics/KinematicCharacterController.h"
#include "player/PlayerShared.h"

using namespace PlayerShared;

namespace {

const float WALK_PER_SUB_STEP = 0.019583333f;  // 4.7 units per second at 240 sub-steps
const float CROUCHING_CENTRE = 0.475f;
const float STANDING_EYE = 1.6f;
const float CROUCHING_EYE = 0.8f;
// The stand-up sweep reaches the top of the standing capsule: standing up lifts
// the crouched centre by 0.4, and the standing capsule reaches 0.915 above it.
const float PROBE_END = 0.4f + 0.915f - PROBE_RADIUS;

struct HeadroomCallback : btCollisionWorld::ClosestConvexResultCallback {
    HeadroomCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self, uint16_t filter)
        : ClosestConvexResultCallback(from, to), self(self)
    {
        m_collisionFilterGroup = filter;
        m_collisionFilterMask = filter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ClosestConvexResultCallback::needsCollision(proxy) && object != self && object->hasContactResponse();
    }
    const btCollisionObject* self;
};

}  // namespace

void PlayerController::update(float seconds, const unsigned char* keys, int x, int y, int dx, int dy, int buttons)
{
    if (noclip) {
        // The capsule stays behind; it must not keep walking with the last keys.
        controller->setWalkDirection(btVector3(0, 0, 0));
        Player::update(seconds, keys, x, y, dx, dy, buttons);
        return;
    }
    look(dx, dy);

    glm::vec3 walk(0.0f);
    if (isDown(keys, KEY_W)) walk += forward();
    if (isDown(keys, KEY_S)) walk -= forward();
    if (isDown(keys, KEY_A)) walk += left();
    if (isDown(keys, KEY_D)) walk -= left();
    controller->setWalkDirection(toBullet(walk * WALK_PER_SUB_STEP));

    if (!controller->getWasJumping())
        endJumpTuck();
    if (!isDown(keys, KEY_RCTRL) && !isDown(keys, KEY_LCTRL))
        tryStandUp();

    // Capsule shape: tucked while rising in a jump, short while crouched. A
    // crouched jump keeps the crouching capsule: it is shorter than the tucked
    // one, which would reach into the floor and end the jump at once.
    float verticalOffset = controller->getVerticalOffset();
    if (jumped && !jumpShapeApplied && !crouched && verticalOffset > 0.0f) {
        setCapsuleDimensions(jumpingDimensions);
        jumpShapeApplied = true;
    }
    if (jumpShapeApplied && verticalOffset <= 0.0f) {
        setCapsuleDimensions(crouched ? crouchingDimensions : standingDimensions);
        jumpShapeApplied = false;
    }
    if (crouched) {
        if (!jumpShapeApplied && !crouchShapeApplied) {
            setCapsuleDimensions(crouchingDimensions);
            crouchShapeApplied = true;
        }
    } else if (!jumpShapeApplied && crouchShapeApplied) {
        setCapsuleDimensions(standingDimensions);
        crouchShapeApplied = false;
    }

    // The node itself is invalidated, so its world matrix (camera, fall-out
    // check) follows walking and falling.
    Player::position = toGlm(ghostObject->getWorldTransform().getOrigin()) - eyeOffset;
    Player::invalidate();

    detachGunWhileMoving(glm::length(walk) > 0.0f || crouched, dx != 0 || dy != 0);
    updateGun();
    updateHeld();
    updateSupport();
}

void PlayerController::setCapsuleDimensions(glm::vec3 dimensions)
{
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    dynamics->removeCollisionObject(ghostObject);
    capsule->setImplicitShapeDimensions(toBullet(dimensions));
    dynamics->addCollisionObject(ghostObject, collisionFilter, collisionFilter);
    capsuleReinserted = true;
}

void PlayerController::startJump()
{
    if (noclip || !controller->canJump())
        return;
    jumped = true;
    controller->jump();
}

void PlayerController::endJumpTuck()
{
    if (!noclip)
        jumped = false;
}

void PlayerController::crouch()
{
    if (noclip || crouched)
        return;
    crouched = true;
    eyeOffset = up() * CROUCHING_CENTRE;
    glm::vec3 eye = up() * CROUCHING_EYE;
    head->setPosition(eye.x, eye.y, eye.z);
}

void PlayerController::tryStandUp()
{
    if (noclip || !crouched)
        return;
    glm::vec3 centre = toGlm(ghostObject->getWorldTransform().getOrigin());
    btVector3 from = toBullet(centre + up() * (jumpShapeApplied ? 0.425f : 0.225f));
    btVector3 to = toBullet(centre + up() * PROBE_END);
    HeadroomCallback room(from, to, ghostObject, collisionFilter);
    world->dynamicsWorld()->convexSweepTest(headroomProbe.get(), btTransform(btMatrix3x3::getIdentity(), from),
        btTransform(btMatrix3x3::getIdentity(), to), room, 0.0f);
    if (room.hasHit())
        return;
    eyeOffset = up() * STANDING_CENTRE;
    glm::vec3 eye = up() * STANDING_EYE;
    head->setPosition(eye.x, eye.y, eye.z);
    crouched = false;
}
