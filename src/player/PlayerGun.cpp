// PlayerController's gun: a rigid body of the level held on a soft
// constraint in front of the eye (let go while walking or crouched, carried
// stiffly then), and the shot that shifts a collider into the gun's phase.
#include "player/PlayerController.h"

#include <btBulletDynamicsCommon.h>

#include "physics/RigidBody.h"
#include "player/PlayerShared.h"

using namespace PlayerShared;

void PlayerController::attachGun(Physics::RigidBody* body)
{
    if (!body || !body->body)
        return;
    removeGunConstraint();
    gun = body;
    gunOffset = glm::vec3(0.2f, -0.15f, -0.1f);

    // Filter 0: the gun collides with nothing and no ray sees it.
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    dynamics->removeRigidBody(body->body);
    body->collisionFilter = 0;
    dynamics->addRigidBody(body->body, 0, 0);
    body->body->setActivationState(DISABLE_DEACTIVATION);
    body->body->setGravity(btVector3(0, 0, 0));

    gunConstraint = std::make_unique<btGeneric6DofConstraint>(*body->body, btTransform::getIdentity(), true);
    gunConstraint->setLinearLowerLimit(btVector3(-0.0f, -0.0f, -0.0f));
    gunConstraint->setLinearUpperLimit(btVector3(0, 0, 0));
    gunConstraint->setAngularLowerLimit(btVector3(-0.0f, -0.0f, -0.0f));
    gunConstraint->setAngularUpperLimit(btVector3(0, 0, 0));
    dynamics->addConstraint(gunConstraint.get(), true);
    applyParameters(*gunConstraint, gunAxisParameters);
    gunDetached = false;
}

void PlayerController::removeGunConstraint()
{
    if (!gunConstraint)
        return;
    if (!gunDetached)
        world->dynamicsWorld()->removeConstraint(gunConstraint.get());
    gunConstraint.reset();
}

// Walking or crouched, the gun leaves its constraint and is carried stiffly; it
// goes back on it at the first look around once the player stands still.
void PlayerController::detachGunWhileMoving(bool moving, bool looking)
{
    if (!gunConstraint)
        return;
    if (moving) {
        if (!gunDetached) {
            world->dynamicsWorld()->removeConstraint(gunConstraint.get());
            gunDetached = true;
        }
    } else if (looking && gunDetached) {
        world->dynamicsWorld()->addConstraint(gunConstraint.get(), true);
        gunDetached = false;
    }
}

void PlayerController::updateGun()
{
    if (!gunConstraint)
        return;
    // The gun is drawn in the phase a shot gives (its own phase, filter 0, stays).
    for (const AttachedModel& model : gun->models)
        *model.phase = gunPhase;
    glm::mat4 w = headWorld();
    glm::mat3 r(w);
    if (held)  // the gun turns aside while the hands are full
        r = rotationAbout(glm::radians(-55.0f), glm::vec3(w[0]) + glm::vec3(w[1])) * r;
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), glm::vec3(w[3])) * glm::mat4(r)
        * glm::translate(glm::mat4(1.0f), gunOffset);

    if (gunDetached) {
        gun->body->setWorldTransform(toBullet(frame));
        return;
    }

    // Each constraint axis takes the per-world-axis settings weighted by how much
    // the view's corresponding axis points along each world axis.
    ConstraintParameters blended;
    for (int setting = 0; setting < 2; ++setting) {
        for (int axis = 0; axis < 6; ++axis) {
            glm::vec3 c(w[axis % 3]);
            int base = setting * 6 + (axis < 3 ? 0 : 3);
            blended[setting * 6 + axis] = c.x * c.x * gunWorldParameters[base] + c.y * c.y * gunWorldParameters[base + 1]
                + c.z * c.z * gunWorldParameters[base + 2];
        }
    }
    applyParameters(*gunConstraint, blended);
    gunConstraint->getFrameOffsetA() = toBullet(frame);
}

void PlayerController::shoot()
{
    if (noclip)
        return;
    glm::mat4 w = headWorld();
    glm::vec3 c1(w[1]);
    glm::vec3 c2(w[2]);
    if (gunConstraint && !gunDetached)
        gun->applyImpulse(c1 * (1000.0f / 240.0f), -c2 * 0.5f);

    ViewRayHit hit = castViewRay();
    if (!hit.owner || !hit.owner->shiftable)
        return;
    hit.owner->shiftPhase(gunPhase.x, gunPhase.y, gunPhase.z);
    auto* body = dynamic_cast<Physics::RigidBody*>(hit.owner);
    if (body && body->body && isDynamic(body->body))
        body->applyImpulse(-c2 * (1250.0f / 240.0f), hit.point - toGlm(body->body->getWorldTransform().getOrigin()));
}
