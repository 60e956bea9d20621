// PlayerController as a whole: building and taking apart its capsule,
// controller and constraints, keys and buttons handed to its jobs, noclip, phase
// shifting and respawn. Each job has its own file: PlayerMovement.cpp (walking,
// jumping, crouching), PlayerViewRay.cpp (what the eye looks at), PlayerGun.cpp,
// PlayerCarrying.cpp, PlayerSupport.cpp (freezing what it stands on) and
// PlayerBodyRebuilds.cpp (its world's bodies rebuilt under it).
#include "player/PlayerController.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "physics/KinematicCharacterController.h"
#include "physics/RigidBody.h"
#include "player/PlayerShared.h"

using namespace PlayerShared;

namespace {

const float CAPSULE_RADIUS = 0.25f;
// Length of the cylindrical part only, as Bullet counts it. The two caps add 0.25 each, so the
// capsule is 1.83 tall and reaches 0.915 from its centre. standingDimensions holds half of this
// length, 0.665.
const float CAPSULE_HEIGHT = 1.33f;
const float STEP_HEIGHT = 0.125f;
const float PLAYER_GRAVITY = 19.6133f;
const float JUMP_SPEED = 5.9f;

}  // namespace

PlayerController::PlayerController(Physics::World* world, Transform start)
    : Player(start),
      Physics::Collider(),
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
    // Despite the name, this is the vector from the feet to the capsule's centre, not to the eye:
    // update subtracts it from the ghost's origin to find the feet, and crouch and tryStandUp
    // replace it.
    eyeOffset = up() * STANDING_CENTRE;

    capsule = std::make_unique<btCapsuleShape>(CAPSULE_RADIUS, CAPSULE_HEIGHT);
    // A plain pointer for the collider base; the unique_ptr keeps ownership.
    shape = capsule.get();

    ghostObject = new btPairCachingGhostObject();
    ghostObject->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBullet(Player::position + eyeOffset)));
    ghostObject->setCollisionShape(capsule.get());
    // Replaces the whole flag set instead of adding a bit to it.
    ghostObject->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    collisionObject = ghostObject;  // the collider base frees it after it left the world

    controller = std::make_unique<Physics::KinematicCharacterController>(ghostObject, capsule.get(), STEP_HEIGHT);
    controller->gravity = PLAYER_GRAVITY;
    controller->jumpSpeed = JUMP_SPEED;

    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    // The same bits serve as group and mask, so the capsule meets another object set up this way
    // only when they share a bit. setCapsuleDimensions must add it back with the same pair.
    dynamics->addCollisionObject(ghostObject, collisionFilter, collisionFilter);
    dynamics->addAction(controller.get());
    world->setRebuildListener(this);
}

PlayerController::~PlayerController()
{
    // Cleared first, so that no rebuild can call into a player that is half taken apart.
    world->setRebuildListener(nullptr);  // the player is its world's one listener
    btDiscreteDynamicsWorld* dynamics = world->dynamicsWorld();
    removeGunConstraint();
    if (holdConstraint) {
        dynamics->removeConstraint(holdConstraint.get());
        holdConstraint.reset();
    }
    // The world keeps only a raw pointer to the action, so it must let go before the controller is
    // freed.
    dynamics->removeAction(controller.get());
    controller.reset();
    // Must happen here: the capsule shape is a member and dies before the base destructors run,
    // while the ghost still points to it.
    leaveWorld();  // the ghost itself is deleted by the collider base, once
}

// Both the gun's and the hold's constraint are tuned through these.
void PlayerController::applyParameters(btGeneric6DofConstraint& constraint, const ConstraintParameters& parameters)
{
    // Axes 0-2 are linear, 3-5 angular. Entry 10, for instance, is 6 + 4: the ERP of the second
    // angular axis. A higher CFM makes the hold softer, a higher ERP corrects more of the error
    // per step.
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_CFM, parameters[axis], axis);
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_ERP, parameters[6 + axis], axis);
}

// ---------------------------------------------------------------- input

void PlayerController::keyDown(int key)
{
    switch (key) {
    case KEY_SPACE: startJump(); break;
    // With shift the player's own phase changes, without it only the phase that shots give. The
    // casts to void let both branches of the conditional have one type.
    case KEY_1: shiftDown ? (void)shiftPhase(1, 0, 0) : (void)(gunPhase = glm::vec3(1, 0, 0)); break;
    case KEY_2: shiftDown ? (void)shiftPhase(0, 1, 0) : (void)(gunPhase = glm::vec3(0, 1, 0)); break;
    case KEY_3: shiftDown ? (void)shiftPhase(0, 0, 1) : (void)(gunPhase = glm::vec3(0, 0, 1)); break;
    case KEY_4: if (shiftDown) shiftPhase(1, 1, 1); break;
    case KEY_E: held ? dropHeld() : pickUp(); break;
    case KEY_RSHIFT: case KEY_LSHIFT: shiftDown = true; break;
    // Only the start of crouching is an event. update polls the control keys each frame and calls
    // tryStandUp, so a player released under a low ceiling rises once there is room.
    case KEY_RCTRL: case KEY_LCTRL: crouch(); break;
    default: break;
    }
}

int PlayerController::handleKey(int key)
{
    keyDown(key);
    return key == KEY_SPACE ? 1 : 0;
}

void PlayerController::keyUp(int key)
{
    if (key == KEY_RSHIFT || key == KEY_LSHIFT)
        shiftDown = false;
}

void PlayerController::mouseDown(int button)
{
    if (button != 1)
        return;
    if (held)
        throwHeld();
    else
        shoot();
}

void PlayerController::mouseUp(int) {}

// Only the flag flips here; update acts on it. When noclip ends, the next update takes the
// position from the capsule again, so the view returns to where the capsule was left.
bool PlayerController::toggleNoclip()
{
    noclip = !noclip;
    return noclip;
}

// ---------------------------------------------------------------- phase and respawn

bool PlayerController::shiftPhase(float x, float y, float z)
{
    if (noclip)
        return false;
    bool shifted = false;
    if (shiftable) {
        // The phase is set before the capsule is put back, because Bullet takes an object's filter
        // when it is added to the world.
        setPhase(x, y, z);
        reinsert();
        capsuleReinserted = true;
        wakeWorld();
        shifted = true;
    }
    // Tested even if the player was not shifted. A body of phase (0, 1, 0) is dropped by a player
    // now at (1, 0, 0), but kept at (1, 1, 1).
    if (held && !sharesPhase(held->phase, phase))
        dropHeld();
    return shifted;
}

void PlayerController::syncToPhysics()
{
    Physics::Collider::updateWorldMatrix();
    glm::vec3 feet(Physics::Collider::worldMatrix[3]);
    // The capsule takes no rotation from the node, and the current offset is used, so a crouched
    // player gets the crouched centre.
    ghostObject->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBullet(feet + eyeOffset)));
}

void PlayerController::respawn(const glm::mat4& start)
{
    // Both Transform parts need the placement. With the Player's alone, the next update would
    // overwrite its position from the capsule's old place. The axes are written directly because
    // Player::setAxes does nothing, hence the explicit invalidate.
    Player& viewer = *this;
    viewer.xAxis = glm::vec3(start[0]);
    viewer.yAxis = glm::vec3(start[1]);
    viewer.zAxis = glm::vec3(start[2]);
    viewer.position = glm::vec3(start[3]);
    viewer.invalidate();
    Physics::Collider& body = *this;
    body.xAxis = glm::vec3(start[0]);
    body.yAxis = glm::vec3(start[1]);
    body.zAxis = glm::vec3(start[2]);
    body.position = glm::vec3(start[3]);
    body.invalidate();
    // Only after the Collider part is written and invalidated, since the capsule is placed from
    // that part's world matrix.
    syncToPhysics();
    wakeWorld();
}
