// PlayerController's carrying: picking up a pickable body within reach and
// in a shared phase, holding it on a constraint in front of the eye (squared to
// the view, dropped when stuck), dropping and throwing it.
#include "player/PlayerController.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "log/Log.h"
#include "physics/RigidBody.h"
#include "player/PlayerShared.h"

using namespace PlayerShared;

namespace {

const float REACH = 1.0f;
const float HOLD_DISTANCE = 1.5f;
const float HOLD_LIMIT = 0.03f;
const float STUCK_SLACK = 0.5f;
const float MOVED = 0.001f;
const float SQUARE_COSINE = 0.9238795f;         // cos 22.5 degrees

bool isNaN(const glm::vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

}  // namespace

void PlayerController::pickUp()
{
    if (noclip)
        return;
    ViewRayHit hit = castViewRay();
    if (!hit.owner)
        return;
    glm::vec3 eye(headWorld()[3]);
    if (glm::length(hit.point - eye) > REACH)
        return;
    auto* body = dynamic_cast<Physics::RigidBody*>(hit.owner);
    if (!body || !body->body || !isDynamic(body->body) || !body->pickable || !sharesPhase(body->phase, phase))
        return;

    held = body;
    btRigidBody* bullet = body->body;
    bullet->setActivationState(DISABLE_DEACTIVATION);
    holdConstraint = std::make_unique<btGeneric6DofConstraint>(*bullet, btTransform::getIdentity(), true);
    holdConstraint->setLinearLowerLimit(btVector3(-HOLD_LIMIT, -HOLD_LIMIT, -HOLD_LIMIT));
    holdConstraint->setLinearUpperLimit(btVector3(HOLD_LIMIT, HOLD_LIMIT, HOLD_LIMIT));
    holdConstraint->setAngularLowerLimit(btVector3(-HOLD_LIMIT, -HOLD_LIMIT, -HOLD_LIMIT));
    holdConstraint->setAngularUpperLimit(btVector3(HOLD_LIMIT, HOLD_LIMIT, HOLD_LIMIT));
    world->dynamicsWorld()->addConstraint(holdConstraint.get(), true);
    applyParameters(*holdConstraint, holdParameters);

    btTransform pose;
    bullet->getMotionState()->getWorldTransform(pose);
    heldOrientation = glm::transpose(Player::rotation) * toGlm(pose.getBasis());

    // Snap to square: a column within 22.5 degrees of an axis is turned onto it.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float component = heldOrientation[i][j];
            if (std::abs(component) <= SQUARE_COSINE)
                continue;
            glm::vec3 target(0.0f);
            target[j] = component < 0.0f ? -1.0f : 1.0f;
            glm::vec3 axis = glm::cross(heldOrientation[i], target);
            if (glm::length(axis) > 0.0f)
                heldOrientation = rotationAbout(clampedAcos(glm::dot(heldOrientation[i], target)), axis) * heldOrientation;
            break;
        }
        for (int k = 0; k < 3; ++k)
            heldOrientation[k] = glm::normalize(heldOrientation[k]);
    }
}

void PlayerController::updateHeld()
{
    if (!held)
        return;
    glm::vec3 pos = toGlm(held->body->getWorldTransform().getOrigin());
    if (isNaN(pos)) {
        Log::error("Player", "Rigid body lost in Bullet singularity");
        release(glm::vec3(0.0f));
        return;
    }

    glm::mat4 w = headWorld();
    glm::vec3 eye(w[3]);
    glm::vec3 view = -glm::vec3(w[2]);
    // The hold point never sinks more than 45 degrees below the horizon.
    if (clampedAcos(glm::dot(glm::normalize(up()), glm::normalize(view))) > glm::radians(135.0f))
        view = rotationAbout(glm::radians(135.0f), left()) * up();
    glm::vec3 target = eye + view * HOLD_DISTANCE;
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), target) * glm::mat4(Player::rotation * heldOrientation);
    holdConstraint->getFrameOffsetA() = toBullet(frame);
    // The stuck test below judges the body against the hold point it was pulled to
    // during the last step: the one set now has not had a step to act, so a quick
    // turn would otherwise drop a body resting at its hold point.
    const glm::vec3 pulledTo = heldAnchor;
    const glm::vec3 pulledFrom = heldEye;
    heldAnchor = target;
    heldEye = eye;

    if (glm::length(lastHeldPosition - pos) >= MOVED) {
        lastHeldPosition = pos;
        return;
    }
    // It did not move: it may be stuck against something.
    glm::vec3 toAnchor = pulledTo - pulledFrom;
    glm::vec3 toBody = pos - pulledFrom;
    if (glm::dot(toAnchor, toBody) < 0.0f) {
        dropHeld();
        return;
    }
    float distance = glm::length(toBody);
    float anchorDistance = glm::length(toAnchor);
    float angle = distance > 0.0f && anchorDistance > 0.0f
        ? clampedAcos(glm::dot(toAnchor, toBody) / (anchorDistance * distance)) : 0.0f;
    if (distance * std::sin(angle) > STUCK_SLACK || distance * std::cos(angle) - anchorDistance > STUCK_SLACK) {
        dropHeld();
        return;
    }
    lastHeldPosition = pos;
}

void PlayerController::releaseHeld(glm::vec3 impulse)
{
    if (noclip || !held)
        return;
    release(impulse);
}

void PlayerController::release(glm::vec3 impulse)
{
    if (!held)
        return;
    world->dynamicsWorld()->removeConstraint(holdConstraint.get());
    holdConstraint.reset();
    btRigidBody* bullet = held->body;
    bullet->forceActivationState(ACTIVE_TAG);
    bullet->setDeactivationTime(0);
    bullet->applyDamping(1.0f);
    bullet->applyCentralImpulse(toBullet(impulse));
    lastHeldPosition = NOT_HOLDING;
    held = nullptr;
}

void PlayerController::throwHeld()
{
    glm::vec3 view = -glm::vec3(headWorld()[2]);
    releaseHeld(view * (2500.0f / 240.0f));
}

void PlayerController::dropHeld() { releaseHeld(glm::vec3(0.0f)); }
