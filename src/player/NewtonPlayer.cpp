// Physics::NewtonPlayer: the capsule and its controller, input, jumping,
// crouching and phase shifting, the gun, shooting, carrying and support.
#include "player/NewtonPlayer.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "log/Log.h"
#include "physics/KinematicCharacterController.h"
#include "physics/RigidBody.h"

namespace Physics {

namespace {

const float CAPSULE_RADIUS = 0.25f;
const float CAPSULE_HEIGHT = 1.33f;
const float STEP_HEIGHT = 0.125f;
const float PLAYER_GRAVITY = 19.6133f;
const float JUMP_SPEED = 5.9f;
const float WALK_PER_SUB_STEP = 0.019583333f;  // 4.7 units per second at 240 sub-steps
const float MOUSE_DEGREES = 0.1f;
const float STANDING_CENTRE = 0.875f;           // capsule centre above the feet
const float CROUCHING_CENTRE = 0.475f;
const float STANDING_EYE = 1.6f;
const float CROUCHING_EYE = 0.8f;
const float VIEW_RAY_LENGTH = 10000.0f;
const float REACH = 1.0f;
const float HOLD_DISTANCE = 1.5f;
const float HOLD_LIMIT = 0.03f;
const float STUCK_SLACK = 0.5f;
const float MOVED = 0.001f;
const float SQUARE_COSINE = 0.9238795f;         // cos 22.5 degrees
const float SUPPORT_COSINE = 0.9f;
// Far from any real body position, so the first updateHeld after a pick-up sees a large move and
// skips the stuck test, whose stored hold point is not yet valid.
const glm::vec3 NOT_HOLDING(-10000.0f);
const float PROBE_RADIUS = 0.15f;
// The stand-up sweep reaches the top of the standing capsule: standing up lifts
// the crouched centre by 0.4, and the standing capsule reaches 0.915 above it.
const float PROBE_END = 0.4f + 0.915f - PROBE_RADIUS;

btVector3 toBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

glm::mat3 toGlm(const btMatrix3x3& m)
{
    glm::mat3 r;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            r[column][row] = m[row][column];
    return r;
}

// Bullet's constructor takes rows while glm indexes columns first, so the indices are swapped
// here; passing them in storage order would give the inverse rotation.
btMatrix3x3 toBullet(const glm::mat3& m)
{
    return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

btTransform toBullet(const glm::mat4& m)
{
    btTransform t;
    t.setFromOpenGLMatrix(glm::value_ptr(m));
    return t;
}

// The axis need not be unit length but must not be zero, since normalizing it would give NaN.
// Callers that use a cross product test its length first.
glm::mat3 rotationAbout(float radians, const glm::vec3& axis)
{
    return glm::mat3(glm::rotate(glm::mat4(1.0f), radians, glm::normalize(axis)));
}

// Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN.
float clampedAcos(float cosine) { return std::acos(std::max(-1.0f, std::min(1.0f, cosine))); }

// Two phases meet when some component is non-zero in both: (1,0,0) shares with (1,1,1) but not
// with (0,1,0).
bool sharesPhase(const glm::vec3& a, const glm::vec3& b)
{
    return a.x * b.x != 0.0f || a.y * b.y != 0.0f || a.z * b.z != 0.0f;
}

bool isDynamic(const btCollisionObject* object) { return !object->isStaticOrKinematicObject(); }

bool isNaN(const glm::vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// Objects the player's queries look through: its own capsule, ghost colliders
// (trigger volumes) and anything without an owning collider.
bool playerSeesThrough(const btCollisionObject* object, const btCollisionObject* self)
{
    return object == self || !object->hasContactResponse() || !object->getUserPointer();
}

// Finds the nearest visible object in any phase, not just the player's, so a collider the player
// would pass through can still be aimed at. An object with filter 0 fails the base class's group
// and mask test.
struct ViewRayCallback : btCollisionWorld::ClosestRayResultCallback {
    ViewRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self)
    {
        m_collisionFilterGroup = ALL_PHASES;
        m_collisionFilterMask = ALL_PHASES;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return ClosestRayResultCallback::needsCollision(proxy)
            && !playerSeesThrough(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    const btCollisionObject* self;
};

// Tests headroom with the player's own filter, so an object in another phase does not stop it
// standing up. Unlike the view ray, it also counts objects without an owning collider.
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

NewtonPlayer::NewtonPlayer(World* world, Transform start)
    : Player(start),
      Collider(),
      ghostObject(nullptr),
      gunPhase(1.0f, 0.0f, 0.0f),
      gun(nullptr),
      held(nullptr),
      supportBodies(),
      standingDimensions(0.25f, 0.665f, 0.25f),
      jumpingDimensions(0.25f, 0.465f, 0.25f),
      crouchingDimensions(0.25f, 0.265f, 0.25f),
      lastHeldPosition(NOT_HOLDING),
      eyeOffset(0.0f),
      gunOffset(0.2f, -0.15f, -0.1f),
      gunAxisParameters{0.3f, 0.3f, 0.3f, 0.99f, 0.99f, 0.99f, 0.8f, 0.8f, 0.8f, 0.05f, 0.05f, 0.05f},
      gunWorldParameters{0.3f, 0.3f, 0.3f, 0.99f, 0.99f, 0.99f, 0.8f, 0.15f, 0.8f, 0.05f, 0.05f, 0.05f},
      holdParameters{0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f},
      heldOrientation(1.0f),
      shiftDown(false),
      crouched(false),
      crouchShapeApplied(false),
      jumped(false),
      jumpShapeApplied(false),
      noclip(false),
      gunDetached(false),
      headroomProbe(std::make_unique<btSphereShape>(PROBE_RADIUS)),
      capsuleReinserted(false)
{
    this->world = world;
    shiftable = true;
    // Despite its name, this is the offset from the feet to the capsule centre. The eye height is
    // kept in the head's position.
    eyeOffset = up() * STANDING_CENTRE;

    capsule = std::make_unique<btCapsuleShape>(CAPSULE_RADIUS, CAPSULE_HEIGHT);
    shape = capsule.get();

    ghostObject = new btPairCachingGhostObject();
    ghostObject->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBullet(Player::position + eyeOffset)));
    ghostObject->setCollisionShape(capsule.get());
    // Replaces the whole flag set, including the static flag a new Bullet collision object starts
    // with.
    ghostObject->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    collisionObject = ghostObject;  // the collider base frees it after it left the world

    controller = std::make_unique<KinematicCharacterController>(ghostObject, capsule.get(), STEP_HEIGHT);
    controller->gravity = PLAYER_GRAVITY;
    controller->jumpSpeed = JUMP_SPEED;

    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    // The filter serves as both group and mask, so a pair is considered only if the two objects
    // share a phase bit.
    dynamics->addCollisionObject(ghostObject, collisionFilter, collisionFilter);
    // The world keeps a raw pointer to the controller and runs it in each sub-step, so it must be
    // removed there before it is destroyed.
    dynamics->addAction(controller.get());
    world->setRebuildListener(this);
}

NewtonPlayer::~NewtonPlayer()
{
    // The listener goes first, so no rebuild callback can reach the player while its parts are
    // being taken down.
    world->setRebuildListener(nullptr);  // the player is its world's one listener
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    removeGunConstraint();
    if (holdConstraint) {
        dynamics->removeConstraint(holdConstraint.get());
        holdConstraint.reset();
    }
    dynamics->removeAction(controller.get());
    controller.reset();
    leaveWorld();  // the ghost itself is deleted by the collider base, once
}

// Leaves gun set, which lets bodyRebuilt recognise the gun and attach it again.
void NewtonPlayer::removeGunConstraint()
{
    if (!gunConstraint)
        return;
    // A detached constraint still exists but has already left the world, so it is only destroyed,
    // not removed a second time.
    if (!gunDetached)
        world->dynamicsWorld()->removeConstraint(gunConstraint.get());
    gunConstraint.reset();
}

// ---------------------------------------------------------------- input

void NewtonPlayer::keyDown(int key)
{
    switch (key) {
    case KEY_SPACE: startJump(); break;
    // With shift held, a number key changes the player's own phase; without it, the key picks the
    // phase that the next shots give their target.
    case KEY_1: shiftDown ? (void)shiftPhase(1, 0, 0) : (void)(gunPhase = glm::vec3(1, 0, 0)); break;
    case KEY_2: shiftDown ? (void)shiftPhase(0, 1, 0) : (void)(gunPhase = glm::vec3(0, 1, 0)); break;
    case KEY_3: shiftDown ? (void)shiftPhase(0, 0, 1) : (void)(gunPhase = glm::vec3(0, 0, 1)); break;
    // All three phases at once can be given to the player only; the gun has no such setting here.
    case KEY_4: if (shiftDown) shiftPhase(1, 1, 1); break;
    case KEY_E: held ? dropHeld() : pickUp(); break;
    case KEY_RSHIFT: case KEY_LSHIFT: shiftDown = true; break;
    case KEY_RCTRL: case KEY_LCTRL: crouch(); break;
    default: break;
    }
}

// The result is 1 for space even when no jump could start.
int NewtonPlayer::handleKey(int key)
{
    keyDown(key);
    return key == KEY_SPACE ? 1 : 0;
}

// Releasing ctrl is not handled here: update polls those keys, because standing up may have to
// wait for headroom.
void NewtonPlayer::keyUp(int key)
{
    if (key == KEY_RSHIFT || key == KEY_LSHIFT)
        shiftDown = false;
}

void NewtonPlayer::mouseDown(int button)
{
    if (button != 1)
        return;
    if (held)
        throwHeld();
    else
        shoot();
}

void NewtonPlayer::mouseUp(int) {}

// Leaving noclip puts the viewer back at the capsule, since the next update copies the position
// from the ghost object.
bool NewtonPlayer::toggleNoclip()
{
    noclip = !noclip;
    return noclip;
}

// ---------------------------------------------------------------- movement

void NewtonPlayer::update(float seconds, const unsigned char* keys, int x, int y, int dx, int dy, int buttons)
{
    if (noclip) {
        // The capsule stays behind; it must not keep walking with the last keys.
        controller->setWalkDirection(btVector3(0, 0, 0));
        Player::update(seconds, keys, x, y, dx, dy, buttons);
        return;
    }
    if (dx != 0)
        turn(-dx * MOUSE_DEGREES);
    if (dy != 0)
        tilt(dy * MOUSE_DEGREES);

    // Opposite keys cancel. The sum is scaled to a distance per sub-step, not a speed per second.
    glm::vec3 walk(0.0f);
    if (isDown(keys, KEY_W)) walk += forward();
    if (isDown(keys, KEY_S)) walk -= forward();
    if (isDown(keys, KEY_A)) walk += left();
    if (isDown(keys, KEY_D)) walk -= left();
    controller->setWalkDirection(toBullet(walk * WALK_PER_SUB_STEP));

    // Clears jumped once the controller reports the jump over, before the shape tests below, so a
    // finished jump cannot tuck the capsule again.
    if (!controller->getWasJumping())
        endJumpTuck();
    // Tried on each update while ctrl is up, so a player under a low ceiling rises as soon as
    // there is room.
    if (!isDown(keys, KEY_RCTRL) && !isDown(keys, KEY_LCTRL))
        tryStandUp();

    // Capsule shape: tucked while rising in a jump, short while crouched. A
    // crouched jump keeps the crouching capsule: it is shorter than the tucked
    // one, which would reach into the floor and end the jump at once.
    float verticalOffset = controller->getVerticalOffset();
    // Tucking keeps the centre and cuts the half height from 0.915 to 0.715, so the lower tip
    // rises by 0.2 and the upper tip drops by 0.2.
    if (jumped && !jumpShapeApplied && !crouched && verticalOffset > 0.0f) {
        setCapsuleDimensions(jumpingDimensions);
        jumpShapeApplied = true;
    }
    // The tuck ends when the rise does. If the player crouched in mid-air, the crouching size is
    // set here and the next block records it in crouchShapeApplied.
    if (jumpShapeApplied && verticalOffset <= 0.0f) {
        setCapsuleDimensions(crouched ? crouchingDimensions : standingDimensions);
        jumpShapeApplied = false;
    }
    // The applied flags limit the resize to the frame where the state changes; each resize takes
    // the capsule out of the world and loses its contacts.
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

    // While the player walks or crouches, the gun's constraint is out of the world and updateGun
    // places the gun directly. It returns only when the player is standing still and the mouse
    // moves.
    if (gunConstraint) {
        if (glm::length(walk) > 0.0f || crouched) {
            if (!gunDetached) {
                world->dynamicsWorld()->removeConstraint(gunConstraint.get());
                gunDetached = true;
            }
        } else if ((dx != 0 || dy != 0) && gunDetached) {
            world->dynamicsWorld()->addConstraint(gunConstraint.get(), true);
            gunDetached = false;
        }
    }

    updateGun();
    updateHeld();
    updateSupport();
}

// Resizes the capsule about its unchanged centre. It leaves the world first, so that adding it
// again registers the new bounds and starts with fresh pairs.
void NewtonPlayer::setCapsuleDimensions(glm::vec3 dimensions)
{
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    dynamics->removeCollisionObject(ghostObject);
    // Takes radius, half height, radius: the standing 0.665 is half of CAPSULE_HEIGHT, and the
    // caps come on top.
    capsule->setImplicitShapeDimensions(toBullet(dimensions));
    dynamics->addCollisionObject(ghostObject, collisionFilter, collisionFilter);
    // Tells updateSupport that the contact list is empty because of this, not because the player
    // stepped off.
    capsuleReinserted = true;
}

void NewtonPlayer::startJump()
{
    if (noclip || !controller->canJump())
        return;
    // Only permits the tuck; update applies it once the controller shows an upward offset.
    jumped = true;
    controller->jump();
}

void NewtonPlayer::endJumpTuck()
{
    if (!noclip)
        jumped = false;
}

// Changes the offset and the eye now, while update swaps the shape. With the centre still at
// 0.875, the feet are reported at 0.875 - 0.475 = 0.4 until the capsule sinks, so the view starts
// down from 1.2 instead of dropping straight to 0.8.
void NewtonPlayer::crouch()
{
    if (noclip || crouched)
        return;
    crouched = true;
    eyeOffset = up() * CROUCHING_CENTRE;
    glm::vec3 eye = up() * CROUCHING_EYE;
    head->setPosition(eye.x, eye.y, eye.z);
}

// Sweeps a small sphere upward from inside the capsule and stays crouched on any hit. Only the
// eye, the offset and the flag change here; update enlarges the capsule later in the same call.
void NewtonPlayer::tryStandUp()
{
    if (noclip || !crouched)
        return;
    glm::vec3 centre = toGlm(ghostObject->getWorldTransform().getOrigin());
    // Both starts keep the sphere's top 0.14 below the capsule's tip: 0.225 + 0.15 = 0.375 against
    // 0.515 crouched, and 0.575 against 0.715 tucked.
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

// Returns whether the player's phase was set. The held body is checked in either case.
bool NewtonPlayer::shiftPhase(float x, float y, float z)
{
    if (noclip)
        return false;
    bool shifted = false;
    if (shiftable) {
        setPhase(x, y, z);
        // Bullet takes group and mask when an object is added, so the capsule is registered again
        // after its phase has changed.
        reinsert();
        capsuleReinserted = true;
        // Sleeping bodies would not otherwise react to a player who has just become solid to them
        // or stopped being so.
        wakeWorld();
        shifted = true;
    }
    // A held body in (1,0,0) is dropped when the player goes to (0,1,0) but kept at (1,1,1).
    if (held && !sharesPhase(held->phase, phase))
        dropHeld();
    return shifted;
}

// Moves the capsule to the collider's transform, the opposite direction to update. The world
// matrix is refreshed first because its fourth column supplies the feet.
void NewtonPlayer::syncToPhysics()
{
    Collider::updateWorldMatrix();
    glm::vec3 feet(Collider::worldMatrix[3]);
    ghostObject->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBullet(feet + eyeOffset)));
}

void NewtonPlayer::respawn(const glm::mat4& start)
{
    // Player and Collider each carry their own axes and position. Both are set: the first drives
    // the view, and syncToPhysics reads the second. The references select which one is meant.
    Player& viewer = *this;
    viewer.xAxis = glm::vec3(start[0]);
    viewer.yAxis = glm::vec3(start[1]);
    viewer.zAxis = glm::vec3(start[2]);
    viewer.position = glm::vec3(start[3]);
    viewer.invalidate();
    Collider& body = *this;
    body.xAxis = glm::vec3(start[0]);
    body.yAxis = glm::vec3(start[1]);
    body.zAxis = glm::vec3(start[2]);
    body.position = glm::vec3(start[3]);
    body.invalidate();
    syncToPhysics();
    wakeWorld();
}

// ---------------------------------------------------------------- view ray

glm::mat4 NewtonPlayer::headWorld() { return head->getWorldMatrix(); }

NewtonPlayer::ViewRayHit NewtonPlayer::castViewRay() const
{
    glm::mat4 w = head->getWorldMatrix();
    glm::vec3 eye(w[3]);
    // The head looks along its negative z axis, so the ray's end is found by subtracting the third
    // column.
    glm::vec3 end = eye - VIEW_RAY_LENGTH * glm::vec3(w[2]);
    ViewRayCallback ray(toBullet(eye), toBullet(end), ghostObject);
    world->dynamicsWorld()->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    ViewRayHit hit;
    if (ray.hasHit()) {
        // The user pointer must have been stored as a Collider*, since a cast from void* cannot
        // adjust for another base. The callback has already skipped null ones.
        hit.owner = static_cast<Collider*>(ray.m_collisionObject->getUserPointer());
        hit.point = toGlm(ray.m_hitPointWorld);
    }
    return hit;
}

Collider* NewtonPlayer::lookAtCollider() { return castViewRay().owner; }

// ---------------------------------------------------------------- gun

void NewtonPlayer::applyParameters(btGeneric6DofConstraint& constraint, const ConstraintParameters& parameters)
{
    // The first six values are CFM, how soft each limit is, and the last six ERP, the share of the
    // error corrected per step. Axes 0 to 2 are linear and 3 to 5 angular.
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_CFM, parameters[axis], axis);
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_ERP, parameters[6 + axis], axis);
}

// Also called after the gun's body is rebuilt, so everything set on the Bullet body has to be set
// here again. A null gun or one without a body leaves the present gun in place.
void NewtonPlayer::attachGun(RigidBody* body)
{
    if (!body || !body->body)
        return;
    // The old constraint refers to the old body, so it goes before gun is replaced.
    removeGunConstraint();
    gun = body;
    gunOffset = glm::vec3(0.2f, -0.15f, -0.1f);

    // Filter 0: the gun collides with nothing and no ray sees it.
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    // The filter is fixed when a body is added, so the gun leaves the world and is added again
    // with the new one.
    dynamics->removeRigidBody(body->body);
    body->collisionFilter = 0;
    dynamics->addRigidBody(body->body, 0, 0);
    body->body->setActivationState(DISABLE_DEACTIVATION);
    // Must follow addRigidBody, which gives a dynamic body the world's gravity and would undo
    // this.
    body->body->setGravity(btVector3(0, 0, 0));

    // With one body given, frame A is in world space, so updateGun can steer the gun by rewriting
    // that frame.
    gunConstraint = std::make_unique<btGeneric6DofConstraint>(*body->body, btTransform::getIdentity(), true);
    // Equal limits lock all six axes; the give in the gun's motion comes from the CFM and ERP
    // values.
    gunConstraint->setLinearLowerLimit(btVector3(-0.0f, -0.0f, -0.0f));
    gunConstraint->setLinearUpperLimit(btVector3(0, 0, 0));
    gunConstraint->setAngularLowerLimit(btVector3(-0.0f, -0.0f, -0.0f));
    gunConstraint->setAngularUpperLimit(btVector3(0, 0, 0));
    dynamics->addConstraint(gunConstraint.get(), true);
    applyParameters(*gunConstraint, gunAxisParameters);
    gunDetached = false;
}

void NewtonPlayer::updateGun()
{
    if (!gunConstraint)
        return;
    glm::mat4 w = headWorld();
    glm::mat3 r(w);
    if (held)  // the gun turns aside while the hands are full
        r = rotationAbout(glm::radians(-55.0f), glm::vec3(w[0]) + glm::vec3(w[1])) * r;
    // Read from right to left: the offset is applied in view space, 0.2 right, 0.15 down and 0.1
    // ahead, then turned with the view and moved to the eye.
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), glm::vec3(w[3])) * glm::mat4(r)
        * glm::translate(glm::mat4(1.0f), gunOffset);

    // Without the constraint in the world nothing pulls the gun, so it is put exactly at its
    // frame.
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
            // The squares of a unit axis add up to 1, so this is a weighted mean. For linear ERP
            // (0.8, 0.15, 0.8), a vertical axis gets 0.15, and one halfway between x and y gets
            // 0.5 * 0.8 + 0.5 * 0.15 = 0.475.
            blended[setting * 6 + axis] = c.x * c.x * gunWorldParameters[base] + c.y * c.y * gunWorldParameters[base + 1]
                + c.z * c.z * gunWorldParameters[base + 2];
        }
    }
    applyParameters(*gunConstraint, blended);
    gunConstraint->getFrameOffsetA() = toBullet(frame);
}

// Kicks the gun even when nothing is hit, then shifts the target and pushes it if it is a dynamic
// body.
void NewtonPlayer::shoot()
{
    if (noclip)
        return;
    glm::mat4 w = headWorld();
    glm::vec3 c1(w[1]);
    glm::vec3 c2(w[2]);
    // The kick acts upward half a unit ahead of the gun's centre, so it also tips the gun. A
    // detached gun is skipped, as updateGun would overwrite the motion.
    if (gunConstraint && !gunDetached)
        gun->applyImpulse(c1 * (1000.0f / 240.0f), -c2 * 0.5f);

    ViewRayHit hit = castViewRay();
    if (!hit.owner || !hit.owner->shiftable)
        return;
    hit.owner->shiftPhase(gunPhase.x, gunPhase.y, gunPhase.z);
    auto* body = dynamic_cast<RigidBody*>(hit.owner);
    // An impulse of about 5.2 along the view. It acts at the hit point relative to the body's
    // centre, so an off-centre hit also spins the body.
    if (body && body->body && isDynamic(body->body))
        body->applyImpulse(-c2 * (1250.0f / 240.0f), hit.point - toGlm(body->body->getWorldTransform().getOrigin()));
}

// ---------------------------------------------------------------- carrying

void NewtonPlayer::pickUp()
{
    if (noclip)
        return;
    ViewRayHit hit = castViewRay();
    if (!hit.owner)
        return;
    glm::vec3 eye(headWorld()[3]);
    // The view ray reaches much farther than the hands, so the distance is tested on the hit.
    // Something nearer in the way blocks the pick-up.
    if (glm::length(hit.point - eye) > REACH)
        return;
    auto* body = dynamic_cast<RigidBody*>(hit.owner);
    if (!body || !body->body || !isDynamic(body->body) || !body->pickable || !sharesPhase(body->phase, phase))
        return;

    held = body;
    btRigidBody* bullet = body->body;
    // A sleeping body would not follow the hold point; release makes it able to sleep again.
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
    // The transpose is the inverse of a rotation, so this is the body's orientation as seen by the
    // player. updateHeld multiplies it back, so the body turns with the heading but not with the
    // head's pitch.
    heldOrientation = glm::transpose(Player::rotation) * toGlm(pose.getBasis());

    // Snap to square: a column within 22.5 degrees of an axis is turned onto it.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float component = heldOrientation[i][j];
            // For a column (0.95, 0.31, 0), 0.95 exceeds 0.924, so it is turned by about 18
            // degrees onto x; at 0.9, about 26 degrees off, it stays.
            if (std::abs(component) <= SQUARE_COSINE)
                continue;
            glm::vec3 target(0.0f);
            target[j] = component < 0.0f ? -1.0f : 1.0f;
            glm::vec3 axis = glm::cross(heldOrientation[i], target);
            // A column already on its axis gives a zero cross product and needs no turn. Otherwise
            // the whole matrix is turned, which keeps the columns square to each other.
            if (glm::length(axis) > 0.0f)
                heldOrientation = rotationAbout(clampedAcos(glm::dot(heldOrientation[i], target)), axis) * heldOrientation;
            // A unit column can have only one component this large, so the other rows need no
            // test.
            break;
        }
        for (int k = 0; k < 3; ++k)
            heldOrientation[k] = glm::normalize(heldOrientation[k]);
    }
}

void NewtonPlayer::updateHeld()
{
    if (!held)
        return;
    glm::vec3 pos = toGlm(held->body->getWorldTransform().getOrigin());
    // Every comparison with NaN is false, so the tests below would not drop such a body; it is let
    // go here first.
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
    // At the 45 degree limit the hold point is about 1.06 ahead of the eye and 1.06 below it.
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

    // A body that moved since the last check is still on its way, so only one at rest is judged.
    if (glm::length(lastHeldPosition - pos) >= MOVED) {
        lastHeldPosition = pos;
        return;
    }
    // It did not move: it may be stuck against something.
    glm::vec3 toAnchor = pulledTo - pulledFrom;
    glm::vec3 toBody = pos - pulledFrom;
    // A negative dot product means the body ended up behind the eye as seen from the hold
    // direction.
    if (glm::dot(toAnchor, toBody) < 0.0f) {
        dropHeld();
        return;
    }
    float distance = glm::length(toBody);
    float anchorDistance = glm::length(toAnchor);
    // With either length zero there is no angle to measure, and the division would give NaN.
    float angle = distance > 0.0f && anchorDistance > 0.0f
        ? clampedAcos(glm::dot(toAnchor, toBody) / (anchorDistance * distance)) : 0.0f;
    // Splits the body's offset into a sideways part and a part along the hold direction. Straight
    // ahead at 2.1 the excess over 1.5 is 0.6, so it is dropped; a body held nearer than 1.5 by a
    // wall is kept.
    if (distance * std::sin(angle) > STUCK_SLACK || distance * std::cos(angle) - anchorDistance > STUCK_SLACK) {
        dropHeld();
        return;
    }
    lastHeldPosition = pos;
}

// The route for the player's own actions, which noclip blocks. Lost or rebuilt bodies go to
// release directly.
void NewtonPlayer::releaseHeld(glm::vec3 impulse)
{
    if (noclip || !held)
        return;
    release(impulse);
}

void NewtonPlayer::release(glm::vec3 impulse)
{
    if (!held)
        return;
    world->dynamicsWorld()->removeConstraint(holdConstraint.get());
    holdConstraint.reset();
    btRigidBody* bullet = held->body;
    // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the state is
    // forced.
    bullet->forceActivationState(ACTIVE_TAG);
    bullet->setDeactivationTime(0);
    // Damps the carried motion as if a full second had passed. It comes before the impulse, so a
    // throw keeps its full strength.
    bullet->applyDamping(1.0f);
    bullet->applyCentralImpulse(toBullet(impulse));
    // Re-arms the skipped stuck test for the next pick-up.
    lastHeldPosition = NOT_HOLDING;
    held = nullptr;
}

void NewtonPlayer::throwHeld()
{
    glm::vec3 view = -glm::vec3(headWorld()[2]);
    releaseHeld(view * (2500.0f / 240.0f));
}

void NewtonPlayer::dropHeld() { releaseHeld(glm::vec3(0.0f)); }

// ---------------------------------------------------------------- support

void NewtonPlayer::updateSupport()
{
    if (capsuleReinserted) {
        // The capsule was registered again this frame and has no contacts yet:
        // the bodies under it stay frozen instead of being let go for a frame.
        capsuleReinserted = false;
        return;
    }
    // Collects the dynamic bodies under the capsule in supportScratch and strikes each from
    // supportBodies. What is left in supportBodies was stood on before and no longer is.
    const glm::vec3 upAxis = up();
    supportScratch.clear();
    contacts.forEachManifold(*ghostObject, *world->dynamicsWorld(),
        [this, &upAxis](const btPersistentManifold& manifold, const btCollisionObject* other, bool ghostIsFirst) {
        if (other->isStaticOrKinematicObject())
            return;
        // Bullet's normal points from the second object to the first. The sign makes it point from
        // the body to the player either way, so upward means the body is underneath.
        float sign = ghostIsFirst ? -1.0f : 1.0f;
        bool supports = false;
        for (int p = 0; p < manifold.getNumContacts() && !supports; ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Only touching or overlapping points count, and the normal may lean at most about 26
            // degrees from up.
            supports = point.getDistance() <= 0.0f
                && glm::dot(-sign * toGlm(point.m_normalWorldOnB), upAxis) >= SUPPORT_COSINE;
        }
        if (!supports || !other->getUserPointer())
            return;
        auto* body = dynamic_cast<RigidBody*>(static_cast<Collider*>(other->getUserPointer()));
        // One body can appear in several manifolds; a second entry would find it already struck
        // off and treat it as new.
        if (!body || std::find(supportScratch.begin(), supportScratch.end(), body) != supportScratch.end())
            return;
        supportScratch.push_back(body);
        btRigidBody* bullet = body->body;
        auto previous = std::find(supportBodies.begin(), supportBodies.end(), body);
        if (previous == supportBodies.end()) {
            // Newly stepped on: stand it upright and freeze it.
            btTransform pose;
            bullet->getMotionState()->getWorldTransform(pose);
            glm::mat3 basis = toGlm(pose.getBasis());
            // Finds the body's own axis nearest to vertical, in either direction, and turns it
            // onto up by the shortest way: a box tipped by 10 degrees is turned back by 10 and
            // does not flip.
            int best = 0;
            for (int k = 1; k < 3; ++k)
                if (std::abs(glm::dot(basis[k], upAxis)) > std::abs(glm::dot(basis[best], upAxis)))
                    best = k;
            glm::vec3 v = glm::dot(basis[best], upAxis) < 0.0f ? -basis[best] : basis[best];
            glm::vec3 axis = glm::cross(v, upAxis);
            if (glm::length(axis) > 0.0f)
                basis = rotationAbout(clampedAcos(glm::dot(v, upAxis)), axis) * basis;
            pose.setBasis(toBullet(basis));
            bullet->setWorldTransform(pose);
            // Zero factors stop forces and impulses from moving the body, so it cannot be pushed
            // or tipped from under the player.
            bullet->setLinearFactor(btVector3(0, 0, 0));
            bullet->setAngularFactor(btVector3(0, 0, 0));
        } else {
            supportBodies.erase(previous);
        }
        // Repeated each frame for bodies already frozen too, so no speed is left in them when they
        // are let go.
        bullet->setLinearVelocity(btVector3(0, 0, 0));
        bullet->setAngularVelocity(btVector3(0, 0, 0));
    });
    for (RigidBody* body : supportBodies) {
        // Stepped off: it moves again, turning at 0.8 of the normal rate.
        btRigidBody* bullet = body->body;
        bullet->clearForces();
        bullet->applyDamping(10.0f);
        bullet->setLinearVelocity(btVector3(0, 0, 0));
        bullet->setAngularVelocity(btVector3(0, 0, 0));
        bullet->setLinearFactor(btVector3(1, 1, 1));
        bullet->setAngularFactor(btVector3(0.8f, 0.8f, 0.8f));
    }
    // The new set becomes the current one. The old list is cleared at the start of the next
    // search, before any of its pointers is used.
    supportBodies.swap(supportScratch);
}

// ---------------------------------------------------------------- body rebuilds

void NewtonPlayer::bodyWillRebuild(RigidBody& body)
{
    // Calls release, not releaseHeld, so it works in noclip too: the hold constraint refers to the
    // Bullet body about to be replaced.
    if (&body == held)
        release(glm::vec3(0.0f));
    // Its new body is not frozen: if still stood on, it is frozen again as new.
    supportBodies.erase(std::remove(supportBodies.begin(), supportBodies.end(), &body), supportBodies.end());
    // Removed while the old body still exists; bodyRebuilt then makes a new constraint for the new
    // one.
    if (&body == gun)
        removeGunConstraint();
}

void NewtonPlayer::bodyRebuilt(RigidBody& body)
{
    if (&body == gun)
        attachGun(gun);
}

}  // namespace Physics
