// Physics::KinematicCharacterController: penetration recovery and the
// up / across / down sweeps of one sub-step.
#include "physics/KinematicCharacterController.h"

#include <algorithm>
#include <cmath>

#include "physics/CharacterSweepCallback.h"

namespace Physics {

namespace {

const btVector3 upAxisDirections[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};

const btScalar tinyLength = 1.1920929e-7f;

// Time budgets below this count as used up.
const btScalar spentBudget = 1e-6f;

// Contacts shallower than this are left to the sweeps.
const double maxPenetration = 0.2;

btVector3 normalizedOrZero(const btVector3& v)
{
    return v.length() < tinyLength ? btVector3(0, 0, 0) : v.normalized();
}

}  // namespace

KinematicCharacterController::KinematicCharacterController(btPairCachingGhostObject* ghostObject,
    btConvexShape* convexShape, btScalar stepHeight)
    : gravity(29.4f),
      jumpSpeed(10.0f),
      ghostObject(ghostObject),
      convexShape(convexShape),
      verticalVelocity(0),
      verticalOffset(0),
      fallSpeed(55.0f),
      maxSlopeRadians(0.7853982f),
      maxSlopeCosine(std::cos(0.7853982f)),
      stepHeight(stepHeight),
      addedMargin(0.02f),
      walkDirection(0, 0, 0),
      normalizedDirection(0, 0, 0),
      currentPosition(0, 0, 0),
      currentStepOffset(0),
      targetPosition(0, 0, 0),
      wasOnGround(false),
      wasJumping(false),
      useGhostObjectSweepTest(true),
      useWalkDirection(true),
      velocityTimeInterval(0),
      upAxis(1),
      interpolateUp(true)
{
}

const btVector3& KinematicCharacterController::up() const { return upAxisDirections[upAxis]; }

void KinematicCharacterController::updateAction(btCollisionWorld* collisionWorld, btScalar dt)
{
    preStep(collisionWorld);
    playerStep(collisionWorld, dt);
}

void KinematicCharacterController::debugDraw(btIDebugDraw*) {}

void KinematicCharacterController::setWalkDirection(const btVector3& direction)
{
    useWalkDirection = true;
    walkDirection = direction;
    normalizedDirection = normalizedOrZero(direction);
}

void KinematicCharacterController::setVelocityForTimeInterval(const btVector3& velocity, btScalar timeInterval)
{
    useWalkDirection = false;
    walkDirection = velocity;
    normalizedDirection = normalizedOrZero(velocity);
    velocityTimeInterval = timeInterval;
}

void KinematicCharacterController::reset(btCollisionWorld* collisionWorld)
{
    verticalVelocity = 0;
    verticalOffset = 0;
    wasOnGround = false;
    wasJumping = false;
    walkDirection.setValue(0, 0, 0);
    velocityTimeInterval = 0;

    btHashedOverlappingPairCache* cache = ghostObject->getOverlappingPairCache();
    while (cache->getOverlappingPairArray().size() > 0) {
        btBroadphasePair& pair = cache->getOverlappingPairArray()[0];
        cache->removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, collisionWorld->getDispatcher());
    }
}

void KinematicCharacterController::warp(const btVector3& origin)
{
    ghostObject->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), origin));
}

bool KinematicCharacterController::onGround() const { return verticalVelocity == 0 && verticalOffset == 0; }

bool KinematicCharacterController::canJump() const { return onGround(); }

void KinematicCharacterController::jump()
{
    if (!canJump())
        return;
    verticalVelocity = jumpSpeed;
    wasJumping = true;
}

void KinematicCharacterController::setUpInterpolate(bool value) { interpolateUp = value; }

void KinematicCharacterController::preStep(btCollisionWorld* collisionWorld)
{
    for (int pass = 0; pass < 5 && resolvePenetration(collisionWorld); ++pass) {
    }
    currentPosition = ghostObject->getWorldTransform().getOrigin();
    targetPosition = currentPosition;
}

bool KinematicCharacterController::resolvePenetration(btCollisionWorld* collisionWorld)
{
    btVector3 minAabb, maxAabb;
    convexShape->getAabb(ghostObject->getWorldTransform(), minAabb, maxAabb);
    collisionWorld->getBroadphase()->setAabb(ghostObject->getBroadphaseHandle(), minAabb, maxAabb,
        collisionWorld->getDispatcher());
    collisionWorld->getDispatcher()->dispatchAllCollisionPairs(ghostObject->getOverlappingPairCache(),
        collisionWorld->getDispatchInfo(), collisionWorld->getDispatcher());

    currentPosition = ghostObject->getWorldTransform().getOrigin();
    bool corrected = false;

    btBroadphasePairArray& pairs = ghostObject->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!object0->hasContactResponse() || !object1->hasContactResponse())
            continue;
        manifoldArray.resize(0);
        if (pair.m_algorithm)
            pair.m_algorithm->getAllContactManifolds(manifoldArray);
        for (int m = 0; m < manifoldArray.size(); ++m) {
            const btPersistentManifold* manifold = manifoldArray[m];
            btScalar sign = manifold->getBody0() == ghostObject ? -1.0f : 1.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                btScalar distance = point.getDistance();
                // Only real penetration counts: a separated contact must not pull the
                // character towards the other object.
                if (double(distance) < -maxPenetration) {
                    currentPosition += point.m_normalWorldOnB * sign * distance * btScalar(0.2);
                    corrected = true;
                }
            }
        }
    }

    btTransform transform = ghostObject->getWorldTransform();
    transform.setOrigin(currentPosition);
    ghostObject->setWorldTransform(transform);
    return corrected;
}

void KinematicCharacterController::playerStep(btCollisionWorld* collisionWorld, btScalar dt)
{
    // A budget of whole sub-steps leaves float dust after its last step; that
    // must not buy one more step of walking and falling.
    if (!useWalkDirection && velocityTimeInterval <= spentBudget)
        return;

    wasOnGround = onGround();

    verticalVelocity -= gravity * dt;
    if (verticalVelocity > 0 && verticalVelocity > jumpSpeed)
        verticalVelocity = jumpSpeed;
    if (verticalVelocity < 0 && std::fabs(verticalVelocity) > std::fabs(fallSpeed))
        verticalVelocity = -std::fabs(fallSpeed);
    verticalOffset = verticalVelocity * dt;

    btTransform transform = ghostObject->getWorldTransform();

    stepUp(collisionWorld);
    if (useWalkDirection) {
        stepAcross(collisionWorld, walkDirection);
    } else {
        btScalar moveTime = std::min(dt, velocityTimeInterval);
        velocityTimeInterval -= dt;
        stepAcross(collisionWorld, walkDirection * moveTime);
    }
    stepDown(collisionWorld, dt);

    transform.setOrigin(currentPosition);
    ghostObject->setWorldTransform(transform);
}

void KinematicCharacterController::sweep(btCollisionWorld* collisionWorld, const btTransform& start,
    const btTransform& end, btCollisionWorld::ClosestConvexResultCallback& callback,
    btScalar allowedPenetration) const
{
    if (useGhostObjectSweepTest)
        ghostObject->convexSweepTest(convexShape, start, end, callback, allowedPenetration);
    else
        collisionWorld->convexSweepTest(convexShape, start, end, callback, allowedPenetration);
}

void KinematicCharacterController::stepUp(btCollisionWorld* collisionWorld)
{
    targetPosition = currentPosition + up() * (stepHeight + std::max(verticalOffset, btScalar(0)));

    // The sweep starts at the character itself: starting it a shape margin higher
    // would, for a capsule (whose margin is its radius), start above the target and
    // sweep downwards, so no ceiling would ever stop a jump.
    btTransform start(btMatrix3x3::getIdentity(), currentPosition);
    btTransform end(btMatrix3x3::getIdentity(), targetPosition);

    // Only ceilings (surfaces facing within 45 degrees of straight down) stop the rise.
    CharacterSweepCallback callback(ghostObject, -up(), btScalar(0.7071));
    btScalar allowed = useGhostObjectSweepTest ? collisionWorld->getDispatchInfo().m_allowedCcdPenetration : 0;
    sweep(collisionWorld, start, end, callback, allowed);

    if (callback.hasHit()) {
        verticalVelocity = 0;
        verticalOffset = 0;
    } else {
        currentStepOffset = stepHeight;
        currentPosition = targetPosition;
    }
}

void KinematicCharacterController::slideAlong(const btVector3& hitNormal)
{
    btVector3 move = targetPosition - currentPosition;
    btScalar length = move.length();
    if (length <= tinyLength)
        return;
    btVector3 direction = move / length;
    btVector3 reflected = (direction - 2 * direction.dot(hitNormal) * hitNormal).normalized();
    btVector3 perpendicular = reflected - hitNormal * reflected.dot(hitNormal);
    // A surface too steep to stand on must not lift the character: sliding up the
    // rounded contact with a wall's top edge would carry the capsule over the edge,
    // and the down-sweep, which ignores steep surfaces, would drop it into the wall,
    // a little deeper every sub-step until the edge counts as ground.
    btScalar rise = perpendicular.dot(up());
    if (rise > 0 && hitNormal.dot(up()) < maxSlopeCosine)
        perpendicular -= up() * rise;
    targetPosition = currentPosition + perpendicular * length;
}

void KinematicCharacterController::stepAcross(btCollisionWorld* collisionWorld, const btVector3& move)
{
    targetPosition = currentPosition + move;
    btScalar fraction = 1.0f;
    btScalar allowed = collisionWorld->getDispatchInfo().m_allowedCcdPenetration;

    for (int iterations = 10; fraction > 0.01f && iterations > 0; --iterations) {
        btTransform start(btMatrix3x3::getIdentity(), currentPosition);
        btTransform end(btMatrix3x3::getIdentity(), targetPosition);

        // Only surfaces facing against the motion block it.
        CharacterSweepCallback callback(ghostObject, currentPosition - targetPosition, 0);
        btScalar margin = convexShape->getMargin();
        convexShape->setMargin(margin + addedMargin);
        sweep(collisionWorld, start, end, callback, allowed);
        convexShape->setMargin(margin);

        fraction -= callback.m_closestHitFraction;

        if (!callback.hasHit()) {
            currentPosition = targetPosition;
            continue;
        }
        slideAlong(callback.m_hitNormalWorld);
        btVector3 remaining = targetPosition - currentPosition;
        if (remaining.length2() <= tinyLength)
            break;
        // Never move back against the requested direction.
        if (remaining.normalized().dot(normalizedDirection) <= 0)
            break;
    }
    // The part of the move that was blocked is dropped: the down-sweep ignores
    // steep surfaces, so heading for it would carry the character into the wall.
    targetPosition = currentPosition;
}

void KinematicCharacterController::stepDown(btCollisionWorld* collisionWorld, btScalar dt)
{
    const btVector3 startTarget = targetPosition;

    btScalar down = std::max(-verticalVelocity, btScalar(0)) * dt;
    if (down > 0 && down > fallSpeed && (wasOnGround || !wasJumping))
        down = fallSpeed;

    btVector3 drop = up() * (currentStepOffset + down);
    targetPosition -= drop;

    // Only walkable ground stops the descent.
    CharacterSweepCallback ground(ghostObject, up(), maxSlopeCosine);
    CharacterSweepCallback deepGround(ghostObject, up(), maxSlopeCosine);
    btScalar allowed = collisionWorld->getDispatchInfo().m_allowedCcdPenetration;

    bool secondPass = false;
    for (int pass = 0; pass < 2; ++pass) {
        btTransform start(btMatrix3x3::getIdentity(), currentPosition);
        btTransform end(btMatrix3x3::getIdentity(), targetPosition);
        sweep(collisionWorld, start, end, ground, allowed);
        if (!ground.hasHit()) {
            btTransform deepEnd(btMatrix3x3::getIdentity(), targetPosition - drop);
            sweep(collisionWorld, start, deepEnd, deepGround, allowed);
        }

        // Small falls (stairs going down) snap down by a whole step.
        btScalar down2 = std::max(-verticalVelocity, btScalar(0)) * dt;
        if (down2 > 0 && down2 < stepHeight && deepGround.hasHit() && pass == 0 && (wasOnGround || !wasJumping)) {
            targetPosition = startTarget - up() * (currentStepOffset + stepHeight);
            secondPass = true;
            continue;
        }
        break;
    }

    if (ground.hasHit() || secondPass) {
        btScalar fraction = ground.hasHit() ? ground.m_closestHitFraction : btScalar(1);
        currentPosition.setInterpolate3(currentPosition, targetPosition, fraction);
        verticalVelocity = 0;
        verticalOffset = 0;
        wasJumping = false;
    } else {
        currentPosition = targetPosition;
    }
}

}  // namespace Physics
