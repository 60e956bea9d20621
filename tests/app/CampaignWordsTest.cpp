// The campaign's shared level words (gamma/common.lvl) in the real level game:
// what block, sign, ceiling-panel and exit-door build, and that the exit takes
// the player to the next level only once they come near it.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/LevelGame.h"
#include "app/Window.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "player/PlayerController.h"
#include "render/Group.h"
#include "render/Light.h"
#include "render/Model.h"
#include "level/Level.h"
#include "render/View.h"
#include "support/GLContext.h"
#include "support/GameFixture.h"
#include "support/GameFolder.h"

using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

const float FRAME = 1.0f / 60.0f;

// A game folder with the game's data, its gamma levels and the fixtures as art/.
class CampaignFolder : public TestSupport::GameFolder {
public:
    CampaignFolder() : GameFolder("") {
        link(std::string(TURBINE_GAME_DIR) + "/levels/gamma", "levels/gamma");
        link(std::string(TURBINE_TEST_DATA_DIR) + "/campaign", "levels/art");
    }
};

glm::vec3 place(Transform& node) {
    node.updateWorldMatrix();
    return glm::vec3(node.getWorldMatrix()[3]);
}

// The length of each axis of the node's world matrix.
glm::vec3 size(Transform& node) {
    node.updateWorldMatrix();
    const glm::mat4 m = node.getWorldMatrix();
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
}

void near(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

// Every group of the level drawn with the named style, depth first.
std::vector<Group*> groupsStyled(Level& level, const std::string& style) {
    std::vector<Group*> found;
    std::function<void(Group*)> walk = [&](Group* group) {
        if (group->style == level.styles.at(style).get()) found.push_back(group);
        for (Group* child : group->children) walk(child);
    };
    for (const auto& group : level.rootGroups) walk(group.get());
    return found;
}

std::vector<Physics::Collider*> collidersAt(Level& level, glm::vec3 where) {
    std::vector<Physics::Collider*> found;
    for (const auto& collider : level.colliders)
        if (glm::length(place(*collider) - where) < 1e-3f) found.push_back(collider.get());
    return found;
}

glm::vec3 halfExtents(Physics::Collider& collider) {
    auto* box = dynamic_cast<btBoxShape*>(collider.shape);
    if (!box) return glm::vec3(-1.0f);
    const btVector3 half = box->getHalfExtentsWithMargin();
    return glm::vec3(half.x(), half.y(), half.z());
}

std::vector<std::string> errorRecords() {
    std::vector<std::string> lines;
    for (const LogEntry* entry : Log::entries())
        // The text shader fails validation at link time, a fault of the text
        // rendering that every level game shows.
        if (entry->level == LOG_ERROR && entry->caption != "Linkingshaders/Font3")
            lines.push_back(entry->caption + "|" + entry->message);
    return lines;
}

class CampaignWords : public TestSupport::GameFixture<LevelGame, CampaignFolder> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) return;
        folder.reset(new CampaignFolder());
    }
    void start(const std::string& levelName) { GameFixture::start(std::make_unique<LevelGame>(levelName)); }
    // One frame as the main loop draws it, turned by `turnPixels`.
    void frame(int turnPixels = 0) {
        GameFixture::frame(FRAME, turnPixels);
        glFinish();
    }
    // The window pixel a world point shows at.
    Pixel pixelAt(glm::vec3 world) {
        const View& view = *game->mainView();
        const glm::vec3 window = glm::project(world, view.viewMatrix, view.projection, glm::vec4(0, 0, 800, 600));
        return GLContext::readPixel(static_cast<int>(window.x), static_cast<int>(window.y));
    }
    // With TURBINE_CAMPAIGN_FRAMES set to a folder, keeps the frame there to look at.
    void keepFrame(const std::string& name) {
        if (const char* folder = std::getenv("TURBINE_CAMPAIGN_FRAMES"))
            GLContext::savePPM(std::string(folder) + "/" + name + ".ppm");
    }
    // Puts the player's feet at the point, as a respawn does, turned by the angle
    // about the vertical (degrees).
    void standAt(glm::vec3 feet, float turn = 0.0f) {
        game->currentPlayer()->respawn(
            glm::rotate(glm::translate(glm::mat4(1.0f), feet), glm::radians(turn), glm::vec3(0, 1, 0)));
    }
    Level& level() { return *game->level(); }
};

TEST_F(CampaignWords, BuildTheirModelsCollidersAndLightWithoutErrors) {
    start("art/four-words.lvl");
    EXPECT_EQ(errorRecords(), std::vector<std::string>{});

    // block: the unit cube scaled to twice the half extents, a box collider of them.
    const std::vector<Group*> trim = groupsStyled(level(), "trim");
    ASSERT_EQ(trim.size(), 1u);
    ASSERT_EQ(trim[0]->models.size(), 1u);
    near(place(*trim[0]->models[0]), glm::vec3(3, 0.5f, -2), "block model");
    near(size(*trim[0]->models[0]), glm::vec3(3, 1, 0.5f), "block model size");
    const std::vector<Physics::Collider*> block = collidersAt(level(), glm::vec3(3, 0.5f, -2));
    ASSERT_EQ(block.size(), 1u);
    near(halfExtents(*block[0]), glm::vec3(1.5f, 0.5f, 0.25f), "block collider");
    EXPECT_TRUE(block[0]->models.empty()) << "a static block's model does not ride its collider";

    // sign: a board in a group of its own with the sign's style, and no collider.
    const std::vector<Group*> sign = groupsStyled(level(), "sign-jump");
    ASSERT_EQ(sign.size(), 1u);
    ASSERT_EQ(sign[0]->models.size(), 1u);
    near(place(*sign[0]->models[0]), glm::vec3(-3, 1.5f, -5), "sign");
    near(size(*sign[0]->models[0]), glm::vec3(1, 1, 1), "sign size");
    EXPECT_TRUE(collidersAt(level(), glm::vec3(-3, 1.5f, -5)).empty());

    // ceiling-panel: the panel model, and a point light half a metre below it
    // in the group the word was called in (the yard's ground), which it lights.
    const std::vector<Group*> panels = groupsStyled(level(), "panels");
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_EQ(panels[0]->models.size(), 1u);
    near(place(*panels[0]->models[0]), glm::vec3(0, 3, 0), "panel");
    const std::vector<Group*> ground = groupsStyled(level(), "ground");
    ASSERT_EQ(ground.size(), 1u);
    ASSERT_EQ(ground[0]->lights.size(), 2u) << "the yard's sun and the panel's light";
    Light& light = *ground[0]->lights[1];
    EXPECT_EQ(light.kind, Light::POINT);
    near(place(light), glm::vec3(0, 2.5f, 0), "panel light");
    EXPECT_GT(light.diffuse.x, 0.5f);

    // exit-door: the frame on the transform and its two posts solid.
    const std::vector<Group*> exits = groupsStyled(level(), "exit");
    ASSERT_EQ(exits.size(), 1u);
    ASSERT_EQ(exits[0]->models.size(), 1u);
    near(place(*exits[0]->models[0]), glm::vec3(0, 0, -8), "exit frame");
    for (float x : {-1.05f, 1.05f}) {
        const std::vector<Physics::Collider*> post = collidersAt(level(), glm::vec3(x, 1.3f, -8));
        ASSERT_EQ(post.size(), 1u) << x;
        near(halfExtents(*post[0]), glm::vec3(0.15f, 1.3f, 0.15f), "exit post");
    }
}

TEST_F(CampaignWords, TheExitLoadsItsLevelOnlyWhenThePlayerComesNear) {
    start("art/four-words.lvl");
    for (int i = 0; i < 10; ++i) update();
    EXPECT_EQ(game->levelName(), "art/four-words.lvl") << "the start is far from the exit";

    standAt(glm::vec3(0, 0, -5));  // the eye about 2.9 from the trigger's centre
    for (int i = 0; i < 10; ++i) update();
    EXPECT_EQ(game->levelName(), "art/four-words.lvl");

    standAt(glm::vec3(0, 0, -7.5f));  // inside the frame
    for (int i = 0; i < 3 && game->levelName() == "art/four-words.lvl"; ++i) update();
    EXPECT_EQ(game->levelName(), "art/arrived.lvl");
    EXPECT_EQ(errorRecords(), std::vector<std::string>{});
}

// Every style in one room: the phase materials show their colour, the exit
// stands out bright amber, a sign's board is dark behind its light text.
TEST_F(CampaignWords, EveryStyleDrawsInItsColours) {
    start("art/words.lvl");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(errorRecords(), std::vector<std::string>{});
    keepFrame("ahead");
    struct Hue {
        const char* what;
        glm::vec3 where;
        int channel;  // 0 red, 1 green, 2 blue
    };
    for (const Hue& hue : {Hue{"red", glm::vec3(-6, 1.2f, -5.49f), 0}, Hue{"green", glm::vec3(-4.5f, 1.2f, -5.49f), 1},
                           Hue{"blue", glm::vec3(-3, 1.2f, -5.49f), 2}}) {
        const Pixel p = pixelAt(hue.where);
        const int c[3] = {p.r, p.g, p.b};
        EXPECT_GT(c[hue.channel], 40) << hue.what;
        for (int other = 0; other < 3; ++other) {
            if (other != hue.channel) {
                EXPECT_LT(c[other] * 2, c[hue.channel]) << hue.what;
            }
        }
    }
    // The exit's posts glow amber, brighter than anything lit around them.
    const Pixel post = pixelAt(glm::vec3(-1.05f, 1.3f, -9.54f));
    EXPECT_GT(post.r, 220) << "the exit is bright";
    EXPECT_GT(post.r, post.b + 60) << "amber, no phase colour";

    // Turn left to the signs' wall.
    frame(-900);
    for (int i = 0; i < 3; ++i) frame();
    keepFrame("signs");
    // The board of sign-move, beside its keys, is dark.
    const Pixel board = pixelAt(glm::vec3(-9.67f, 2.0f, 7.9f));
    EXPECT_LT(board.r + board.g + board.b, 120);

    // Three metres in front of sign-jump.
    standAt(glm::vec3(-6.7f, 0, 4.8f), -90);
    for (int i = 0; i < 3; ++i) frame();
    keepFrame("sign-3m");
    // The Space keycap, left of its label, is light on the dark board.
    const Pixel keycap = pixelAt(glm::vec3(-9.67f, 1.84f, 5.33f));
    const Pixel beside = pixelAt(glm::vec3(-9.67f, 1.84f, 5.72f));
    EXPECT_GT(keycap.r + keycap.g + keycap.b, 3 * (beside.r + beside.g + beside.b));
}

// The wall texture has a dark seam every half metre: stretched once over the
// 8 m face, the 6 m in view would show one.
TEST_F(CampaignWords, TiledStylesRepeatTheirTextureEveryMetreOnAScaledBlock) {
    start("art/tiles.lvl");
    for (int i = 0; i < 3; ++i) frame();
    keepFrame("tiles");
    const std::vector<Pixel> row = GLContext::readPixels(0, 400, 800, 1);
    auto brightness = [&](int x) { return row[x].r + row[x].g + row[x].b; };
    int seams = 0;
    for (int x = 9; x < 792; ++x) {  // x - 9 is read below
        // A seam: darker than both sides a few pixels away, counted where it starts.
        const bool dark = [&](int at) {
            return brightness(at) * 10 < 8 * std::min(brightness(at - 8), brightness(at + 8));
        }(x);
        const bool darkBefore = brightness(x - 1) * 10 < 8 * std::min(brightness(x - 9), brightness(x + 7));
        seams += dark && !darkBefore;
    }
    EXPECT_GE(seams, 9);
    EXPECT_LE(seams, 13);
}

}  // namespace
