// Physics::RigidBody: a collider whose object is a simulated Bullet rigid body.
//
// For a body with mass Bullet is the authority: after each step the node takes
// its world matrix from the body's motion state (syncFromPhysics). The body is
// built by createBody from the node's world matrix and can be rebuilt in place;
// its user pointer stays this RigidBody throughout.
#pragma once

#include <glm/vec3.hpp>

#include "physics/Collider.h"

class btRigidBody;

namespace Physics {

class RigidBody : public Collider {
public:
    RigidBody(btCollisionShape* shape, World* world);
    // Leaves the dynamics world if registered, frees the body and its motion state.
    ~RigidBody() override;

    void syncToPhysics() override;
    void reinsert() override;
    void syncFromPhysics() override;

    // Builds the body at the node's world matrix (not registered).
    virtual void createBody();
    // Rebuilds the body at the cached world matrix and registers it again.
    virtual void rebuildBody();
    // New mass with zero local inertia; `mass` is kept for later rebuilds.
    virtual void setMass(float m);
    virtual void applyImpulse(const glm::vec3& impulse, const glm::vec3& relativePosition);
    virtual void applyCentralImpulse(const glm::vec3& impulse);

    // Kinematic flag and no deactivation; the friction stays.
    void setKinematic();
    void setFriction(float f);

    btRigidBody* body;  // owned with its motion state; also collisionObject
    float mass;
    float friction;
    glm::vec3 localInertia;
    bool pickable;
    bool inertiaClearable;

private:
    void buildBody();
    void destroyBody();
};

}  // namespace Physics
