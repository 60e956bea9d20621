// What `scale` does to what a level simulates: colliders and bodies stand at
// the position and rotation of the current transform with shapes of its size,
// a sphere refuses a stretch, and the player's start, lights and trigger
// centres keep no scale, so physics, the player and lighting see the world at
// the size the models are drawn.
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "LevelRun.h"
#include "level/triggers/ProximityTrigger.h"
#include "physics/GhostCollider.h"
#include "physics/RigidBody.h"
#include "render/Light.h"

using ScriptTest::FrameInput;
using ScriptTest::LevelPlay;
using ScriptTest::logLines;

namespace {

// Unit axes and the expected origin: nothing of the scale is left.
void expectRigidAt(const glm::mat4& m, glm::vec3 origin) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(glm::length(glm::vec3(m[axis])), 1.0f, 1e-5f) << "axis " << axis;
    EXPECT_NEAR(glm::distance(glm::vec3(m[3]), origin), 0.0f, 1e-5f);
}

glm::vec3 halfExtentsOf(const btCollisionShape* shape) {
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    return glm::vec3(h.x(), h.y(), h.z());
}

glm::vec3 position(Physics::Collider* collider) { return glm::vec3(collider->getWorldMatrix()[3]); }

}  // namespace

TEST(ScaledPlacement, CollidersAndBodiesTakeTheRigidPlacementAndAShapeOfTheScaledSize) {
    struct Case { const char* scale; const char* word; bool box; glm::vec3 size; };
    const Case cases[] = {
        {"2 2 2", "0.5 1 1.5 v3 box-collider", true, {1, 2, 3}},
        {"2 2 2", "0.5 1 1.5 v3 box-ghost-collider", true, {1, 2, 3}},
        {"2 2 2", "0.5 1 1.5 v3 box-rigid-body", true, {1, 2, 3}},
        {"1 2 3", "1 1 1 v3 box-collider", true, {1, 2, 3}},  // per axis
        {"1 2 3", "1 1 1 v3 box-rigid-body", true, {1, 2, 3}},
        {"3 3 3", "0.5 sphere-collider", false, glm::vec3(1.5f)},
        {"3 3 3", "0.5 sphere-ghost-collider", false, glm::vec3(1.5f)},
        {"3 3 3", "0.5 sphere-rigid-body", false, glm::vec3(1.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " / " + c.word);
        LevelPlay play("<text>", std::string("push 0 5 0 v3 translate 0 90 0 v3 rotate ") + c.scale + " v3 scale " +
                                     c.word + " cdrop pop");
        ASSERT_TRUE(logLines().empty()) << logLines()[0];
        Physics::Collider* collider = play.collider<Physics::Collider>(0);
        const glm::mat4 placed = collider->getWorldMatrix();
        expectRigidAt(placed, glm::vec3(0, 5, 0));
        EXPECT_NEAR(placed[0].z, -1.0f, 1e-5f) << "the rotation is kept";
        btTransform bullet = collider->collisionObject->getWorldTransform();
        if (auto* body = dynamic_cast<Physics::RigidBody*>(collider)) body->body->getMotionState()->getWorldTransform(bullet);
        EXPECT_NEAR(bullet.getBasis().getColumn(0).length(), 1.0f, 1e-5f);
        if (c.box)
            EXPECT_NEAR(glm::distance(halfExtentsOf(collider->shape), c.size), 0.0f, 1e-5f);
        else
            EXPECT_NEAR(static_cast<btSphereShape*>(collider->shape)->getRadius(), c.size.x, 1e-5f);
        if (dynamic_cast<Physics::RigidBody*>(collider))  // a reset puts it back unscaled too
            expectRigidAt(play.level->resetSnapshots.at(collider).placement, glm::vec3(0, 5, 0));
    }
}

TEST(ScaledPlacement, ASphereUnderAStretchIsRefusedWithItsWordAndLine) {
    for (const char* word : {"sphere-collider", "sphere-ghost-collider", "sphere-rigid-body"}) {
        SCOPED_TRACE(word);
        LevelPlay play("<text>", std::string("push 1 2 1 v3 scale\n0.5 ") + word + "\npop");
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("error|") + word +
                                                         "|<text>:2: a sphere takes only a uniform scale, not 1 2 1; "
                                                         "no collider made"});
        EXPECT_TRUE(play.level->colliders.empty());
        EXPECT_TRUE(play.interpreter->colliderStack.empty());
        EXPECT_TRUE(play.interpreter->floatStack.empty());
    }
}

// A box dropped on a floor made under scale 2 rests on the floor's scaled top;
// a body made under scale rests on its own scaled bottom and stays unscaled.
TEST(ScaledPlacement, BodiesRestOnTheScaledTopsOfWhatWasMadeUnderScale) {
    LevelPlay play("<text>",
                   "push 0 -1 0 v3 translate 2 2 2 v3 scale 5 0.5 5 v3 box-collider cdrop pop\n"  // top at y = 0
                   "push 0 3 0 v3 translate 0.5 0.5 0.5 v3 box-rigid-body cdrop pop\n"
                   "push 3 3 0 v3 translate 2 2 2 v3 scale 0.25 0.25 0.25 v3 box-rigid-body cdrop pop\n");
    ASSERT_TRUE(logLines().empty()) << logLines()[0];
    auto* dropped = play.collider<Physics::RigidBody>(1);
    auto* scaled = play.collider<Physics::RigidBody>(2);
    play.frames(150, FrameInput{glm::vec3(0, 100, 0)});
    EXPECT_NEAR(position(dropped).y, 0.5f, 0.02f);
    EXPECT_NEAR(position(scaled).y, 0.5f, 0.02f);  // half extents 0.25 x 2
    expectRigidAt(scaled->getWorldMatrix(), position(scaled));
}

TEST(ScaledPlacement, ThePlayersStartUnderScaleIsOnlyAPlaceAndADirection) {
    LevelPlay play("<text>", "push 0 1 0 v3 translate 2 2 2 v3 scale 0 90 0 v3 rotate "
                             "s\" player-start\" named-transform pop");
    glm::mat4 start(0.0f);
    ASSERT_TRUE(play.level->playerStart(start));
    expectRigidAt(start, glm::vec3(0, 1, 0));
    EXPECT_NEAR(start[0].z, -1.0f, 1e-5f);
}

// The start keeps its whole rotation under a scale, its third axis as well as
// the other two: the placement of the same start made without the scale.
TEST(ScaledPlacement, ThePlayersStartUnderScaleKeepsTheWholeRotationOfTheStartWithout) {
    auto level = [](const std::string& scale, const char* rotation) {
        return "push 0 1 0 v3 translate " + scale + rotation + " v3 rotate s\" player-start\" named-transform pop";
    };
    for (const char* rotation : {"0 90 0", "30 45 60", "-20 150 10"}) {
        SCOPED_TRACE(rotation);
        LevelPlay plain("<text>", level("", rotation));
        const glm::mat4 expected = plain.level->namedTransforms.at(Level::PLAYER_START)->getWorldMatrix();
        LevelPlay scaled("<text>", level("2 2 2 v3 scale ", rotation));
        glm::mat4 start(0.0f);
        ASSERT_TRUE(scaled.level->playerStart(start));
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(glm::distance(start[column], expected[column]), 0.0f, 1e-5f) << "column " << column;
    }
}

TEST(ScaledPlacement, LightsUnderScaleKeepTheirPlaceAndNoScale) {
    const std::string colours = "0.1 0.1 0.1 v3 1 1 1 v3 1 1 1 v3 ";
    LevelPlay play("<text>", "group push 2 2 2 v3 scale push 0 3 0 v3 translate " + colours +
                                 "1 0.1 0.01 point-light-g+! " + colours +
                                 "0 -1 0 v3 2 0.9 1 0.1 0.01 spot-light-g+! pop pop gdrop");
    ASSERT_TRUE(logLines().empty()) << logLines()[0];
    ASSERT_EQ(play.level->lights.size(), 2u);
    for (const auto& light : play.level->lights) {
        SCOPED_TRACE(light->kind);
        expectRigidAt(light->getWorldMatrix(), glm::vec3(0, 6, 0));  // where a model there is drawn
        EXPECT_NEAR(glm::distance(light->position, glm::vec3(0, 6, 0)), 0.0f, 1e-5f);
    }
    EXPECT_EQ(play.level->lights[1]->spotDirection, glm::vec3(0, -1, 0));
}

// The centre is where a model placed there is drawn; the radius is in world metres.
TEST(ScaledPlacement, AProximityTriggerCentreUnderScaleMeasuresInWorldMetres) {
    LevelPlay play("<text>", "fvariable runs  : near  runs f@ 1 f+ runs f! ;\n"
                             "push 2 2 2 v3 scale push 0 0 -5 v3 translate s\" near\" 1 proximity-trigger pop pop");
    ASSERT_TRUE(logLines().empty()) << logLines()[0];
    auto* trigger = dynamic_cast<LevelScript::ProximityTrigger*>(play.level->triggers.at(0).get());
    ASSERT_NE(trigger, nullptr);
    expectRigidAt(trigger->node->getWorldMatrix(), glm::vec3(0, 0, -10));
    play.frames(2, FrameInput{glm::vec3(0, 0, -11.2f)});
    EXPECT_EQ(play.variable("runs"), 0.0f);
    play.frames(2, FrameInput{glm::vec3(0, 0, -10.8f)});
    EXPECT_EQ(play.variable("runs"), 1.0f);
}

// A scale of zero on any axis (or one grown past a float) leaves a placement
// without axes: a collider, body, trigger, light, shadow or projector there
// would stand at NaN. Each word refuses it with its name and line and makes
// nothing.
TEST(ScaledPlacement, AZeroOrInfiniteScaleIsRefusedWhereAColliderBodyTriggerOrLightIsPlaced) {
    const std::string colours = "0.1 0.1 0.1 v3 1 1 1 v3 1 1 1 v3 ";
    struct Case { const char* scale; std::string word; const char* caption; };
    const Case cases[] = {
        {"0 1 1", "1 1 1 v3 box-collider", "box-collider"},
        {"1 0 1", "1 1 1 v3 box-ghost-collider", "box-ghost-collider"},
        {"1 1 0", "1 1 1 v3 box-rigid-body", "box-rigid-body"},
        {"0 0 0", "1 sphere-collider", "sphere-collider"},
        {"0 0 0", "1 sphere-ghost-collider", "sphere-ghost-collider"},
        {"0 0 0", "1 sphere-rigid-body", "sphere-rigid-body"},
        {"1e30 1 1 v3 scale 1e30 1 1", "1 1 1 v3 box-collider", "box-collider"},  // x scaled past a float
        {"0 1 1", "s\" w\" 1 proximity-trigger", "proximity-trigger"},
        {"0 1 1", "s\" w\" s\" w\" 1 2 in-out-trigger", "in-out-trigger"},
        {"0 1 1", "group " + colours + "1 0.1 0.01 point-light-g+! gdrop", "point-light-g+!"},
        {"0 1 1", "group 60 64 64 shadow-g! gdrop", "shadow-g!"},
        {"0 1 1", "group 60 1 projector-g! gdrop", "projector-g!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        LevelPlay play("<text>", std::string(": w ;\npush ") + c.scale + " v3 scale\n" + c.word + "\npop");
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("error|") + c.caption +
                                                         "|<text>:3: placed at a NaN, infinite or zero-scaled matrix"});
        EXPECT_TRUE(play.level->colliders.empty());
        EXPECT_TRUE(play.level->triggers.empty());
        EXPECT_TRUE(play.level->lights.empty());
        EXPECT_TRUE(play.level->shadows.empty());
        EXPECT_TRUE(play.level->projectors.empty());
        EXPECT_TRUE(play.interpreter->colliderStack.empty());
    }
    // Moving a collider or a body there is refused too: it stays where it was.
    for (const char* word : {"transform-collider!", "transform-rigid-body!"}) {
        SCOPED_TRACE(word);
        LevelPlay play("<text>", std::string("push 0 2 0 v3 translate 1 1 1 v3 box-rigid-body pop\n"
                                             "push 0 0 0 v3 scale\n") + word + "\npop");
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string("error|") + word +
                                                         "|<text>:3: placed at a NaN, infinite or zero-scaled matrix"});
        expectRigidAt(play.collider<Physics::Collider>(0)->getWorldMatrix(), glm::vec3(0, 2, 0));
    }
}

// A start under a mirroring scale faces the way its placement's z axis points,
// its y axis where the placement's points: the rigid part of a mirror reverses
// the side axis, not the facing. A body at a rigid placement turns the same.
TEST(ScaledPlacement, AMirroredStartOrBodyFacesAlongItsPlacementsZAxis) {
    struct Case { const char* scale; glm::vec3 y, z; };
    const Case cases[] = {
        {"-1 1 1", {0, 1, 0}, {0, 0, 1}},
        {"1 1 -1", {0, 1, 0}, {0, 0, -1}},
        {"-2 2 2", {0, 1, 0}, {0, 0, 1}},
        {"1 -1 1", {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        LevelPlay play("<text>", std::string("push 0 1 0 v3 translate ") + c.scale +
                                     " v3 scale s\" player-start\" named-transform 1 1 1 v3 box-rigid-body pop");
        ASSERT_TRUE(logLines().empty()) << logLines()[0];
        glm::mat4 start(0.0f);
        ASSERT_TRUE(play.level->playerStart(start));
        for (const glm::mat4& rigid : {start, play.collider<Physics::Collider>(0)->getWorldMatrix()}) {
            expectRigidAt(rigid, glm::vec3(0, 1, 0));
            EXPECT_NEAR(glm::distance(glm::vec3(rigid[1]), c.y), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::distance(glm::vec3(rigid[2]), c.z), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::determinant(glm::mat3(rigid)), 1.0f, 1e-5f) << "a rotation, not a mirror";
        }
    }
}
