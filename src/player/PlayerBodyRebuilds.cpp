// PlayerController's answer to its world's body rebuilds (level reset,
// inertia changes): a carried body is dropped and a frozen support forgotten
// before its Bullet body goes, and the gun is attached again to its new one.
#include "player/PlayerController.h"

#include <algorithm>

#include "physics/RigidBody.h"

void PlayerController::bodyWillRebuild(Physics::RigidBody& body)
{
    if (&body == held)
        release(glm::vec3(0.0f));
    // Its new body is not frozen: if still stood on, it is frozen again as new.
    supportBodies.erase(std::remove(supportBodies.begin(), supportBodies.end(), &body), supportBodies.end());
    if (&body == gun)
        removeGunConstraint();
}

void PlayerController::bodyRebuilt(Physics::RigidBody& body)
{
    if (&body == gun)
        attachGun(gun);
}
