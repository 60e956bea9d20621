// The six trigger kinds: when each starts and stops running its word, what
// env.currentTrigger is, and how a script error inside a word is reported.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "PhysicsScene.h"
#include "log/Log.h"
#include "level/triggers/ColliderTrigger.h"
#include "level/Level.h"
#include "level/triggers/InOutTrigger.h"
#include "level/triggers/PermanentTrigger.h"
#include "level/triggers/ProximityTrigger.h"
#include "level/triggers/RaycastTrigger.h"
#include "level/triggers/ShotTrigger.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"

using namespace PhysicsTest;

namespace {

// A level's run-time context with the camera at the origin and words that leave
// a marker number on the float stack each time they run.
struct TriggerScene {
    Camera camera;
    View view{&camera, glm::mat4(1.0f), 800.0f, 600.0f};
    Level level{"<text>", host()};
    Interpreter& interpreter = level.interpreter;
    LevelEnvironment& env = level.environment;
    std::vector<std::unique_ptr<LevelScript::Trigger>>& triggers = level.triggers;

    TriggerScene() { Log::clearEntries(); }

    Level::Host host()
    {
        Level::Host made;
        made.view = &view;
        return made;
    }

    // Kept log records are freed with the scene.
    ~TriggerScene() { Log::clearEntries(); }

    // Defines `name` with `body` and returns its compiled list.
    StatementList* word(const std::string& name, const std::string& body)
    {
        level.compileText(": " + name + " " + body + " ;");
        return interpreter.words.at(name);
    }

    template <typename T>
    T* add(T* trigger)
    {
        triggers.emplace_back(trigger);
        return trigger;
    }

    Transform* centre(glm::vec3 position)
    {
        auto* node = new Transform;
        node->setPosition(position.x, position.y, position.z);
        return node;
    }

    void moveCamera(glm::vec3 position) { camera.setPosition(position.x, position.y, position.z); }

    // One frame of the level's own trigger walk (its budget, its start); returns
    // the markers the words left.
    std::vector<float> frame()
    {
        interpreter.floatStack = Ast::Stack<float>();
        level.checkTriggers();
        const std::deque<float>& left = interpreter.floatStack.items();
        return std::vector<float>(left.begin(), left.end());
    }
};

using Runs = std::vector<float>;

}  // namespace

TEST(PhysicsTrigger, PermanentRunsEveryFrameAndCannotBeStopped)
{
    TriggerScene scene;
    auto* trigger = scene.add(new LevelScript::PermanentTrigger(scene.word("always", "1.0")));
    EXPECT_EQ(scene.frame(), Runs{1});
    EXPECT_EQ(scene.env.currentTrigger, trigger);

    trigger->stop();
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries().back()->level, LOG_WARNING);
    EXPECT_EQ(Log::entries().back()->caption, "Trigger Cannot be stopped");
    EXPECT_EQ(Log::entries().back()->message, "Wrong kind of trigger");
    EXPECT_EQ(scene.frame(), Runs{1});
}

// The walk's rotating start: a walk whose budget ran out at its first trigger
// starts the next walk after it; a walk whose words all ran leaves the next one
// to start at the first trigger again, in creation order.
TEST(PhysicsTrigger, AWalkWhoseWordsAllRanStartsTheNextAtTheFirstTrigger)
{
    TriggerScene scene;
    scene.add(new LevelScript::PermanentTrigger(scene.word("one", "1.0")));
    scene.add(new LevelScript::PermanentTrigger(scene.word("two", "2.0")));
    scene.add(new LevelScript::PermanentTrigger(scene.word("three", "3.0")));
    EXPECT_EQ(scene.frame(), (Runs{1, 2, 3}));
    const std::int64_t oneRun = scene.level.triggerStatementsSpent / 3;
    ASSERT_GT(oneRun, 0);
    scene.interpreter.triggerFrameBudget = oneRun;
    EXPECT_EQ(scene.frame(), Runs{1}) << "the first word spends the frame's budget";
    scene.interpreter.triggerFrameBudget = 100 * oneRun;
    EXPECT_EQ(scene.frame(), (Runs{2, 3, 1})) << "the walk after starts after it";
    EXPECT_EQ(scene.frame(), (Runs{1, 2, 3})) << "its words all ran: the next walk starts at the first";
}

TEST(PhysicsTrigger, ProximityFiresStrictlyInsideTheRadiusFromTheNextFrame)
{
    TriggerScene scene;
    auto* trigger = scene.add(new LevelScript::ProximityTrigger(scene.word("near", "1.0"),
        scene.centre(glm::vec3(0, 0, -10)), 2.0f * 2.0f));

    scene.moveCamera(glm::vec3(0, 0, -8));  // exactly 2 away: outside
    EXPECT_EQ(scene.frame(), Runs{});
    EXPECT_FALSE(trigger->fired);

    scene.moveCamera(glm::vec3(0, 0, -8.01f));
    EXPECT_EQ(scene.frame(), Runs{});  // noticed, runs from the next frame
    EXPECT_TRUE(trigger->fired);
    EXPECT_EQ(scene.frame(), Runs{1});
    EXPECT_EQ(scene.env.currentTrigger, trigger);

    // Stopped while still inside: fires again at the next check, runs in the frame after.
    trigger->stop();
    EXPECT_EQ(scene.frame(), Runs{});
    EXPECT_EQ(scene.frame(), Runs{1});

    trigger->stop();
    scene.moveCamera(glm::vec3(0, 0, 0));
    EXPECT_EQ(scene.frame(), Runs{});
    EXPECT_EQ(scene.frame(), Runs{});
}

TEST(PhysicsTrigger, ProximityMeasuresFromTheCamerasWorldPosition)
{
    TriggerScene scene;
    Transform rig;
    rig.setPosition(0, 0, -9);
    rig.addChild(&scene.camera, false);  // camera at (0, 0, -9) in the world, (0, 0, 0) locally
    auto* trigger = scene.add(new LevelScript::ProximityTrigger(scene.word("near", "1.0"),
        scene.centre(glm::vec3(0, 0, -10)), 4.0f));
    scene.frame();
    EXPECT_TRUE(trigger->fired);
    rig.removeChild(&scene.camera, false);
}

TEST(PhysicsTrigger, ColliderTriggerRunsOncePerPenetratingBodyWithItsCollider)
{
    PhysicsScene physics;
    TriggerScene scene;
    Physics::GhostCollider* ghost = physics.ghostBox(glm::vec3(2.0f), glm::vec3(0.0f));
    // The word marks its run and leaves a transform at the collider it was given.
    scene.add(new LevelScript::ColliderTrigger(scene.word("entered", "transform-collider@ 1.0"), ghost));

    EXPECT_EQ(scene.frame(), Runs{});  // nothing inside: the word does not run
    EXPECT_TRUE(scene.interpreter.colliderStack.empty());

    physics.rigidBody(physics.box(glm::vec3(0.5f)), glm::vec3(1, 0, 0));
    physics.rigidBody(physics.box(glm::vec3(0.5f)), glm::vec3(-1, 0, 0));
    physics.staticBox(glm::vec3(0.5f), glm::vec3(0, 1, 0));
    physics.run(SUB_STEP);

    EXPECT_EQ(scene.frame(), (Runs{1, 1}));
    // One collider per run, each body once.
    const std::deque<Transform*>& given = scene.interpreter.transformStack.items();
    ASSERT_EQ(given.size(), 3u);  // the root and one per run
    std::vector<float> xs{given[1]->getWorldMatrix()[3].x, given[2]->getWorldMatrix()[3].x};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -1.0f, 0.01f);
    EXPECT_NEAR(xs[1], 1.0f, 0.01f);
    EXPECT_TRUE(scene.interpreter.colliderStack.empty());

    scene.triggers[0]->stop();
    EXPECT_EQ(Log::entries().back()->caption, "Trigger Cannot be stopped");
}

TEST(PhysicsTrigger, InOutRunsTheEnteringThenTheLeavingWord)
{
    TriggerScene scene;
    auto* trigger = scene.add(new LevelScript::InOutTrigger(scene.word("enter", "1.0"), scene.centre(glm::vec3(0.0f)),
        2.0f * 2.0f, 5.0f * 5.0f, scene.word("leave", "2.0")));
    struct Frame { float cameraZ; Runs runs; bool stopAfter; };
    const Frame frames[] = {
        {10.0f, {}, false},
        {1.0f, {}, false},    // entered: noticed
        {1.0f, {1}, true},    // entering word runs, then stops itself
        {4.0f, {}, false},    // between the radii: still inside, idle
        {5.5f, {}, false},    // left: noticed
        {5.5f, {2}, false},   // leaving word runs
        {5.5f, {2}, true},
        {5.5f, {}, false},
        {1.0f, {}, false},    // a new visit
        {1.0f, {1}, false},
    };
    int index = 0;
    for (const Frame& f : frames) {
        scene.moveCamera(glm::vec3(0, 0, f.cameraZ));
        EXPECT_EQ(scene.frame(), f.runs) << "frame " << index;
        if (f.stopAfter)
            trigger->stop();
        ++index;
    }
    EXPECT_TRUE(trigger->inside);
}

TEST(PhysicsTrigger, InOutWithoutLeavingWordRunsTheEnteringWordOnLeaving)
{
    TriggerScene scene;
    auto* trigger = scene.add(new LevelScript::InOutTrigger(scene.word("enter", "1.0"), scene.centre(glm::vec3(0.0f)),
        4.0f, 25.0f, nullptr));
    scene.moveCamera(glm::vec3(0, 0, 1));
    scene.frame();
    EXPECT_EQ(scene.frame(), Runs{1});
    trigger->stop();
    scene.moveCamera(glm::vec3(0, 0, 6));
    EXPECT_EQ(scene.frame(), Runs{});
    EXPECT_TRUE(trigger->runningOut);
    EXPECT_EQ(scene.frame(), Runs{1});
}

TEST(PhysicsTrigger, InOutWithTheOuterRadiusInsideTheInnerSetsBothAndOneStopEndsTheVisit)
{
    TriggerScene scene;
    auto* trigger = scene.add(new LevelScript::InOutTrigger(scene.word("enter", "1.0"), scene.centre(glm::vec3(0.0f)),
        3.0f * 3.0f, 1.0f * 1.0f, scene.word("leave", "2.0")));
    scene.moveCamera(glm::vec3(0, 0, 2));
    EXPECT_EQ(scene.frame(), Runs{});
    EXPECT_TRUE(trigger->runningIn);
    EXPECT_TRUE(trigger->runningOut);
    EXPECT_FALSE(trigger->inside);
    EXPECT_EQ(scene.frame(), Runs{1});
    EXPECT_EQ(scene.frame(), Runs{1});
    trigger->stop();
    EXPECT_FALSE(trigger->runningOut);
    scene.moveCamera(glm::vec3(0, 0, 10));  // the leaving word never runs for that visit
    EXPECT_EQ(scene.frame(), Runs{});
    EXPECT_EQ(scene.frame(), Runs{});
}

namespace {

// One frame of the player's view ray and shot, what the word leaves, and
// whether the word stops its trigger at the end of that frame.
struct LookFrame { Physics::Collider* looked; bool shot; Runs runs; bool stopAfter; };

void play(TriggerScene& scene, LevelScript::Trigger& trigger, const std::vector<LookFrame>& frames)
{
    int index = 0;
    for (const LookFrame& f : frames) {
        scene.env.lookedAtCollider = f.looked;
        scene.env.shotFired = f.shot;
        EXPECT_EQ(scene.frame(), f.runs) << "frame " << index;
        if (f.stopAfter)
            trigger.stop();
        ++index;
    }
}

}  // namespace

TEST(PhysicsTrigger, RaycastRearmsOnlyAfterThePlayerLooksAway)
{
    PhysicsScene physics;
    TriggerScene scene;
    Physics::Collider* target = physics.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, -5));
    Physics::Collider* other = physics.staticBox(glm::vec3(1.0f), glm::vec3(5, 0, -5));
    auto* trigger = scene.add(new LevelScript::RaycastTrigger(scene.word("seen", "1.0"), target));
    play(scene, *trigger, {
        {nullptr, false, {}, false},
        {other, false, {}, false},
        {target, false, {}, false},   // looked at: noticed
        {target, false, {1}, true},   // runs, stops itself while the player keeps looking
        {target, false, {}, false},
        {target, true, {}, false},    // still looking: not again
        {nullptr, false, {}, false},  // looked away: re-armed
        {target, false, {}, false},
        {target, false, {1}, false},
    });
}

TEST(PhysicsTrigger, ShotFiresOnlyInTheFrameOfAShotAtItsCollider)
{
    PhysicsScene physics;
    TriggerScene scene;
    Physics::Collider* target = physics.staticBox(glm::vec3(1.0f), glm::vec3(0, 0, -5));
    Physics::Collider* other = physics.staticBox(glm::vec3(1.0f), glm::vec3(5, 0, -5));
    auto* trigger = scene.add(new LevelScript::ShotTrigger(scene.word("hit", "1.0"), target));
    play(scene, *trigger, {
        {target, false, {}, false},   // looking without shooting
        {other, true, {}, false},     // shooting something else
        {target, true, {}, false},    // the shot: noticed
        {target, false, {1}, true},   // runs, stops itself
        {target, false, {}, false},   // no new shot: idle, though still looked at
        {target, true, {}, false},    // a new shot fires it again without looking away
        {nullptr, false, {1}, false},
    });
}

TEST(PhysicsTrigger, ScriptErrorInAWordIsReportedAndTheFrameGoesOn)
{
    ScriptTest::FrozenLogClock clock;
    TriggerScene scene;
    auto* broken = scene.add(new LevelScript::PermanentTrigger(scene.word("broken", "3.0 fdrop fdrop 4.0")));
    auto* next = scene.add(new LevelScript::PermanentTrigger(scene.word("next", "1.0")));

    EXPECT_EQ(scene.frame(), Runs{1});  // the broken word stopped at the failing fdrop
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries().back()->level, LOG_ERROR);
    EXPECT_EQ(Log::entries().back()->caption, "float - Stack Underflow");
    EXPECT_EQ(Log::entries().back()->message, "fdrop - <text>:1");  // the second fdrop
    EXPECT_EQ(scene.env.currentTrigger, next);

    EXPECT_EQ(scene.frame(), Runs{1});  // reported again in the next frame (counted), never fatal
    Log::flushRepeats();
    ASSERT_EQ(Log::entries().size(), 2u);
    EXPECT_EQ(Log::entries().back()->message, "fdrop - <text>:1 (repeated 1 times)");
    (void)broken;
}
