// PlayerController: the player of a level. A Player (the scene node with
// head and camera) that walks, jumps and crouches as a capsule moved by the
// kinematic character controller, and a Collider (its phase decides what the
// capsule collides with; shift+1..4 shifts it).
//
// It holds a rigid body of the level as its gun on a soft constraint in front of
// the eye, shoots phases into shiftable colliders, carries pickable bodies and
// freezes the bodies it stands on.
//
// Its two Transform parts: the Player's is the node in the scene; the
// Collider's only places the capsule when the level respawns the player
// (syncToPhysics puts the capsule on it). Use static_cast<Player&> or
// static_cast<Physics::Collider&> to reach the one meant.
//
// It listens to its world's body rebuilds (level reset, inertia changes): a
// carried body is dropped before its Bullet body goes, and the gun is attached
// again to its new one. It must be destroyed before its world.
//
// Its member functions live in a file per job: PlayerController.cpp (building,
// input, phase, respawn), PlayerMovement.cpp, PlayerViewRay.cpp, PlayerGun.cpp,
// PlayerCarrying.cpp, PlayerSupport.cpp and PlayerBodyRebuilds.cpp.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "physics/Collider.h"
#include "physics/GhostContacts.h"
#include "physics/World.h"
#include "player/Player.h"

class btCapsuleShape;
class btSphereShape;
class btGeneric6DofConstraint;
class btPairCachingGhostObject;

namespace Physics {
class KinematicCharacterController;
class RigidBody;
}  // namespace Physics

class PlayerController : public Player, public Physics::Collider, public Physics::BodyRebuildListener {
public:
    // Stop CFM for constraint axes 0-5, then stop ERP for axes 0-5.
    using ConstraintParameters = std::array<float, 12>;

    PlayerController(Physics::World* world, Transform start);
    // Takes its constraints, controller and capsule out of the world, then frees them.
    ~PlayerController() override;

    void keyDown(int key) override;
    void keyUp(int key) override;
    void mouseDown(int button) override;
    void mouseUp(int button) override;
    void update(float seconds, const unsigned char* keys, int x, int y, int dx, int dy, int buttons) override;

    virtual void attachGun(Physics::RigidBody* body);
    // Flips noclip (free flight, capsule left behind); returns the new state.
    virtual bool toggleNoclip();
    virtual void setCapsuleDimensions(glm::vec3 dimensions);
    virtual void updateGun();
    virtual void updateSupport();
    virtual void updateHeld();
    virtual void startJump();
    virtual void endJumpTuck();
    virtual void crouch();
    virtual void tryStandUp();
    virtual void shoot();
    virtual void pickUp();
    virtual void throwHeld();
    virtual void releaseHeld(glm::vec3 impulse);
    virtual void dropHeld();

    // The collider base: shifts the player's own phase, drops a carried body that
    // no longer shares a component with it.
    bool shiftPhase(float x, float y, float z) override;
    // Puts the capsule at the collider part's position, eye offset above it.
    void syncToPhysics() override;

    // keyDown that returns 1 for the jump key (whether or not a jump starts).
    int handleKey(int key);
    // The collider a shot from the eye would reach, or null: the one ray behind the
    // shot, the pick-up, the crosshair and the look-at. The player's own capsule,
    // the gun and ghost colliders never count.
    Physics::Collider* shotTarget() const;
    // What the triggers see looked at: the shot's ray, so that a shot trigger fires
    // exactly when a shot reaches its collider.
    Physics::Collider* lookAtCollider() const;
    // Puts both Transform parts at `start` (a world matrix) and the capsule there:
    // what the level's step does when the player fell out of the level.
    void respawn(const glm::mat4& start);
    bool carrying() const { return held != nullptr; }

    void bodyWillRebuild(Physics::RigidBody& body) override;
    void bodyRebuilt(Physics::RigidBody& body) override;

    btPairCachingGhostObject* ghostObject;  // the capsule's ghost; owned as the collider base's collisionObject
    glm::vec3 gunPhase;
    std::unique_ptr<Physics::KinematicCharacterController> controller;
    std::unique_ptr<btCapsuleShape> capsule;
    Physics::RigidBody* gun;   // not owned
    Physics::RigidBody* held;  // not owned
    std::unique_ptr<btGeneric6DofConstraint> gunConstraint;
    std::unique_ptr<btGeneric6DofConstraint> holdConstraint;
    std::vector<Physics::RigidBody*> supportBodies;
    glm::vec3 standingDimensions;
    glm::vec3 jumpingDimensions;
    glm::vec3 crouchingDimensions;
    glm::vec3 lastHeldPosition;
    glm::vec3 eyeOffset;
    glm::vec3 gunOffset;
    ConstraintParameters gunAxisParameters;
    ConstraintParameters gunWorldParameters;
    ConstraintParameters holdParameters;
    glm::mat3 heldOrientation;
    bool shiftDown;
    bool crouched;
    bool crouchShapeApplied;
    bool jumped;
    bool jumpShapeApplied;
    bool noclip;
    bool gunDetached;

private:
    struct ViewRayHit {
        Physics::Collider* owner = nullptr;  // null: nothing (that counts) was hit
        glm::vec3 point{0.0f};
    };

    // From the eye along the view, skipping the capsule, ghosts and ownerless objects.
    ViewRayHit castViewRay() const;
    glm::mat4 headWorld();
    void placeCapsuleNode();
    // The release itself, also when noclip is on (a body about to be rebuilt
    // must lose its constraint whatever the mode).
    void release(glm::vec3 impulse);
    void removeGunConstraint();
    void detachGunWhileMoving(bool moving, bool looking);
    static void applyParameters(btGeneric6DofConstraint& constraint, const ConstraintParameters& parameters);

    glm::vec3 heldAnchor{0.0f};  // the hold point and the eye of the last updateHeld
    glm::vec3 heldEye{0.0f};
    std::unique_ptr<btSphereShape> headroomProbe;  // the stand-up sweep's sphere
    std::vector<Physics::RigidBody*> supportScratch;  // this frame's support list, reused
    Physics::GhostContacts contacts;  // reused by updateSupport
    bool capsuleReinserted;  // the capsule left the world this frame: its contacts are not known yet
};
