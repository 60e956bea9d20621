// PhysicsScene: a world with the shapes and colliders a test builds in it,
// freed in the order the engine needs (colliders, then shapes, then the world).
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "physics/Collider.h"
#include "physics/GhostCollider.h"
#include "physics/RigidBody.h"
#include "physics/World.h"

namespace PhysicsTest {

// One fixed sub-step of the level game.
constexpr float SUB_STEP = 1.0f / 240.0f;

struct PhysicsScene {
    std::unique_ptr<Physics::World> world = std::make_unique<Physics::World>();
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<Physics::Collider>> colliders;

    ~PhysicsScene() { colliders.clear(); shapes.clear(); }

    btDiscreteDynamicsWorld* dynamics() const { return world->dynamicsWorld(); }

    btBoxShape* box(glm::vec3 halfExtents)
    {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)));
        return static_cast<btBoxShape*>(shapes.back().get());
    }

    btSphereShape* sphere(float radius)
    {
        shapes.push_back(std::make_unique<btSphereShape>(radius));
        return static_cast<btSphereShape*>(shapes.back().get());
    }

    template <typename T>
    T* keep(T* collider)
    {
        colliders.emplace_back(collider);
        return collider;
    }

    // Places a collider at `position`, turned by `angle` degrees about `axis`, with
    // `phase`, and registers it the way the level words do.
    template <typename T>
    T* place(T* collider, glm::vec3 position, glm::vec3 phase, float angle, glm::vec3 axis)
    {
        collider->setPosition(position.x, position.y, position.z);
        if (angle != 0.0f)
            collider->setRotation(angle, axis);
        collider->setPhase(phase.x, phase.y, phase.z);
        collider->syncToPhysics();
        dynamics()->addCollisionObject(collider->collisionObject, collider->collisionFilter, collider->collisionFilter);
        return collider;
    }

    Physics::Collider* staticBox(glm::vec3 halfExtents, glm::vec3 position, glm::vec3 phase = glm::vec3(1.0f),
        float angle = 0.0f, glm::vec3 axis = glm::vec3(0, 0, 1))
    {
        return place(keep(new Physics::Collider(box(halfExtents), world.get())), position, phase, angle, axis);
    }

    Physics::GhostCollider* ghostBox(glm::vec3 halfExtents, glm::vec3 position, glm::vec3 phase = glm::vec3(1.0f))
    {
        return place(keep(new Physics::GhostCollider(box(halfExtents), world.get())), position, phase, 0.0f, glm::vec3(0, 0, 1));
    }

    // A rigid body built and registered as box-rigid-body does it.
    Physics::RigidBody* rigidBody(btCollisionShape* shape, glm::vec3 position, glm::vec3 phase = glm::vec3(1.0f))
    {
        auto* body = keep(new Physics::RigidBody(shape, world.get()));
        body->setPosition(position.x, position.y, position.z);
        body->setPhase(phase.x, phase.y, phase.z);
        body->createBody();
        dynamics()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
        return body;
    }

    // Steps the way the level game does, `frames` frames of `seconds` each.
    void run(float seconds, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            dynamics()->stepSimulation(seconds, 10, SUB_STEP);
    }
};

inline glm::vec3 origin(const btCollisionObject* object)
{
    const btVector3& o = object->getWorldTransform().getOrigin();
    return glm::vec3(o.x(), o.y(), o.z());
}

}  // namespace PhysicsTest
