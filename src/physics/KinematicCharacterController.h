// Physics::KinematicCharacterController: moves a capsule ghost through the world
// without letting the solver push it. Every sub-step it pushes the capsule out of
// deep penetrations, sweeps it up by the step height, across by the walk
// displacement (sliding along walls), and down by the step height plus the fall,
// landing only on surfaces no steeper than the maximum slope. It integrates its
// own gravity and jumping. The owner registers it with addAction and removes it
// before deleting it.
#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <LinearMath/btVector3.h>
#include <btBulletCollisionCommon.h>

#include "physics/CharacterControllerInterface.h"

namespace Physics {

class KinematicCharacterController : public CharacterControllerInterface {
public:
    KinematicCharacterController(btPairCachingGhostObject* ghostObject, btConvexShape* convexShape, btScalar stepHeight);
    ~KinematicCharacterController() override = default;

    void updateAction(btCollisionWorld* collisionWorld, btScalar dt) override;
    void debugDraw(btIDebugDraw* drawer) override;
    void setWalkDirection(const btVector3& walkDirection) override;
    void setVelocityForTimeInterval(const btVector3& velocity, btScalar timeInterval) override;
    void reset(btCollisionWorld* collisionWorld) override;
    void warp(const btVector3& origin) override;
    void preStep(btCollisionWorld* collisionWorld) override;
    void playerStep(btCollisionWorld* collisionWorld, btScalar dt) override;
    bool canJump() const override;
    void jump() override;
    bool onGround() const override;
    void setUpInterpolate(bool value) override;

    btScalar getVerticalVelocity() const { return verticalVelocity; }
    btScalar getVerticalOffset() const { return verticalOffset; }
    bool getWasJumping() const { return wasJumping; }
    const btVector3& getNormalizedDirection() const { return normalizedDirection; }
    btPairCachingGhostObject* getGhostObject() const { return ghostObject; }

    // Pushes the ghost out of contacts deeper than 0.2, by a fifth of their depth;
    // true when it moved the ghost.
    bool resolvePenetration(btCollisionWorld* collisionWorld);

    // Owners tune these after construction.
    btScalar gravity;
    btScalar jumpSpeed;

private:
    const btVector3& up() const;
    void sweep(btCollisionWorld* collisionWorld, const btTransform& start, const btTransform& end,
        btCollisionWorld::ClosestConvexResultCallback& callback, btScalar allowedPenetration) const;
    void stepUp(btCollisionWorld* collisionWorld);
    void stepAcross(btCollisionWorld* collisionWorld, const btVector3& move);
    void slideAlong(const btVector3& hitNormal);
    void stepDown(btCollisionWorld* collisionWorld, btScalar dt);

    btPairCachingGhostObject* ghostObject;
    btConvexShape* convexShape;
    btScalar verticalVelocity;
    btScalar verticalOffset;
    btScalar fallSpeed;
    btScalar maxSlopeRadians;
    btScalar maxSlopeCosine;
    btScalar stepHeight;
    btScalar addedMargin;
    btVector3 walkDirection;
    btVector3 normalizedDirection;
    btVector3 currentPosition;
    btScalar currentStepOffset;
    btVector3 targetPosition;
    btManifoldArray manifoldArray;  // reused by every penetration pass
    bool wasOnGround;
    bool wasJumping;
    bool useGhostObjectSweepTest;
    bool useWalkDirection;
    btScalar velocityTimeInterval;
    int upAxis;
    bool interpolateUp;
};

}  // namespace Physics
