// Destroying a Level with a live world frees its triggers, colliders,
// ghosts, rigid bodies, their shapes and the world, with nothing left registered
// in a freed world (the sanitizer build checks for leaks and use after free).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "level/triggers/ColliderTrigger.h"
#include "physics/GhostCollider.h"
#include "level/triggers/ProximityTrigger.h"
#include "level/triggers/RaycastTrigger.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "level/Level.h"
#include "script/Compiler.h"

namespace {

// Registers a collider the way the level words do and hands it to the level.
template <typename T>
T* adopt(Level& level, T* collider, glm::vec3 position)
{
    Interpreter& interpreter = level.interpreter;
    collider->setPosition(position.x, position.y, position.z);
    collider->syncToPhysics();
    interpreter.level->physicsWorld->dynamicsWorld()->addCollisionObject(collider->collisionObject,
        collider->collisionFilter, collider->collisionFilter);
    interpreter.level->colliders.emplace_back(collider);
    interpreter.colliderStack.push(collider);
    return collider;
}

Physics::RigidBody* adoptBody(Level& level, glm::vec3 position)
{
    Interpreter& interpreter = level.interpreter;
    auto* body = new Physics::RigidBody(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), interpreter.level->physicsWorld.get());
    body->setPosition(position.x, position.y, position.z);
    body->createBody();
    interpreter.level->resetSnapshots[body].placement = body->getWorldMatrix();
    interpreter.level->physicsWorld->dynamicsWorld()->addRigidBody(body->body, body->collisionFilter, body->collisionFilter);
    interpreter.level->colliders.emplace_back(body);
    interpreter.colliderStack.push(body);
    return body;
}

}  // namespace

TEST(PhysicsLevelTeardown, ALevelWithALiveWorldReleasesEverything)
{
    auto* level = new Level("<text>", Level::Host());
    LevelEnvironment& env = level->environment;
    Physics::World* world = level->physicsWorld.get();

    level->compileText(": touched cdrop ;");
    StatementList* word = level->interpreter.words.at("touched");

    adopt(*level, new Physics::Collider(new btBoxShape(btVector3(10, 0.5f, 10)), world), glm::vec3(0, -0.5f, 0));
    auto* ghost = adopt(*level, new Physics::GhostCollider(new btBoxShape(btVector3(2, 2, 2)), world),
        glm::vec3(0, 1, 0));
    auto* rebuilt = adoptBody(*level, glm::vec3(0, 0.5f, 0));
    adoptBody(*level, glm::vec3(0.2f, 1.6f, 0));
    rebuilt->rebuildBody();
    auto* kinematic = adoptBody(*level, glm::vec3(3, 1, 0));
    kinematic->setKinematic();

    level->triggers.emplace_back(new LevelScript::ColliderTrigger(word, ghost));
    level->triggers.emplace_back(new LevelScript::ProximityTrigger(word, new Transform, 4.0f));
    level->triggers.emplace_back(new LevelScript::RaycastTrigger(word, rebuilt));

    // A few frames so the world holds pairs, manifolds and sleeping islands.
    for (int frame = 0; frame < 30; ++frame) {
        world->dynamicsWorld()->stepSimulation(1.0f / 60.0f, 10, 1.0f / 240.0f);
        level->triggers[0]->check(env);
    }
    ASSERT_EQ(world->dynamicsWorld()->getNumCollisionObjects(), 5);

    // The sanitizer build checks that this frees everything, once.
    delete level;
}

TEST(PhysicsLevelTeardown, AFreshLevelHoldsItsRootTransformAndAnEmptyWorld)
{
    // The sanitizer build checks that releasing it frees that transform.
    Level* level = new Level("<text>", Level::Host());
    ASSERT_NE(level->physicsWorld, nullptr);
    EXPECT_EQ(level->physicsWorld->dynamicsWorld()->getNumCollisionObjects(), 0);
    EXPECT_TRUE(level->triggers.empty());
    ASSERT_EQ(level->interpreter.transformStack.size(), 1u);
    EXPECT_NE(level->interpreter.currentTransform(), nullptr);
    delete level;
}
