// The physics and trigger words: what each creates and where, what the
// property words change, and the reports of words given the wrong object or
// no object at all.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "support/CountedAllocations.h"
#include "LevelRun.h"
#include "physics/GhostCollider.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "script/Compiler.h"
#include "level/triggers/InOutTrigger.h"
#include "level/triggers/ProximityTrigger.h"
#include "level/triggers/RaycastTrigger.h"

using ScriptTest::LevelPlay;
using ScriptTest::logLines;

namespace {

enum class Kind { Plain, Ghost, Rigid };

// Compiles and runs `text` without finishing the load, so the transform stack is as the words left it.
void runByHand(LevelPlay& play, const std::string& text) {
    play.level->compileText(text);
    play.level->runMainProgram();
}

glm::vec3 origin(const btCollisionObject& object) {
    const btVector3& o = object.getWorldTransform().getOrigin();
    return glm::vec3(o.x(), o.y(), o.z());
}

}  // namespace

TEST(PhysicsWords, CreatingWordsPlaceRegisterAndPushTheirCollider) {
    struct Case { const char* text; Kind kind; int shapeType; float size; };
    const Case cases[] = {
        {"1 2 3 v3 box-collider", Kind::Plain, BOX_SHAPE_PROXYTYPE, 3.0f},
        {"2 sphere-collider", Kind::Plain, SPHERE_SHAPE_PROXYTYPE, 2.0f},
        {"1 2 3 v3 box-ghost-collider", Kind::Ghost, BOX_SHAPE_PROXYTYPE, 3.0f},
        {"2 sphere-ghost-collider", Kind::Ghost, SPHERE_SHAPE_PROXYTYPE, 2.0f},
        {"1 2 3 v3 box-rigid-body", Kind::Rigid, BOX_SHAPE_PROXYTYPE, 3.0f},
        {"2 sphere-rigid-body", Kind::Rigid, SPHERE_SHAPE_PROXYTYPE, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelPlay play;
        runByHand(play, std::string("push 0 5 0 v3 translate ") + c.text);
        Interpreter& interpreter = *play.interpreter;
        ASSERT_EQ(interpreter.transformStack.size(), 2u);  // the transform stays current
        EXPECT_EQ(glm::vec3(interpreter.currentTransform()->getWorldMatrix()[3]), glm::vec3(0, 5, 0));
        ASSERT_EQ(interpreter.level->colliders.size(), 1u);
        Physics::Collider* collider = interpreter.level->colliders[0].get();
        EXPECT_EQ(interpreter.colliderStack.items().back(), collider);
        EXPECT_EQ(dynamic_cast<Physics::GhostCollider*>(collider) != nullptr, c.kind == Kind::Ghost);
        EXPECT_EQ(dynamic_cast<Physics::RigidBody*>(collider) != nullptr, c.kind == Kind::Rigid);

        btCollisionObject* object = collider->collisionObject;
        btDiscreteDynamicsWorld* dynamics = interpreter.level->physicsWorld->dynamicsWorld();
        ASSERT_EQ(dynamics->getNumCollisionObjects(), 1);
        EXPECT_EQ(dynamics->getCollisionObjectArray()[0], object);
        EXPECT_EQ(object->getBroadphaseHandle()->m_collisionFilterGroup, 0x01C0);
        EXPECT_EQ(object->getBroadphaseHandle()->m_collisionFilterMask, 0x01C0);
        EXPECT_EQ(origin(*object), glm::vec3(0, 5, 0));
        EXPECT_EQ(glm::vec3(collider->getWorldMatrix()[3]), glm::vec3(0, 5, 0));
        EXPECT_EQ(collider->getParent(), nullptr);  // placed at the transform, not made its child

        ASSERT_EQ(object->getCollisionShape()->getShapeType(), c.shapeType);
        if (c.shapeType == BOX_SHAPE_PROXYTYPE) {
            btVector3 half = static_cast<btBoxShape*>(collider->shape)->getHalfExtentsWithMargin();
            EXPECT_NEAR(half.z(), c.size, 1e-5);
        } else {
            EXPECT_FLOAT_EQ(static_cast<btSphereShape*>(collider->shape)->getRadius(), c.size);
        }

        EXPECT_EQ(interpreter.level->resetSnapshots.count(collider), c.kind == Kind::Rigid ? 1u : 0u);
        if (c.kind == Kind::Rigid) {
            EXPECT_EQ(glm::vec3(interpreter.level->resetSnapshots[collider].placement[3]), glm::vec3(0, 5, 0));
        }
        EXPECT_TRUE(logLines().empty());
    }
}

TEST(PhysicsWords, ALevelWithoutAWorldGetsOneFromItsFirstCollider) {
    ScriptTest::LevelRun run = ScriptTest::runText("1 sphere-collider 1 sphere-rigid-body");
    ASSERT_NE(run.interpreter->level->physicsWorld, nullptr);
    EXPECT_EQ(run.interpreter->level->physicsWorld->dynamicsWorld()->getNumCollisionObjects(), 2);
}

// A level that popped more than it pushed: placing words take their arguments,
// report and make nothing; the stacks hold what they held before.
TEST(PhysicsWords, PlacingWordsWithoutACurrentTransformMakeNothing) {
    struct Case { const char* text; const char* word; };
    const Case cases[] = {
        {"1 1 1 v3 box-collider", "box-collider"},
        {"1 sphere-collider", "sphere-collider"},
        {"1 1 1 v3 box-ghost-collider", "box-ghost-collider"},
        {"1 sphere-ghost-collider", "sphere-ghost-collider"},
        {"1 1 1 v3 box-rigid-body", "box-rigid-body"},
        {"1 sphere-rigid-body", "sphere-rigid-body"},
        {"s\" w\" 2 proximity-trigger", "proximity-trigger"},
        {"s\" w\" s\" w\" 2 5 in-out-trigger", "in-out-trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelPlay play;
        play.load("<text>", std::string(": w ; pop ") + c.text + " 7");
        Interpreter& interpreter = *play.interpreter;
        EXPECT_TRUE(interpreter.level->colliders.empty());
        EXPECT_TRUE(interpreter.colliderStack.empty());
        EXPECT_TRUE(interpreter.level->triggers.empty());
        EXPECT_TRUE(interpreter.level->resetSnapshots.empty());
        EXPECT_EQ(interpreter.level->physicsWorld->dynamicsWorld()->getNumCollisionObjects(), 0);
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("error|") + c.word + "|No current transform"});
        // Every argument was taken and the program went on.
        EXPECT_EQ(std::vector<float>(interpreter.floatStack.items().begin(), interpreter.floatStack.items().end()),
            std::vector<float>{7});
        EXPECT_TRUE(interpreter.vec3Stack.empty());
        EXPECT_TRUE(interpreter.stringStack.empty());
    }
}

TEST(PhysicsWords, MovingWordsWithoutACurrentTransformLeaveTheColliderWhereItIs) {
    for (const char* word : {"transform-collider!", "transform-rigid-body!"}) {
        SCOPED_TRACE(word);
        LevelPlay play;
        play.load("<text>", std::string("push 0 5 0 v3 translate 1 sphere-rigid-body cdup pop pop ") + word);
        Physics::Collider* body = play.interpreter->level->colliders.at(0).get();
        EXPECT_EQ(glm::vec3(body->getWorldMatrix()[3]), glm::vec3(0, 5, 0));
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("error|") + word + "|No current transform"});
        EXPECT_EQ(play.interpreter->colliderStack.size(), 1u);  // the moved collider was taken
    }
}

// Rigid-body words given a plain or ghost collider touch nothing and say so.
TEST(PhysicsWords, RigidBodyWordsOnOtherCollidersReportAndTouchNothing) {
    struct Case { const char* word; const char* report; size_t collidersLeft; };
    const Case cases[] = {
        {"pickable-rigid-body!", "error|pickable-rigid-body!|Is not a Rigid Body", 1},
        {"kinematic-rigid-body!", "error|kinematic-rigid-body!|Is not a Rigid Body", 0},
        {"transform-rigid-body!", "error|transform-rigid-body!|Is not a Rigid Body", 0},
        {"2 mass-rigid-body!", "error|mass-rigid-body!|Is not a Rigid Body", 0},
        {"2 friction-rigid-body!", "error|friction-rigid-body!|Is not a Rigid Body", 0},
        {"inertia-rigid-body!", "error|inertia-rigid-body!|Is not a Rigid Body", 1},
        {"inertia-clearable-rigid-body!", "error|inertia-clearable-rigid-body!|Is not a Rigid Body", 1},
        {"private-rigid-body!", "error|Cannot set Private|Is not a Rigid Body", 0},
    };
    for (const char* maker : {"1 1 1 v3 box-collider", "1 sphere-ghost-collider"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(maker) + " " + c.word);
            LevelPlay play;
            play.load("<text>", std::string(maker) + " push 0 9 0 v3 translate " + c.word);
            Interpreter& interpreter = *play.interpreter;
            Physics::Collider* collider = interpreter.level->colliders.at(0).get();
            EXPECT_EQ(logLines(), std::vector<std::string>{c.report});
            EXPECT_EQ(interpreter.colliderStack.size(), c.collidersLeft);
            EXPECT_TRUE(interpreter.floatStack.empty());  // a mass or friction was taken all the same
            EXPECT_EQ(collider->collisionObject->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT, 0);
            EXPECT_EQ(glm::vec3(collider->getWorldMatrix()[3]), glm::vec3(0, 0, 0));
            EXPECT_FLOAT_EQ(collider->collisionObject->getFriction(), 0.5f);  // Bullet's default, untouched
        }
    }
}

// A null collider on the stack (as a group without collider could leave) is
// reported, never used.
TEST(PhysicsWords, WordsGivenANullColliderReportIt) {
    struct Case { const char* text; const char* report; };
    const Case cases[] = {
        {"0 0 1 v3 phase-collider!", "error|phase-collider!|No current collider"},
        {"phase-collider@", "error|phase-collider@|No current collider"},
        {"shiftable-phase-collider!", "error|shiftable-phase-collider!|No current collider"},
        {"kinematic-collider!", "error|kinematic-collider!|No current collider"},
        {"transform-collider!", "error|transform-collider!|No current collider"},
        {"transform-collider@", "error|transform-collider@|No current collider"},
        {"pickable-rigid-body!", "error|pickable-rigid-body!|No current collider"},
        {"2 mass-rigid-body!", "error|mass-rigid-body!|No current collider"},
        {"private-rigid-body!", "error|Cannot set Private|Is not a Rigid Body"},
        {"s\" w\" collider-trigger", "error|No ghostCollider on Stack|TiggerColliderNew"},
        {"s\" w\" raycast-trigger", "error|raycast-trigger|No current collider"},
        {"s\" w\" shot-trigger", "error|shot-trigger|No current collider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelPlay play;
        play.interpreter->colliderStack.push(nullptr);
        play.load("<text>", std::string(": w ; ") + c.text);
        EXPECT_EQ(logLines(), std::vector<std::string>{c.report});
        EXPECT_TRUE(play.interpreter->level->triggers.empty());
        EXPECT_TRUE(play.interpreter->vec3Stack.empty());
    }
}

TEST(PhysicsWords, PhaseWordsSetTheFilterAndTheSnapshotOfBodiesNotMadePrivate) {
    LevelPlay play("<text>",
        "1 sphere-collider 0 1 1 v3 phase-collider! phase-collider@ shiftable-phase-collider! "
        "1 sphere-rigid-body 1 0 0 v3 phase-collider! "
        "1 sphere-rigid-body cdup private-rigid-body! 0 1 0 v3 phase-collider!");
    Interpreter& interpreter = *play.interpreter;
    Physics::Collider* plain = interpreter.level->colliders.at(0).get();
    Physics::Collider* body = interpreter.level->colliders.at(1).get();
    Physics::Collider* privateBody = interpreter.level->colliders.at(2).get();

    EXPECT_EQ(plain->collisionObject->getBroadphaseHandle()->m_collisionFilterGroup, 384);
    EXPECT_EQ(plain->collisionObject->getBroadphaseHandle()->m_collisionFilterMask, 384);
    EXPECT_TRUE(plain->shiftable);
    ASSERT_EQ(interpreter.vec3Stack.size(), 1u);
    EXPECT_EQ(interpreter.vec3Stack.items().back(), glm::vec3(0, 1, 1));

    EXPECT_EQ(body->collisionObject->getBroadphaseHandle()->m_collisionFilterGroup, 64);
    EXPECT_EQ(interpreter.level->resetSnapshots.at(body).phase, glm::vec3(1, 0, 0));
    // The private body changes phase, but has no snapshot to change.
    EXPECT_EQ(privateBody->phase, glm::vec3(0, 1, 0));
    EXPECT_EQ(privateBody->collisionObject->getBroadphaseHandle()->m_collisionFilterGroup, 128);
    EXPECT_EQ(interpreter.level->resetSnapshots.count(privateBody), 0u);
    EXPECT_TRUE(logLines().empty());
}

TEST(PhysicsWords, RigidBodyPropertyWords) {
    LevelPlay play("<text>",
        "1 sphere-rigid-body pickable-rigid-body! cdup 0 mass-rigid-body! cdup 0.25 friction-rigid-body! "
        "1 sphere-rigid-body cdup kinematic-rigid-body! "
        "1 sphere-rigid-body inertia-clearable-rigid-body! "
        "1 sphere-rigid-body inertia-clearable-rigid-body! "
        "push 0 7 0 v3 translate cover transform-rigid-body! pop "  // clears the inertia of both
        "inertia-rigid-body!");
    Interpreter& interpreter = *play.interpreter;
    auto* first = play.collider<Physics::RigidBody>(0);
    auto* kinematic = play.collider<Physics::RigidBody>(1);
    auto* clearable = play.collider<Physics::RigidBody>(2);
    auto* restored = play.collider<Physics::RigidBody>(3);
    EXPECT_TRUE(logLines().empty());

    EXPECT_TRUE(first->pickable);
    EXPECT_TRUE(first->body->isStaticObject());   // mass 0: static
    EXPECT_FLOAT_EQ(first->mass, 0.0f);           // the level's mass is the one rebuilds use
    EXPECT_EQ(interpreter.level->resetSnapshots.at(first).mass, 0.0f);
    EXPECT_FLOAT_EQ(first->body->getFriction(), 0.25f);

    EXPECT_TRUE(kinematic->body->isKinematicObject());
    EXPECT_EQ(kinematic->body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_TRUE(interpreter.level->resetSnapshots.at(kinematic).kinematic);

    // Moved, and its inertia cleared by the pass that follows a move.
    EXPECT_TRUE(clearable->inertiaClearable);
    EXPECT_TRUE(interpreter.level->resetSnapshots.at(clearable).inertiaClearable);
    btTransform placed;
    clearable->body->getMotionState()->getWorldTransform(placed);
    EXPECT_FLOAT_EQ(placed.getOrigin().y(), 7.0f);
    EXPECT_EQ(clearable->body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(1.0f / clearable->body->getInvMass(), 5.0f);

    // Made clearable, its inertia cleared, then not clearable again: rebuilt with
    // its shape's inertia, and the snapshot follows.
    EXPECT_FALSE(restored->inertiaClearable);
    EXPECT_FALSE(interpreter.level->resetSnapshots.at(restored).inertiaClearable);
    EXPECT_NE(restored->body->getInvInertiaDiagLocal(), btVector3(0, 0, 0));
    EXPECT_TRUE(restored->body->isInWorld());
}

// The inertia words rebuild the body from its `mass` member: the mass the level
// gave must come back, also when the reset re-applied it first or the body is private.
TEST(PhysicsWords, ARebuiltBodyKeepsTheMassTheLevelGaveIt) {
    struct Case {
        const char* before;  // words between the mass word and the rebuild
        float mass;
    };
    const Case cases[] = {{"", 0.0f}, {"reset-level", 0.0f}, {"cdup private-rigid-body!", 0.0f}, {"", 2.0f},
        {"reset-level", 2.0f}};
    for (const Case& c : cases) {
        const std::string text = "push 0 5 0 v3 translate 0.5 sphere-rigid-body cdup " + std::to_string(c.mass) +
            " mass-rigid-body! " + c.before + " inertia-clearable-rigid-body! inertia-rigid-body! pop";
        LevelPlay play("<text>", text);
        auto* body = play.collider<Physics::RigidBody>(0);
        ASSERT_TRUE(logLines().empty()) << text;
        EXPECT_FLOAT_EQ(body->body->getInvMass(), c.mass == 0.0f ? 0.0f : 1.0f / c.mass) << text;
        play.frames(30);
        const float y = origin(*body->body).y;
        if (c.mass == 0.0f)
            EXPECT_FLOAT_EQ(y, 5.0f) << text << ": a static body stays";
        else
            EXPECT_LT(y, 4.9f) << text << ": a dynamic body falls";
    }
}

TEST(PhysicsWords, ARebuiltKinematicBodyStaysKinematic) {
    LevelPlay play("<text>", "push 0 5 0 v3 translate 0.5 sphere-rigid-body cdup kinematic-rigid-body! "
                             "inertia-clearable-rigid-body! inertia-rigid-body! pop");
    auto* body = play.collider<Physics::RigidBody>(0);
    ASSERT_TRUE(logLines().empty());
    EXPECT_TRUE(body->body->isKinematicObject());
    EXPECT_EQ(body->body->getActivationState(), DISABLE_DEACTIVATION);
    play.frames(30);
    EXPECT_FLOAT_EQ(origin(*body->body).y, 5.0f);
}

TEST(PhysicsWords, TransformColliderWordsMoveTheColliderAndReadItsPlacement) {
    LevelPlay play("<text>",
        "1 1 1 v3 box-collider cdup push 2 3 4 v3 translate transform-collider! pop transform-collider@");
    Interpreter& interpreter = *play.interpreter;
    Physics::Collider* collider = interpreter.level->colliders.at(0).get();
    EXPECT_EQ(origin(*collider->collisionObject), glm::vec3(2, 3, 4));
    EXPECT_TRUE(interpreter.colliderStack.empty());
    EXPECT_TRUE(logLines().empty());
}

TEST(PhysicsWords, TransformColliderGetPushesANewTransformAtTheCollider) {
    LevelPlay play;
    runByHand(play, "push 2 3 4 v3 translate 1 sphere-collider pop transform-collider@");
    Transform* pushed = play.interpreter->currentTransform();
    ASSERT_EQ(play.interpreter->transformStack.size(), 2u);
    EXPECT_NE(pushed, play.interpreter->level->colliders.at(0).get());
    EXPECT_EQ(glm::vec3(pushed->getWorldMatrix()[3]), glm::vec3(2, 3, 4));
}

TEST(PhysicsWords, TriggerWordsStoreTheirRadiiSquaredAndReportMissingWords) {
    struct Case {
        const char* text;
        size_t triggers;
        std::vector<std::string> log;
        size_t collidersLeft;
    };
    const std::vector<Case> cases = {
        {"s\" w\" 3 proximity-trigger", 1, {}, 0},
        {"s\" w\" s\" w\" 2 5 in-out-trigger", 1, {}, 0},
        {"s\" nope\" permanent-trigger", 0, {"error|Trigger-Word unknown|nope"}, 0},
        {"s\" nope\" 3 proximity-trigger", 0, {"error|Trigger-Word unknown|nope"}, 0},
        // Only the entering word exists: the leaving one is reported, nothing is made.
        {"s\" w\" s\" gone\" 2 5 in-out-trigger", 0, {"error|Trigger-Word unknown|gone"}, 0},
        {"s\" in\" s\" out\" 2 5 in-out-trigger", 0,
            {"error|Trigger-Word unknown|out", "error|Trigger-Word unknown|in"}, 0},
        // Without its word a raycast or shot trigger leaves the collider on its stack.
        {"1 sphere-collider s\" nope\" raycast-trigger", 0, {"error|Trigger-Word unknown|nope"}, 1},
        {"1 sphere-collider s\" nope\" shot-trigger", 0, {"error|Trigger-Word unknown|nope"}, 1},
        {"1 sphere-collider s\" w\" raycast-trigger", 1, {}, 0},
        // A plain collider for collider-trigger is consumed; the name stays.
        {"1 sphere-collider s\" w\" collider-trigger", 0, {"error|No ghostCollider on Stack|TiggerColliderNew"}, 0},
        {"1 sphere-ghost-collider s\" w\" collider-trigger", 1, {}, 0},
        {"stop-trigger", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelPlay play("<text>", std::string(": w ; ") + c.text);
        EXPECT_EQ(play.interpreter->level->triggers.size(), c.triggers);
        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(play.interpreter->colliderStack.size(), c.collidersLeft);
    }
    LevelPlay proximity("<text>", ": w ; s\" w\" 3 proximity-trigger");
    EXPECT_EQ(static_cast<LevelScript::ProximityTrigger*>(proximity.interpreter->level->triggers.at(0).get())->radiusSquared, 9.0f);
    LevelPlay inOut("<text>", ": w ; : v ; s\" w\" s\" v\" 2 5 in-out-trigger");
    auto* trigger = static_cast<LevelScript::InOutTrigger*>(inOut.interpreter->level->triggers.at(0).get());
    EXPECT_EQ(trigger->innerRadiusSquared, 4.0f);
    EXPECT_EQ(trigger->outerRadiusSquared, 25.0f);
    EXPECT_EQ(trigger->word, inOut.interpreter->words.at("w"));
    EXPECT_EQ(trigger->outWord, inOut.interpreter->words.at("v"));
    LevelPlay plain("<text>", ": w ; 1 sphere-collider s\" w\" collider-trigger");
    EXPECT_EQ(plain.interpreter->stringStack.items().back(), "w");
}

// A word a trigger runs every frame must not make a transform per frame: the
// placement read from a collider goes back to the level's spares at `pop`, and
// a named transform given again is moved in place. The frames allocate nothing.
TEST(PhysicsWords, TriggerWordsRunEveryFrameKeepTheirTransformsFlat) {
    struct Case { const char* word; bool movesStart; };
    const Case cases[] = {
        {": w cdup transform-collider@ pop ;", false},
        {": w s\" player-start\" named-transform ;", false},
        // A checkpoint: the start follows a falling body.
        {": w cdup transform-collider@ s\" player-start\" named-transform pop ;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        LevelPlay play("<text>", std::string(c.word) +
            " 10 0.5 10 v3 box-collider push 0 3 0 v3 translate 0.5 sphere-rigid-body pop "
            "s\" w\" permanent-trigger");
        ASSERT_TRUE(logLines().empty());
        Level& level = *play.level;
        play.frames(10);
        const size_t stackTransforms = level.stackTransforms.size();
        const size_t spares = level.spareTransforms.size();
        const size_t retired = level.retiredTransforms.size();
        const size_t named = level.namedTransforms.size();
        const Transform* start = named ? level.namedTransforms.begin()->second.get() : nullptr;
        allocations = 0;
        countingAllocations = true;
        play.frames(600);
        countingAllocations = false;
        EXPECT_EQ(allocations.load(), 0u);
        EXPECT_EQ(level.stackTransforms.size(), stackTransforms);
        EXPECT_EQ(level.spareTransforms.size(), spares);
        EXPECT_EQ(level.retiredTransforms.size(), retired);
        ASSERT_EQ(level.namedTransforms.size(), named);
        if (named) {
            EXPECT_EQ(level.namedTransforms.begin()->second.get(), start);
        }
        EXPECT_EQ(level.interpreter.transformStack.size(), 1u);
        if (!c.movesStart) continue;
        glm::mat4 placement;
        ASSERT_TRUE(level.playerStart(placement));
        const glm::vec3 body = origin(*play.collider<Physics::RigidBody>(1)->body);
        EXPECT_NEAR(glm::distance(glm::vec3(placement[3]), body), 0.0f, 1e-4f);
        EXPECT_LT(body.y, 1.0f);  // it fell: the start followed it
    }
}

// Sizes and masses a body cannot have are refused where they enter: the word
// takes its arguments, reports itself and its line, and makes nothing.
TEST(PhysicsWords, BadSizesAndMassesAreRefusedWithTheWordAndItsLine) {
    const char* radius = "radius not positive and finite";
    const char* half = "half extents not positive and finite";
    const char* mass = "mass negative or not finite";
    struct Case { std::string text; const char* word; const char* what; };
    const Case cases[] = {
        {"0 sphere-collider", "sphere-collider", radius},
        {"-1 sphere-ghost-collider", "sphere-ghost-collider", radius},
        {"0 0 f/ sphere-rigid-body", "sphere-rigid-body", radius},
        {"1 0 f/ sphere-collider", "sphere-collider", radius},
        {"1 0 1 v3 box-collider", "box-collider", half},
        {"1 -2 1 v3 box-ghost-collider", "box-ghost-collider", half},
        {"1 1 0 0 f/ 3f>v3 box-rigid-body", "box-rigid-body", half},
        {"-1 0 f/ 1 1 3f>v3 box-collider", "box-collider", half},
        // The body is made; its mass stays.
        {"1 sphere-rigid-body cdup -1 mass-rigid-body!", "mass-rigid-body!", mass},
        {"1 sphere-rigid-body cdup 0 0 f/ mass-rigid-body!", "mass-rigid-body!", mass},
        {"1 sphere-rigid-body cdup 1 0 f/ mass-rigid-body!", "mass-rigid-body!", mass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelPlay play("<text>", "\n" + c.text + " 7");
        Level& level = *play.level;
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("error|") + c.word + "|<text>:2: " + c.what});
        EXPECT_EQ(std::vector<float>(level.interpreter.floatStack.items().begin(),
                      level.interpreter.floatStack.items().end()),
            std::vector<float>{7});
        EXPECT_TRUE(level.interpreter.vec3Stack.empty());
        if (c.what != mass) {
            EXPECT_TRUE(level.colliders.empty());
            EXPECT_EQ(level.physicsWorld->dynamicsWorld()->getNumCollisionObjects(), 0);
            continue;
        }
        auto* body = play.collider<Physics::RigidBody>(0);
        EXPECT_FLOAT_EQ(body->mass, 5.0f);
        EXPECT_FLOAT_EQ(body->body->getInvMass(), 0.2f);
        EXPECT_FALSE(level.resetSnapshots.at(body).mass);
    }
}

// A word that takes away what a body rests on must wake it: a sleeping body
// never notices on its own. Box 0 rests on collider 1 until it sleeps; the word
// `act` runs once (the steps after it are the level's own); the box falls.
TEST(PhysicsWords, WordsThatTakeAwayTheGroundWakeTheBodiesSleepingOnIt) {
    const std::string box = "push 0 1 0 v3 translate 0.5 0.5 0.5 v3 box-rigid-body 1 0 0 v3 phase-collider! pop ";
    struct Case { const char* name; std::string text; bool shiftByShot; };
    const Case cases[] = {
        {"phase-collider!", box + "5 0.5 5 v3 box-collider : act 0 1 0 v3 phase-collider! ;", false},
        {"shiftable-phase-collider!", box + "5 0.5 5 v3 box-collider : act shiftable-phase-collider! ;", true},
        {"mass-rigid-body!",
            box + "5 0.5 5 v3 box-rigid-body cdup 0 mass-rigid-body! : act cdup 1 mass-rigid-body! ;", false},
        // Alone, rebuilt static by the reset and so registered as static: it falls itself.
        {"mass-rigid-body! after a reset",
            "push 0 1 0 v3 translate 0.5 0.5 0.5 v3 box-rigid-body cdup 0 mass-rigid-body! reset-level pop "
            ": act cdup 1 mass-rigid-body! ;", false},
        // Alone, rebuilt static by the reset and so registered as static: it falls itself.
        {"mass-rigid-body! after a reset",
            "push 0 1 0 v3 translate 0.5 0.5 0.5 v3 box-rigid-body cdup 0 mass-rigid-body! reset-level pop "
            ": act cdup 1 mass-rigid-body! ;", false},
        {"transform-collider!",
            box + "5 0.5 5 v3 box-collider : act cdup push 20 0 0 v3 translate transform-collider! pop ;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay play("<text>", c.text);
        ASSERT_TRUE(logLines().empty());
        auto* resting = play.collider<Physics::RigidBody>(0);
        for (int frame = 0; frame < 900 && resting->body->getActivationState() != ISLAND_SLEEPING; ++frame)
            play.frames(1);
        ASSERT_EQ(resting->body->getActivationState(), ISLAND_SLEEPING);
        const float restingY = origin(*resting->body).y;
        EXPECT_NEAR(restingY, 1.0f, 0.05f);

        play.runWord("act");
        // What a shot does to a shiftable collider (a phase shift the player makes).
        if (c.shiftByShot) {
            EXPECT_TRUE(play.level->colliders.at(1)->shiftPhase(0, 1, 0));
        }
        ASSERT_TRUE(logLines().empty());
        play.frames(60);
        EXPECT_LT(origin(*resting->body).y, restingY - 0.5f);
    }
}

// reset-level puts the bodies back into the world in the order the level made
// them: the order the solver meets them in, which a replay must meet again.
// The level's list of what it made is put in the order of falling addresses,
// so a reset that walked its snapshots by address would go the other way.
TEST(PhysicsWords, ResetLevelPutsTheBodiesBackInTheOrderTheLevelMadeThem) {
    LevelPlay play("<text>", "1 sphere-collider cdrop 1 sphere-rigid-body cdrop 1 1 1 v3 box-collider cdrop "
                             "1 sphere-rigid-body cdrop 1 sphere-rigid-body cdup private-rigid-body! cdrop "
                             "1 sphere-rigid-body cdrop 1 sphere-rigid-body cdrop");
    ASSERT_TRUE(logLines().empty()) << logLines()[0];
    std::vector<Level::OwnedCollider>& made = play.level->colliders;
    std::sort(made.begin(), made.end(), std::greater<>());
    std::vector<Physics::Collider*> reset;
    for (const Level::OwnedCollider& collider : made)
        if (play.level->resetSnapshots.count(collider.get())) reset.push_back(collider.get());
    ASSERT_EQ(reset.size(), 4u);

    play.level->resetColliders();
    // The broadphase numbers what enters the world in the order it enters.
    auto entered = [](const Physics::Collider* body) { return body->collisionObject->getBroadphaseHandle()->m_uniqueId; };
    for (size_t k = 1; k < reset.size(); ++k) EXPECT_LT(entered(reset[k - 1]), entered(reset[k])) << "body " << k;
}
