// Levels built by the physics, trigger and level words, played with fixed
// frame times: bodies fall and are reset, triggers made by the words fire
// through the runtime, a trigger word asks for the next level, and a level
// with every kind of physics object is torn down.
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "LevelRun.h"
#include "physics/GhostCollider.h"
#include "physics/RigidBody.h"
#include "physics/World.h"

using ScriptTest::FrameInput;
using ScriptTest::LevelPlay;
using ScriptTest::logLines;

namespace {

glm::vec3 position(Physics::Collider* collider) { return glm::vec3(collider->getWorldMatrix()[3]); }

const FrameInput away{glm::vec3(0, 100, 0)};

}  // namespace

TEST(LevelPlay, BodiesFallOntoTheGroundAndResetLevelStandsThemAgain) {
    LevelPlay play("physics/fall.lvl");
    ASSERT_TRUE(logLines().empty()) << logLines()[0];
    auto* ground = play.collider<Physics::Collider>(0);
    auto* falling = play.collider<Physics::RigidBody>(1);
    auto* privateBody = play.collider<Physics::RigidBody>(2);
    auto* staticBody = play.collider<Physics::RigidBody>(3);
    auto* kinematic = play.collider<Physics::RigidBody>(4);

    play.frames(150, away);
    EXPECT_NEAR(position(falling).y, 0.5f, 0.02f);  // resting on the ground's top at 0
    EXPECT_NEAR(position(privateBody).y, 0.5f, 0.02f);
    EXPECT_EQ(position(staticBody), glm::vec3(-3, 5, 0));
    EXPECT_EQ(position(kinematic), glm::vec3(6, 5, 0));

    // The gun shifts phases without touching the snapshots.
    falling->setPhase(1, 0, 0);
    falling->reinsert();
    privateBody->setPhase(0, 0, 1);
    privateBody->reinsert();
    const glm::vec3 privatePlace = position(privateBody);

    play.runWord("reset");
    EXPECT_EQ(play.view.time, 0.0f);
    EXPECT_EQ(position(falling), glm::vec3(0, 5, 0));
    EXPECT_EQ(falling->phase, glm::vec3(0, 1, 1));  // its creation phase as its level set it
    EXPECT_EQ(falling->body->getBroadphaseHandle()->m_collisionFilterGroup, 384);
    EXPECT_EQ(falling->body->getLinearVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(position(privateBody), privatePlace);
    EXPECT_EQ(privateBody->phase, glm::vec3(0, 0, 1));
    EXPECT_EQ(position(ground), glm::vec3(0, -0.5f, 0));
    EXPECT_EQ(play.interpreter->level->physicsWorld->dynamicsWorld()->getNumCollisionObjects(), 5);

    // The static and the kinematic body stay so after the reset; the other falls again.
    play.frames(150, away);
    EXPECT_EQ(position(staticBody), glm::vec3(-3, 5, 0));
    EXPECT_EQ(position(kinematic), glm::vec3(6, 5, 0));
    EXPECT_NEAR(position(falling).y, 0.5f, 0.02f);
    EXPECT_NEAR(play.view.time, 2.5f, 1e-3);
    EXPECT_TRUE(logLines().empty());
}

// The player's hook: a body held by a constraint is let go before its Bullet
// body is removed and freed, and taken again once the new one is registered.
TEST(LevelPlay, ResetTellsTheRebuildListenerAroundEachBodyItRestores) {
    struct Listener : Physics::BodyRebuildListener {
        std::vector<std::string> calls;
        void bodyWillRebuild(Physics::RigidBody& body) override { calls.push_back(state("will", body)); }
        void bodyRebuilt(Physics::RigidBody& body) override { calls.push_back(state("rebuilt", body)); }
        static std::string state(const char* call, Physics::RigidBody& body) {
            return std::string(call) + (body.body->isInWorld() ? " registered" : " unregistered");
        }
    } listener;
    LevelPlay play("physics/fall.lvl");
    play.interpreter->level->physicsWorld->setRebuildListener(&listener);
    play.runWord("reset");
    // The three bodies that kept their snapshot; the private one is left alone.
    const std::string pair[] = {"will registered", "rebuilt registered"};
    EXPECT_EQ(listener.calls, (std::vector<std::string>{pair[0], pair[1], pair[0], pair[1], pair[0], pair[1]}));
    play.interpreter->level->physicsWorld->setRebuildListener(nullptr);
}

TEST(LevelPlay, ProximityTriggerRunsItsWordFromTheFrameAfterTheCameraCameClose) {
    LevelPlay play("physics/triggers.lvl");
    ASSERT_TRUE(logLines().empty()) << logLines()[0];
    struct Frame { glm::vec3 camera; float runs; };
    const Frame frames[] = {
        {{0, 0, -8}, 0},      // exactly 2 away: outside
        {{0, 0, -8.5f}, 0},   // inside: noticed
        {{0, 0, -8.5f}, 1},   // runs, stops itself
        {{0, 0, -8.5f}, 1},   // still inside: noticed again
        {{0, 0, -8.5f}, 2},
        {{0, 0, 0}, 2},
        {{0, 0, 0}, 2},
    };
    for (const Frame& f : frames) {
        play.frame({f.camera});
        EXPECT_EQ(play.variable("near-runs"), f.runs) << f.camera.z;
    }
    EXPECT_EQ(play.variable("always-runs"), 7.0f);  // the permanent trigger ran in every frame
}

TEST(LevelPlay, InOutTriggerRunsTheEnteringThenTheLeavingWord) {
    LevelPlay play("physics/triggers.lvl");
    struct Frame { float x; float in; float out; };
    const Frame frames[] = {
        {10, 0, 0}, {21, 0, 0}, {21, 1, 0}, {21, 1, 0},  // entered once
        {24, 1, 0},                                     // between the radii: still inside
        {26, 1, 0}, {26, 1, 1}, {26, 1, 1},             // left once
        {20, 1, 1}, {20, 2, 1},                         // a new visit
    };
    for (const Frame& f : frames) {
        play.frame({glm::vec3(f.x, 0, 0)});
        EXPECT_EQ(play.variable("in-runs"), f.in) << f.x;
        EXPECT_EQ(play.variable("out-runs"), f.out) << f.x;
    }
}

TEST(LevelPlay, ColliderTriggerRunsForTheBodyInItsGhostAndKeepsTheColliderStackLevel) {
    LevelPlay play("physics/triggers.lvl");
    Interpreter& interpreter = *play.interpreter;
    const size_t depth = interpreter.colliderStack.size();
    play.frames(20, away);
    EXPECT_EQ(play.variable("inside-runs"), 0.0f);  // still above the ghost
    play.frames(100, away);
    const float runs = play.variable("inside-runs");
    EXPECT_GT(runs, 50.0f);
    play.frames(10, away);
    EXPECT_EQ(play.variable("inside-runs"), runs + 10);  // once per frame for the one body
    // The careless word never pops the collider it is given: the stack does not grow.
    EXPECT_EQ(interpreter.colliderStack.size(), depth);
}

TEST(LevelPlay, RaycastAndShotTriggersFireOnTheLookedAtCollider) {
    LevelPlay play("physics/triggers.lvl");
    Physics::Collider* seenBox = play.interpreter->level->colliders.at(3).get();
    Physics::Collider* shotBox = play.interpreter->level->colliders.at(4).get();
    ASSERT_EQ(position(seenBox), glm::vec3(0, 0, -30));
    ASSERT_EQ(position(shotBox), glm::vec3(5, 0, -30));
    struct Frame { Physics::Collider* looked; bool shot; float seen; float hit; };
    const Frame frames[] = {
        {nullptr, true, 0, 0},
        {seenBox, false, 0, 0},  // noticed
        {seenBox, false, 1, 0},  // runs and stops itself
        {seenBox, true, 1, 0},   // still looked at: not again; a shot at the wrong box
        {shotBox, false, 1, 0},  // looked at without a shot
        {shotBox, true, 1, 0},   // the shot: noticed
        {nullptr, false, 1, 1},
        {seenBox, false, 1, 1},  // looked away and back: noticed again
        {nullptr, false, 2, 1},
    };
    for (const Frame& f : frames) {
        play.frame({away.camera, f.looked, f.shot});
        EXPECT_EQ(play.variable("seen-runs"), f.seen);
        EXPECT_EQ(play.variable("shot-runs"), f.hit);
    }
}

TEST(LevelPlay, LoadLevelInATriggerWordSetsTheNextLevelAndTheWordRunsToItsEnd) {
    LevelPlay play("physics/triggers.lvl");
    EXPECT_TRUE(play.frame({glm::vec3(0, 0, 59.5f)}));  // noticed
    EXPECT_FALSE(play.level->stoppedForNextLevel());
    EXPECT_FALSE(play.frame({glm::vec3(0, 0, 59.5f)}));
    EXPECT_EQ(play.env->nextLevel, "gamma/level04.lvl");
    EXPECT_TRUE(play.level->stoppedForNextLevel()) << "the step saw it";
    EXPECT_EQ(play.variable("after-load"), 1.0f);
}

// The runner's own ask (the menus, a reload) lands where the level's words ask,
// and the level stops for it at once: no step has anything left to play.
TEST(LevelPlay, ALevelAskedForFromOutsideTheStepIsTheNextLevelAndStopsTheLevelAtOnce) {
    LevelPlay play("physics/triggers.lvl");
    play.level->askForLevel("gamma/level02.lvl");
    EXPECT_EQ(play.env->nextLevel, "gamma/level02.lvl");
    EXPECT_TRUE(play.level->stoppedForNextLevel());
}

// A body falling from 5 units up, and a word that asks for another level.
const char* const FALLING = ": go s\" gamma/level02.lvl\" load-level ; "
                            "push 0 5 0 v3 translate 0.5 0.5 0.5 v3 box-rigid-body cdrop pop";

// The colliders take their places from physics once a frame, after the world
// stepped: a frame leaves a falling body where that frame's step put it.
TEST(LevelPlay, AFrameLeavesEveryColliderWhereTheFramesStepOfTheWorldPutIt) {
    LevelPlay play("<text>", FALLING);
    Physics::Collider* body = play.level->colliders.at(0).get();
    for (int frame = 0; frame < 3; ++frame) {
        play.frame({});
        const glm::vec3 left = position(body);
        ASSERT_LT(left.y, 5.0f) << "it falls";
        body->syncFromPhysics();
        EXPECT_EQ(position(body), left) << "frame " << frame;
    }
}

// A level that stopped for the next level, asked for by its words or from
// outside, steps its world no more: a falling body stays where it was.
TEST(LevelPlay, ALevelThatStoppedForTheNextLevelStepsItsWorldNoMore) {
    for (const bool fromOutside : {false, true}) {
        SCOPED_TRACE(fromOutside ? "asked for from outside" : "asked for by its words");
        LevelPlay play("<text>", FALLING);
        Physics::Collider* body = play.level->colliders.at(0).get();
        play.frames(3);
        const glm::vec3 falling = position(body);
        ASSERT_LT(falling.y, 5.0f) << "it falls while the level plays";
        if (fromOutside)
            play.level->askForLevel("gamma/level02.lvl");
        else
            play.runWord("go");
        EXPECT_FALSE(play.frame({}));
        play.frames(3);
        EXPECT_EQ(position(body), falling);
    }
}

TEST(LevelPlay, SoundWordsWithoutASoundPlayerTakeTheirNamesAndReportIt) {
    LevelPlay play("<text>", "s\" a.ogg\" s\" a\" sound-new s\" a\" add-track s\" a\" add-looping-track");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"error|sound-new|No sound player",
        "error|add-track|No sound player", "error|add-looping-track|No sound player"}));
    EXPECT_TRUE(play.interpreter->stringStack.empty());
}

// Every kind of collider, body, snapshot and trigger, played and reset, then
// released with the Interpreter (the sanitizer build checks leaks and frees).
TEST(LevelPlay, ALevelWithEveryKindOfPhysicsObjectIsReleased) {
    LevelPlay play("physics/every.lvl");
    EXPECT_TRUE(logLines().empty()) << logLines()[0];
    EXPECT_EQ(play.interpreter->level->colliders.size(), 14u);
    EXPECT_EQ(play.interpreter->level->triggers.size(), 9u);
    play.frames(30, {glm::vec3(0, 0, -9)});
    play.runWord("reset");
    play.frames(30, {glm::vec3(20, 0, 0), play.interpreter->level->colliders.at(9).get(), true});
    play.level.reset();
}
