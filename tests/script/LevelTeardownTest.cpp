// Destroying an Interpreter with a live level frees its triggers, colliders,
// ghosts, rigid bodies, their shapes and the world, with nothing left registered
// in a freed world (the sanitizer build checks for leaks and use after free).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "script/ColliderTrigger.h"
#include "physics/GhostCollider.h"
#include "script/ProximityTrigger.h"
#include "script/RaycastTrigger.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"

namespace {

// Registers a collider the way the level words do and hands it to the Interpreter.
template <typename T>
T* adopt(Interpreter& interpreter, T* collider, glm::vec3 position)
{
    collider->setPosition(position.x, position.y, position.z);
    collider->syncToPhysics();
    interpreter.physicsWorld->dynamicsWorld()->addCollisionObject(collider->collisionObject,
        collider->collisionFilter, collider->collisionFilter);
    interpreter.colliders.push_back(collider);
    interpreter.colliderStack.push(collider);
    return collider;
}

Physics::RigidBody* adoptBody(Interpreter& interpreter, glm::vec3 position)
{
    auto* body = new Physics::RigidBody(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), interpreter.physicsWorld);
    body->setPosition(position.x, position.y, position.z);
    body->createBody();
    interpreter.resetSnapshots[body].placement = body->getWorldMatrix();
    interpreter.physicsWorld->dynamicsWorld()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
    interpreter.colliders.push_back(body);
    interpreter.colliderStack.push(body);
    return body;
}

}  // namespace

TEST(PhysicsLevelTeardown, InterpreterWithALiveLevelReleasesEverything)
{
    LevelEnvironment env;
    auto* interpreter = new Interpreter;
    interpreter->environment = &env;
    env.interpreter = interpreter;
    interpreter->physicsWorld = new Physics::World;
    Physics::World* world = interpreter->physicsWorld;

    Compiler(*interpreter).loadText(": touched cdrop ;");
    StatementList* word = interpreter->words.at("touched");

    adopt(*interpreter, new Physics::Collider(new btBoxShape(btVector3(10, 0.5f, 10)), world), glm::vec3(0, -0.5f, 0));
    auto* ghost = adopt(*interpreter, new Physics::GhostCollider(new btBoxShape(btVector3(2, 2, 2)), world),
        glm::vec3(0, 1, 0));
    auto* rebuilt = adoptBody(*interpreter, glm::vec3(0, 0.5f, 0));
    adoptBody(*interpreter, glm::vec3(0.2f, 1.6f, 0));
    rebuilt->rebuildBody();
    auto* kinematic = adoptBody(*interpreter, glm::vec3(3, 1, 0));
    kinematic->setKinematic();

    interpreter->triggers.push_back(new Ast::ColliderTrigger(word, ghost));
    interpreter->triggers.push_back(new Ast::ProximityTrigger(word, new Transform, 4.0f));
    interpreter->triggers.push_back(new Ast::RaycastTrigger(word, rebuilt));

    // A few frames so the world holds pairs, manifolds and sleeping islands.
    for (int frame = 0; frame < 30; ++frame) {
        world->dynamicsWorld()->stepSimulation(1.0f / 60.0f, 10, 1.0f / 240.0f);
        interpreter->triggers[0]->check(env);
    }
    ASSERT_EQ(world->dynamicsWorld()->getNumCollisionObjects(), 5);

    delete interpreter;
    SUCCEED();
}

TEST(PhysicsLevelTeardown, InterpreterWithoutAWorldOrTriggersIsReleasedToo)
{
    // A fresh Interpreter has nothing of physics, only its root transform; the
    // sanitizer build checks that releasing it frees that transform.
    Interpreter* interpreter = new Interpreter;
    EXPECT_EQ(interpreter->physicsWorld, nullptr);
    EXPECT_TRUE(interpreter->triggers.empty());
    ASSERT_EQ(interpreter->transformStack.size(), 1u);
    EXPECT_NE(interpreter->currentTransform(), nullptr);
    delete interpreter;
}
