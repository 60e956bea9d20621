// Physics::Collider: a scene node that owns one Bullet collision object and
// carries a phase.
//
// The node is the authority: syncToPhysics pushes its world matrix into Bullet.
// The phase (three components) gives the 16-bit collision filter used as both
// Bullet group and mask, so two objects collide exactly when their phases share
// a non-zero component. Models attached to a collider follow it and are tinted
// with its phase. The Bullet user pointer of the collision object is always the
// owning Physics::Collider. Models are attached as scene nodes with a pointer to
// the phase they are tinted with, so this library needs no renderer type.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "scene/SimulatedTransform.h"

class btCollisionObject;
class btCollisionShape;

namespace Physics {

class World;

class Collider : public SimulatedTransform {
public:
    // A plain collider with its own btCollisionObject, not yet in the world.
    Collider(btCollisionShape* shape, World* world);
    // The default parts only; the derived class makes the collision object.
    Collider();
    // Leaves the dynamics world if registered and frees the collision object.
    ~Collider() override;

    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    // Colliders are never scaled.
    void setScale(float x, float y, float z) override;
    void resetScale() override;
    void scale(float x, float y, float z, int space) override;

    // The model becomes a child of the collider (keeping its local matrix) and
    // `phase` (the model's tint, owned by the model) follows the collider's phase.
    virtual void attachModel(Transform* model, glm::vec3* phase);
    virtual void detachModel(Transform* model);
    virtual void syncToPhysics();
    virtual void wakeWorld();
    virtual void reinsert();
    virtual bool shiftPhase(float x, float y, float z);
    void syncFromPhysics() override;

    // Stores the phase, recomputes the filter and retints the models; the new
    // filter takes effect with reinsert().
    void setPhase(float x, float y, float z);
    // Kinematic flag, no deactivation, friction 1.
    void setKinematic();

    // Filter bits of a phase: 64, 128 and 256 for its truncated components.
    static uint16_t filterOf(const glm::vec3& phase);

    // A model that follows the collider: its node and the phase it is drawn with.
    struct AttachedModel {
        Transform* node;
        glm::vec3* phase;
    };

    World* world;                        // not owned
    btCollisionObject* collisionObject;  // owned
    std::vector<AttachedModel> models;   // not owned
    glm::vec3 phase;
    uint16_t collisionFilter;
    bool shiftable;
    btCollisionShape* shape;             // not owned

protected:
    // Removes the collision object from the dynamics world when it is registered.
    void leaveWorld();
};

}  // namespace Physics
