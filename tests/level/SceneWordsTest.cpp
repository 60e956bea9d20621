// The transform, group, light and style words run from level files and text,
// without GL: placement, the group tree, styles by name, light arguments, and
// every report a word makes when what it needs is missing.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "LevelWordsRun.h"
#include "log/Log.h"
#include "render/Material.h"
#include "render/Style.h"
#include "render/Group.h"
#include "render/Light.h"
#include "scene/Transform.h"

using namespace LevelWordsTest;
using Strings = std::vector<std::string>;

namespace {

// Compares each component with an absolute tolerance of 1e-5, because a quarter turn in floats
// leaves residues near 1e-8 where the exact answer is 0. EXPECT lets all three components report,
// and `what` tells the calls of one test apart.
void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(SceneWords, NamedTransformsArePlacedAtTheCurrentTransformAndPopRestoresIt) {
    auto level = runFile("placement.lvl");
    // The whole report list is compared, so an unexpected extra error fails the test as surely as
    // a wrong one.
    EXPECT_EQ(errors(), Strings{});
    expectNear(namedPosition(*level, "up"), {0, 1, 0}, "up");
    expectNear(namedPosition(*level, "up-turned"), {0, 2, 0}, "up-turned");
    expectNear(namedPosition(*level, "up-again"), {0, 1, 0}, "after pop");
    expectNear(namedPosition(*level, "origin"), {0, 0, 0}, "moving the transform later moves no named one");
    expectNear(namedPosition(*level, "twice"), {8, 0, 0}, "the second of the same name");
    // A named transform has no parent, so it holds its full placement itself. That is why moving
    // or popping the stack transform afterwards cannot shift it.
    for (const auto& [name, transform] : level->namedTransforms) EXPECT_EQ(transform->getParent(), nullptr) << name;
    // One entry is left, the root: every push in the file was matched by a pop.
    EXPECT_EQ(level->interpreter.transformStack.size(), 1u);
}

// Each case runs `push <words> s" p" named-transform`; p shows the current transform.
TEST(SceneWords, PlacementWordsActOnTheCurrentTransformInTheirSpace) {
    // position, xAxis and yAxis are the expected columns 3, 0 and 1 of the world matrix. The axes
    // carry scale as well as direction, so a scale of 2 shows as (2, 0, 0).
    struct Case {
        const char* words;
        glm::vec3 position, xAxis, yAxis;
    };
    // The rows come in pairs that differ only in the space used. After a 90 degree turn about z,
    // translate by (1, 0, 0) follows the turned x axis to (0, 1, 0), while parent-translate stays
    // on the parent's and gives (1, 0, 0). Likewise rotate turns in place at (1, 0, 0), while
    // parent-rotate swings that position round the parent's origin to (0, 1, 0). In the last row
    // the child's step is scaled by its parent: 1 + 2 * 1 = 3.
    const Case cases[] = {
        {"1 2 3 v3 translate", {1, 2, 3}, {1, 0, 0}, {0, 1, 0}},
        {"0 0 90 v3 rotate 1 0 0 v3 translate", {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"0 0 90 v3 rotate 1 0 0 v3 parent-translate", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"1 0 0 v3 translate 0 0 90 v3 rotate", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"1 0 0 v3 translate 0 0 90 v3 parent-rotate", {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"2 3 4 v3 scale", {0, 0, 0}, {2, 0, 0}, {0, 3, 0}},
        {"1 0 0 v3 translate 2 2 2 v3 scale push 1 0 0 v3 translate", {3, 0, 0}, {2, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh level, so no transform or name carries over from the row before.
        // There is no closing pop: named-transform has to run while the pushed transform is still
        // current.
        auto level = runText(std::string("push ") + c.words + " s\" p\" named-transform");
        EXPECT_EQ(errors(), Strings{}) << c.words;
        // glm stores matrices by column: world[3] is the translation, and world[0] and world[1]
        // are where the x and y axes end up.
        const glm::mat4 world = level->namedTransforms.at("p")->getWorldMatrix();
        expectNear(glm::vec3(world[3]), c.position, std::string(c.words) + ": position");
        expectNear(glm::vec3(world[0]), c.xAxis, std::string(c.words) + ": x axis");
        expectNear(glm::vec3(world[1]), c.yAxis, std::string(c.words) + ": y axis");
    }
}

// A NaN or an infinity is refused by the placement words, and a start the
// player cannot stand at by named-transform: each word takes its arguments,
// names itself and its line, and changes nothing; p at (1, 2, 3) shows it.
TEST(SceneWords, PlacementWordsRefuseNumbersNoPlacementCanHold) {
    // The two messages are shared by the rows: one for a bad argument vector, one for a bad
    // current matrix under the start's name.
    const char* vector = "a NaN or an infinite vector";
    const char* start = "player-start at a NaN, infinite or zero-scaled matrix";
    struct Case { const char* words; const char* word; const char* what; };
    // The bad numbers are made by float division: 0 / 0 is a NaN, 1 / 0 and -1 / 0 are infinities.
    // They stand first, in the middle or last in the vector, so a check of one component alone
    // would not pass. The last row scales x to zero inside its own push and pop, which leaves the
    // outer transform as it was for p.
    const Case cases[] = {
        {"0 0 f/ 0 0 3f>v3 translate", "translate", vector},
        {"0 1 0 f/ 0 3f>v3 parent-translate", "parent-translate", vector},
        {"0 0 -1 0 f/ 3f>v3 rotate", "rotate", vector},
        {"0 0 f/ 1 1 3f>v3 parent-rotate", "parent-rotate", vector},
        {"1 1 0 0 f/ 3f>v3 scale", "scale", vector},
        {"push 0 1 1 v3 scale s\" player-start\" named-transform pop", "named-transform", start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        auto level = runText(std::string("push 1 2 3 v3 translate s\" player-start\" named-transform\n") + c.words +
                             " s\" p\" named-transform");
        // Exactly one report is expected, so naming p after the refusal must succeed without an
        // error of its own.
        EXPECT_EQ(errors(), Strings{std::string(c.word) + "|<text>:2: " + c.what});
        // A refused word still consumes its vector and its name; leftovers would become the
        // arguments of the words that follow.
        EXPECT_TRUE(level->interpreter.vec3Stack.empty());
        EXPECT_TRUE(level->interpreter.stringStack.empty());
        const glm::mat4 p = level->namedTransforms.at("p")->getWorldMatrix();
        expectNear(glm::vec3(p[3]), {1, 2, 3}, "position");
        expectNear(glm::vec3(p[0]), {1, 0, 0}, "x axis");
        glm::mat4 playerStart;
        // playerStart fills the matrix through its argument and has no value before that, so a
        // failure has to end the test here, before the matrix is read.
        ASSERT_TRUE(level->playerStart(playerStart));
        // The refused second player-start must not replace the first, although defining a name
        // twice normally makes the later one count.
        expectNear(glm::vec3(playerStart[3]), {1, 2, 3}, "the start stays where it was");
        expectNear(glm::vec3(playerStart[0]), {1, 0, 0}, "and as it was");
    }
    // Only the start has to hold a player: another name may be scaled to nothing.
    auto level = runText("push 0 1 1 v3 scale s\" hidden\" named-transform");
    EXPECT_EQ(errors(), Strings{});
    EXPECT_EQ(level->namedTransforms.count("hidden"), 1u);
}

// The shadow's camera takes no angle outside (0, 180) degrees; the word is
// refused before it looks for a group or a GL (the map's sizes need the GL).
TEST(SceneWords, ShadowWordRefusesAnglesNoShadowCameraCanHave) {
    // 0 and 180 are themselves excluded. The last two are a NaN and an infinity; a NaN compares
    // false with both bounds, so a test that only looks for "too small" or "too large" would let
    // it through.
    for (const char* angle : {"0", "180", "-5", "0 0 f/", "1 0 f/"}) {
        SCOPED_TRACE(angle);
        auto level = runText(std::string("group\n") + angle + " 256 256 shadow-g!");
        EXPECT_EQ(errors(), Strings{"shadow-g!|<text>:2: shadow field of view not between 0 and 180 degrees"});
        EXPECT_TRUE(level->shadows.empty());
        // All three numbers are taken, the two sizes as well as the refused angle.
        EXPECT_TRUE(level->interpreter.floatStack.empty());
    }
}

// A trigger word's push ... pop runs every frame and reuses the popped transform:
// the next push must start from its parent with nothing of the last placement.
TEST(SceneWords, APushAfterAPopStartsAfreshFromItsParent) {
    // The first push leaves a move, a scale and a turn on the transform before popping it. Had
    // they survived, p would sit at (1, 2, 3), and q at (1, 10, 3), since 4 along x would be
    // turned onto y and doubled to 8 on top of the 2.
    auto level = runText(
        "push 1 2 3 v3 translate 2 2 2 v3 scale 0 0 90 v3 rotate pop "
        "push s\" p\" named-transform pop  push 4 0 0 v3 translate s\" q\" named-transform pop");
    EXPECT_EQ(errors(), Strings{});
    const glm::mat4 p = level->namedTransforms.at("p")->getWorldMatrix();
    expectNear(glm::vec3(p[3]), {0, 0, 0}, "position");
    expectNear(glm::vec3(p[0]), {1, 0, 0}, "x axis");
    expectNear(glm::vec3(p[1]), {0, 1, 0}, "y axis");
    expectNear(namedPosition(*level, "q"), {4, 0, 0}, "second reuse");
    EXPECT_EQ(level->stackTransforms.size(), 2u) << "the root and the one transform every push reused";
}

TEST(SceneWords, GroupsFormRootChildAndZGroupsAndAreFoundByName) {
    auto level = runFile("groups.lvl");
    EXPECT_EQ(errors(), Strings{"Group not defined|nowhere"});
    // at() throws when the name is absent, which fails the test at the lookup and not later on a
    // null group.
    Group* root = level->namedGroups.at("root");
    Group* child = level->namedGroups.at("child");
    Group* z = level->namedGroups.at("z");
    ASSERT_EQ(level->rootGroups.size(), 1u);
    EXPECT_EQ(level->rootGroups[0].get(), root);
    EXPECT_EQ(root->children, std::vector<Group*>{child});
    EXPECT_EQ(child->parent, root);
    // The z group is kept in a list of its own: rootGroups holds just one entry, and z has no
    // parent.
    ASSERT_EQ(level->zGroups.size(), 1u);
    EXPECT_EQ(level->zGroups[0].get(), z);
    EXPECT_EQ(z->parent, nullptr);
    EXPECT_TRUE(child->children.empty());
    EXPECT_EQ(child->name, "child");
    // The undefined name pushed nothing; the defined one pushed its group.
    EXPECT_EQ(level->interpreter.groupStack.items(), std::deque<Group*>{child});
}

TEST(SceneWords, StylesAreDefinedFoundAndReplacedByName) {
    auto level = runFile("styles.lvl");
    // The reports are compared in the order the file provokes them. The extra parentheses keep the
    // preprocessor from splitting the braced list at its commas into several macro arguments.
    EXPECT_EQ(errors(), (Strings{"Style not defined|ghost", "Shader not defined|lit", "Texture not defined|s1::stone",
                                 "dissolved-style!|Style has no material",
                                 "Cannot set Group-Style, not defined|zzz"}));
    Style* second = level->styles.at("a").get();
    EXPECT_EQ(level->currentStyle, second) << "get-style finds the second definition; an undefined name keeps it";
    EXPECT_EQ(second->material, nullptr) << "an unknown material leaves none";
    EXPECT_EQ(second->shader, nullptr);
    EXPECT_TRUE(second->textures.empty());
    // Redefining "a" moves the first style here instead of destroying it, so a pointer to it stays
    // usable.
    ASSERT_EQ(level->replacedStyles.size(), 1u);
    Style* first = level->replacedStyles[0].get();
    ASSERT_NE(first->material, nullptr);
    // The value went to the first definition's material; the second has none, which is what the
    // dissolved-style! report above is about.
    EXPECT_FLOAT_EQ(first->material->dissolved, 0.5f);
    EXPECT_EQ(level->rootGroups.at(0)->style, second) << "an undefined style leaves the group's";
}

TEST(SceneWords, LightsTakeTheirArgumentsInConstructorOrderAndAGroupHoldsTwo) {
    auto level = runFile("lights.lvl");
    // "<unknown>" is the name a group carries until name-g! gives it one.
    EXPECT_EQ(errors(), Strings{"Cannot add Light to Group|<unknown>: a group holds at most 2 lights"});
    Group* root = level->rootGroups.at(0).get();
    ASSERT_EQ(root->lights.size(), 2u);
    const Light& point = *root->lights[0];
    EXPECT_EQ(point.kind, Light::POINT);
    // Ambient, diffuse, specular and the attenuations all have different values, so two arguments
    // taken in the wrong order would show.
    expectNear(point.ambient, glm::vec3(0.1f), "ambient");
    expectNear(point.diffuse, glm::vec3(0.2f), "diffuse");
    expectNear(point.specular, glm::vec3(0.3f), "specular");
    EXPECT_FLOAT_EQ(point.constantAttenuation, 1.0f);
    EXPECT_FLOAT_EQ(point.linearAttenuation, 0.5f);
    EXPECT_FLOAT_EQ(point.quadraticAttenuation, 0.25f);
    expectNear(point.position, {1, 2, 3}, "a point light is placed");

    const Light& directional = *root->lights[1];
    EXPECT_EQ(directional.kind, Light::DIRECTIONAL);
    // For a directional light the position field holds a direction, so the current transform must
    // not be applied to it; the point light's position does come from that transform.
    expectNear(directional.position, {0, 0, 1}, "a directional light keeps its direction, unplaced");

    Group* child = root->children.at(0);
    ASSERT_EQ(child->lights.size(), 1u);
    const Light& spot = *child->lights[0];
    EXPECT_EQ(spot.kind, Light::SPOT);
    // Nine different components also reveal a swap inside one colour, which the grey colours of
    // the point light could not.
    expectNear(spot.ambient, {0.1f, 0.2f, 0.3f}, "spot ambient");
    expectNear(spot.diffuse, {0.4f, 0.5f, 0.6f}, "spot diffuse");
    expectNear(spot.specular, {0.7f, 0.8f, 0.9f}, "spot specular");
    expectNear(spot.spotDirection, {0, -1, 0}, "spot direction");
    EXPECT_FLOAT_EQ(spot.spotExponent, 2.0f);
    EXPECT_FLOAT_EQ(spot.spotCosCutoff, 0.9f);
    EXPECT_FLOAT_EQ(spot.constantAttenuation, 1.0f);
    EXPECT_FLOAT_EQ(spot.linearAttenuation, 0.5f);
    EXPECT_FLOAT_EQ(spot.quadraticAttenuation, 0.25f);
    expectNear(spot.position, {1, 2, 3}, "a spot light is placed");

    // The refused third light was freed, not kept.
    EXPECT_EQ(level->lights.size(), 3u);
    // The refused light's arguments are gone too, so a full group does not upset the words after
    // it.
    EXPECT_TRUE(level->interpreter.floatStack.empty());
    EXPECT_TRUE(level->interpreter.vec3Stack.empty());
}

TEST(SceneWords, TransformGetPushesTheGroupsTransformWhichPopOnlyTakesOff) {
    auto level = runFile("grouptransform.lvl");
    EXPECT_EQ(errors(), Strings{});
    Group* group = level->rootGroups.at(0).get();
    ASSERT_NE(group->transform, nullptr);
    expectNear(glm::vec3(group->transform->getWorldMatrix()[3]), {0, 3, 0}, "the group's own transform");
    // The group's transform sits at (0, 3, 0) and served as parent: one step along x from there
    // gives (1, 3, 0).
    expectNear(namedPosition(*level, "beside"), {1, 3, 0}, "placed below the group's transform");
    EXPECT_EQ(level->interpreter.transformStack.size(), 1u);
    // The difference counts the stack transforms not waiting for reuse. Were the group's transform
    // put among the spares by pop, a later push would overwrite the group's placement.
    EXPECT_EQ(level->stackTransforms.size() - level->spareTransforms.size(), 1u) << "only the root in use";
}

// A word that needs a current group, style or transform and has none reports
// it under its name, takes its arguments and changes nothing.
TEST(SceneWords, WordsWithoutWhatTheyNeedReportAndChangeNothing) {
    // The argument texts are complete and valid: three colours and three attenuations for a point
    // light, and for a spot light also a direction, an exponent and a cutoff cosine before the
    // attenuations. Only the missing group or transform can be at fault.
    const std::string point = "0 0 0 v3 1 1 1 v3 0 0 0 v3 1 0 0 ";
    const std::string spot = "0 0 0 v3 1 1 1 v3 0 0 0 v3 0 -1 0 v3 2 0.9 1 0 0 ";
    struct Case {
        std::string text;
        std::string error;
    };
    // Rows starting with "group pop" make the group first and then drop the root transform, so the
    // group check passes and the transform is what is lacking. In "pop pop" the first pop is legal
    // and the second underflows; an underflow names the stack first, then the word and line.
    const Case cases[] = {
        {"s\" a\" style s\" a\" style-g!", "style-g!|No current group"},
        {"collider-g@", "collider-g@|No current group"},
        {"transform-g!", "transform-g!|No current group"},
        {"transform-g@", "transform-g@|No current group"},
        {"cast-no-shadow-g!", "cast-no-shadow-g!|No current group"},
        {"s\" n\" name-g!", "name-g!|No current group"},
        {"60 64 64 shadow-g!", "shadow-g!|No current group"},
        {"60 1 projector-g!", "projector-g!|No current group"},
        {"0 0 0 v3 1 1 1 v3 0 0 0 v3 0 0 1 v3 directional-light-g+!", "directional-light-g+!|No current group"},
        {point + "point-light-g+!", "point-light-g+!|No current group"},
        {spot + "spot-light-g+!", "spot-light-g+!|No current group"},
        {"group collider-g@", "collider-g@|Group has no collider"},
        {"group transform-g@", "transform-g@|Group has no transform"},
        {"s\" lit\" shader-style!", "shader-style!|No current style"},
        {"s\" white-plastic\" material-style!", "material-style!|No current style"},
        {"0.5 dissolved-style!", "dissolved-style!|No current style"},
        {"s\" stone\" s\" s1\" texture-style+!", "texture-style+!|No current style"},
        {"s\" ghost\" clamp-texture", "Clamp: Texture not defined|ghost"},
        // The level popped its root transform: placing words create nothing.
        {"pop s\" p\" named-transform", "named-transform|No current transform"},
        {"pop s\" square.obj\" model", "model|No current transform"},
        {"pop s\" particles/fountain\" particles", "particles|No current transform"},
        {"group pop transform-g!", "transform-g!|No current transform"},
        {"group pop 60 64 64 shadow-g!", "shadow-g!|No current transform"},
        {"group pop 60 1 projector-g!", "projector-g!|No current transform"},
        {"group pop " + point + "point-light-g+!", "point-light-g+!|No current transform"},
        {"group pop " + spot + "spot-light-g+!", "spot-light-g+!|No current transform"},
        {"pop pop", "class Transform * - Stack Underflow|pop - <text>:1"},
        {"pop 1 0 0 v3 translate", "class Transform * - Stack Underflow|translate - <text>:1"},
    };
    for (const Case& c : cases) {
        auto level = runText(c.text);
        EXPECT_EQ(errors(), Strings{c.error}) << c.text;
        EXPECT_TRUE(level->interpreter.floatStack.empty() && level->interpreter.vec3Stack.empty() && level->interpreter.stringStack.empty())
            << c.text << ": arguments are taken";
        EXPECT_TRUE(level->interpreter.colliderStack.empty()) << c.text;
        // styles is not in this list because the first row defines one on purpose; the loop at the
        // end checks that it stayed blank.
        EXPECT_TRUE(level->namedTransforms.empty() && level->looseModels.empty() && level->particleSystems.empty() &&
                    level->particleShaders.empty() && level->lights.empty() && level->shadows.empty() &&
                    level->projectors.empty() && level->namedGroups.empty())
            << c.text << ": nothing is created";
        // Rows that make no group skip this loop. For the others, each field must still have the
        // value of a freshly made group, including castShadow, which starts out true.
        for (const auto& group : level->rootGroups) {
            EXPECT_TRUE(group->style == nullptr && group->collider == nullptr && group->transform == nullptr &&
                        group->shadow == nullptr && group->projector == nullptr && group->lights.empty() &&
                        group->models.empty() && group->castShadow && group->name == "<unknown>")
                << c.text << ": the group is untouched";
        }
        for (const auto& [name, style] : level->styles)
            EXPECT_TRUE(style->shader == nullptr && style->material == nullptr && style->textures.empty()) << c.text;
    }
}

}  // namespace
