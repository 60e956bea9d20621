// Physics::CharacterControllerInterface: what the player drives a character
// controller through. The controller is a Bullet action, so the dynamics world
// calls updateAction once per simulation sub-step.
#pragma once

#include <BulletDynamics/Dynamics/btActionInterface.h>

class btCollisionWorld;
class btVector3;

namespace Physics {

class CharacterControllerInterface : public btActionInterface {
public:
    ~CharacterControllerInterface() override = default;

    virtual void setWalkDirection(const btVector3& walkDirection) = 0;
    virtual void setVelocityForTimeInterval(const btVector3& velocity, btScalar timeInterval) = 0;
    virtual void reset(btCollisionWorld* collisionWorld) = 0;
    virtual void warp(const btVector3& origin) = 0;
    virtual void preStep(btCollisionWorld* collisionWorld) = 0;
    virtual void playerStep(btCollisionWorld* collisionWorld, btScalar dt) = 0;
    virtual bool canJump() const = 0;
    virtual void jump() = 0;
    virtual bool onGround() const = 0;
    virtual void setUpInterpolate(bool value) = 0;
};

}  // namespace Physics
