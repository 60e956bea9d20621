// Glow: glowing textures brighten the screen around their models after the
// composite; groups without a glow texture add nothing.
#include "render/Glow.h"

#include "EffectsScene.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/Group.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using EffectsScene::brightness;

class GlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSupport::GLContext::ensure()) GTEST_SKIP() << TestSupport::GLContext::error();
        white.reset(EffectsScene::solidTexture(255, 255, 255));
        boxMesh.reset(EffectsScene::box(glm::vec3(-0.5f), glm::vec3(0.5f)));
    }

    // One group holding a unit box at the origin, drawn in the glow pass and
    // composited over a black screen the way the level game does it.
    // childStyle, when given, is the style of a subgroup holding the box; the
    // top-level group then holds nothing of its own.
    void renderGlow(const char* sampler, Style* childStyle = nullptr) {
        style.addTexture(sampler, white.get());
        Group* group = new Group(nullptr);
        group->setStyle(&style);
        Group* holder = group;
        if (childStyle) {
            holder = new Group(group);
            holder->setStyle(childStyle);
        }
        holder->addModel(new Model(boxMesh.get()));
        groups.push_back(group);
        group->update(main.view);

        Glow glow(&groups, &main.view, 800, 600);
        // Unit 0 holds something bright, as it may after the previous frame.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white->id);
        glEnable(GL_DEPTH_TEST);
        glow.render();

        EffectsScene::clearScreen();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glow.composite->drawPlain();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    void TearDown() override {
        for (Group* group : groups) delete group;
    }

    EffectsScene::MainView main{glm::vec3(0, 0, 5), glm::vec3(0, 0, 0)};
    std::unique_ptr<Texture> white;
    std::unique_ptr<Mesh> boxMesh;
    Style style;
    std::vector<Group*> groups;
};

TEST_F(GlowTest, AGlowingTextureBrightensAroundItsModel) {
    renderGlow("glowSampler");
    // The box's front face spans about 400 +- 52 by 300 +- 52 pixels.
    const glm::ivec2 right = EffectsScene::toWindow(main.view, glm::vec3(0.5f, 0.0f, 0.5f));
    EXPECT_GT(brightness(398, 298, 4, 4), 3 * 4 * 4 * 150);  // the model itself
    EXPECT_GT(brightness(right.x + 4, 298, 2, 4), 0);         // just beside it
    EXPECT_EQ(0, brightness(0, 0, 100, 100));                 // nothing far away
}

TEST_F(GlowTest, AGroupWithoutAGlowTextureAddsNothing) {
    renderGlow("diffuseSampler");
    EXPECT_EQ(0, brightness(0, 0, 800, 600));
}

TEST_F(GlowTest, AChildStyleWithoutAGlowTextureDoesNotGlowWithItsParents) {
    Style plain;
    plain.addTexture("diffuseSampler", white.get());
    renderGlow("glowSampler", &plain);
    EXPECT_EQ(0, brightness(0, 0, 800, 600));
}

TEST_F(GlowTest, AChildWithoutAStyleGlowsWithItsParents) {
    renderGlow("glowSampler", nullptr);
    EXPECT_GT(brightness(398, 298, 4, 4), 3 * 4 * 4 * 150);
}

// The blurs run only where glowing models can spread light; everything else is
// black without being blurred.
TEST_F(GlowTest, TheBlurredAreaCoversTheGlowingModelsOnly) {
    Glow nothingGlows(&groups, &main.view, 800, 600);
    EXPECT_EQ(glm::ivec4(0), nothingGlows.glowingArea());

    renderGlow("glowSampler");
    Glow glow(&groups, &main.view, 800, 600);
    const glm::ivec4 area = glow.glowingArea();
    const glm::ivec2 corner = EffectsScene::toWindow(main.view, glm::vec3(0.5f, 0.5f, 0.5f));
    EXPECT_LT(area.x, 800 - corner.x);
    EXPECT_GT(area.x + area.z, corner.x);
    EXPECT_GT(area.y + area.w, corner.y);
    EXPECT_LT(area.z, 800);  // not the whole screen

    // A model without a mesh (a particle system) has no extent: the whole screen.
    groups.front()->addModel(new Model(nullptr));
    EXPECT_EQ(glm::ivec4(0, 0, 800, 600), glow.glowingArea());
}

}  // namespace
