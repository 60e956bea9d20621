// Glow: glowing textures brighten the screen around their models after the
// composite; groups without a glow texture add nothing.
#include "render/Glow.h"

#include "EffectsScene.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/SceneTarget.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/Group.h"
#include "support/GLContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace {

using EffectsScene::brightness;

// Pixels whose red, green or blue differ between two pictures of one size.
int differingPixels(const std::vector<TestSupport::Pixel>& a, const std::vector<TestSupport::Pixel>& b) {
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) ++differing;
    return differing;
}

// The one-pass glow against the two passes on the sign scene: 40.1 dB on llvmpipe;
// the halo of one axis alone gives 37.
constexpr double PSNR_FLOOR = 39.0;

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
        groups.emplace_back(group);
        group->update(main.view);
        Glow glow(&groups, &main.view, 800, 600);
        renderAndComposite(glow);
    }

    void renderAndComposite(Glow& glow) {
        // Unit 0 holds something bright, as it may after the previous frame.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white->id);
        glEnable(GL_DEPTH_TEST);
        glow.render();

        EffectsScene::clearScreen();
        addComposite(glow);
    }

    // The glow's composite added over what is drawn, as the level adds it.
    static void addComposite(Glow& glow) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glow.drawComposite();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // The last result added over a black screen by the quad over the whole screen.
    void compositeWholeScreen(Glow& glow) {
        EffectsScene::clearScreen();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glow.composite->drawPlain();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // A top-level group glowing white with the unit box at the origin.
    Group* glowingBoxGroup() {
        style.addTexture("glowSampler", white.get());
        Group* group = new Group(nullptr);
        groups.emplace_back(group);
        group->setStyle(&style);
        group->addModel(new Model(boxMesh.get()));
        group->update(main.view);
        return group;
    }

    // A box glowing with a detailed texture (the exit sign's), a box glowing in
    // one colour and a dull box hiding part of it, as top-level groups.
    struct SignScene {
        explicit SignScene(GlowTest& test)
            : sign(true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, "exit_glow.png", 16.0f),
              orange(EffectsScene::solidTexture(255, 140, 30)),
              panel(EffectsScene::box(glm::vec3(-1.0f, -0.6f, -0.05f), glm::vec3(1.0f, 0.6f, 0.05f))) {
            signStyle.addTexture("glowSampler", &sign);
            orangeStyle.addTexture("glowSampler", orange.get());
            dull.addTexture("diffuseSampler", test.white.get());
            auto addGroup = [&](Style& groupStyle, Mesh* mesh, glm::vec3 at, float turn) {
                Group* group = new Group(nullptr);
                group->setStyle(&groupStyle);
                Model* model = new Model(mesh);
                model->setPosition(at.x, at.y, at.z);
                model->rotateY(turn, Transform::SPACE_LOCAL);
                group->addModel(model);
                group->update(test.main.view);
                test.groups.emplace_back(group);
            };
            addGroup(signStyle, panel.get(), glm::vec3(-1.1f, 0.5f, 0.0f), 20.0f);
            addGroup(orangeStyle, test.boxMesh.get(), glm::vec3(1.3f, -0.6f, 0.0f), 30.0f);
            addGroup(dull, test.boxMesh.get(), glm::vec3(1.0f, -0.8f, 1.2f), 0.0f);
        }
        Texture sign;
        std::unique_ptr<Texture> orange;
        std::unique_ptr<Mesh> panel;
        Style signStyle, orangeStyle, dull;
    };

    // Lit boxes, drawn in the scene as well as in the glow pass: a glowing box
    // at the origin with a dull one in front of its right side, and a glowing
    // box far to the left wholly behind a dull panel.
    struct LitScene {
        explicit LitScene(GlowTest& test)
            : lit("lit"), panel(EffectsScene::box(glm::vec3(-0.7f, -0.7f, -0.05f), glm::vec3(0.7f, 0.7f, 0.05f))) {
            for (Style* litStyle : {&glowing, &dull}) {
                litStyle->setShader(&lit);
                litStyle->setMaterial("white-plastic");
                litStyle->addTexture("diffuseSampler", test.white.get());
            }
            glowing.addTexture("glowSampler", test.white.get());
            auto addGroup = [&](Style& groupStyle, Mesh* mesh, glm::vec3 at) {
                Group* group = new Group(nullptr);
                group->setStyle(&groupStyle);
                Model* model = new Model(mesh);
                model->setPosition(at.x, at.y, at.z);
                group->addModel(model);
                group->update(test.main.view);
                test.groups.emplace_back(group);
            };
            addGroup(glowing, test.boxMesh.get(), glm::vec3(0.0f));
            addGroup(dull, test.boxMesh.get(), glm::vec3(0.7f, 0.0f, 1.5f));
            addGroup(glowing, test.boxMesh.get(), hiddenAt);
            addGroup(dull, panel.get(), glm::vec3(-2.3f, 0.0f, 0.0f));
        }
        const glm::vec3 hiddenAt{-3.0f, 0.0f, -2.0f};
        Shader lit;
        std::unique_ptr<Mesh> panel;
        Style glowing, dull;
    };

    // The fast look's glow (one pass, quarter-size target) as a level draws it
    // into a scene target of one sample: the groups lit, the transparent pass,
    // the glow off screen (first, with a depth pass of its own, or after them,
    // testing the scene's depth), then its composite alone, over the scene
    // cleared to black; as the window shows it.
    std::vector<TestSupport::Pixel> fastGlowPicture(bool sceneDepth) {
        SceneTarget scene;
        scene.configure(800, 600, 100, 0, 4);
        EXPECT_TRUE(scene.offScreen());
        Glow glow(&groups, &main.view, 800, 600, 4, true);
        if (sceneDepth) glow.testSceneDepth(scene.depthRenderbuffer());
        EXPECT_EQ(sceneDepth, glow.testsSceneDepth());
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glEnable(GL_DEPTH_TEST);
        main.view.update(0.0f);
        scene.begin(main.view);
        auto renderGlowPass = [&]() {
            glow.render();
            glViewport(0, 0, 800, 600);
        };
        if (!sceneDepth) renderGlowPass();
        for (const std::unique_ptr<Group>& group : groups) group->render(main.view, nullptr, nullptr);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        main.view.drawTransparent();
        if (sceneDepth) renderGlowPass();
        glClear(GL_COLOR_BUFFER_BIT);
        addComposite(glow);
        scene.end(main.view);
        return TestSupport::GLContext::readPixels(0, 0, 800, 600);
    }

    EffectsScene::MainView main{glm::vec3(0, 0, 5), glm::vec3(0, 0, 0)};
    std::unique_ptr<Texture> white;
    std::unique_ptr<Mesh> boxMesh;
    Style style;
    std::vector<std::unique_ptr<Group>> groups;  // top-level, as a level holds them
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

// A box that does not glow, between the eye and a glowing box it covers, hides
// all of it: its depth is drawn, though not its colour.
TEST_F(GlowTest, AModelThatDoesNotGlowHidesAGlowingOneBehindIt) {
    Style dull;
    dull.addTexture("diffuseSampler", white.get());
    Group* front = new Group(nullptr);
    front->setStyle(&dull);
    Model* cover = new Model(boxMesh.get());
    cover->setPosition(0.0f, 0.0f, 1.5f);
    front->addModel(cover);
    front->update(main.view);
    groups.emplace_back(front);
    renderGlow("glowSampler");
    EXPECT_EQ(0, brightness(0, 0, 800, 600));
}

// Parent styled without glow > middle group without a style > glowing child:
// after the child the middle group's box must draw with the parent's (no)
// glow again. Were it to glow with the child's texture, the blur, limited to
// where the glowing models are, would cut its glow off: the picture must be
// the one a whole-screen blur gives.
TEST_F(GlowTest, AnUnstyledGroupAfterAGlowingChildGlowsLikeItsParent) {
    Style dull, glowing;
    dull.addTexture("diffuseSampler", white.get());
    glowing.addTexture("glowSampler", white.get());
    Group* parent = new Group(nullptr);
    groups.emplace_back(parent);
    parent->setStyle(&dull);
    Group* middle = new Group(parent);
    Group* child = new Group(middle);
    child->setStyle(&glowing);
    Model* glowingBox = new Model(boxMesh.get());
    glowingBox->setPosition(1.5f, 0.0f, 0.0f);
    child->addModel(glowingBox);
    Model* middleBox = new Model(boxMesh.get());
    middleBox->setPosition(-1.5f, 0.0f, 0.0f);
    middle->addModel(middleBox);
    parent->update(main.view);

    Glow glow(&groups, &main.view, 800, 600);
    ASSERT_LT(glow.glowingArea().z, 800);
    renderAndComposite(glow);
    const std::vector<TestSupport::Pixel> limited = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    const glm::ivec2 glowingAt = EffectsScene::toWindow(main.view, glm::vec3(1.5f, 0.0f, 0.0f));
    ASSERT_GT(brightness(glowingAt.x - 2, glowingAt.y - 2, 4, 4), 3 * 4 * 4 * 150);

    child->addModel(new Model(nullptr));  // no extent: the blur covers the whole screen
    ASSERT_EQ(glm::ivec4(0, 0, 800, 600), glow.glowingArea());
    renderAndComposite(glow);
    const std::vector<TestSupport::Pixel> whole = TestSupport::GLContext::readPixels(0, 0, 800, 600);

    EXPECT_EQ(0, differingPixels(whole, limited));
    const glm::ivec2 middleAt = EffectsScene::toWindow(main.view, glm::vec3(-1.5f, 0.0f, 0.0f));
    EXPECT_EQ(0, brightness(middleAt.x - 2, middleAt.y - 2, 4, 4));
}

// The composite covers only the area the blurs could reach and adds there what
// the quad over the whole screen adds; a frame in which nothing glows leaves a
// black result (none of the previous frame's glow) and draws no composite.
TEST_F(GlowTest, TheCompositeOverTheGlowingAreaAddsWhatTheWholeQuadAdds) {
    Group* group = glowingBoxGroup();
    Glow glow(&groups, &main.view, 800, 600);

    renderAndComposite(glow);
    ASSERT_GT(glow.lastArea.z, 0);
    ASSERT_LT(glow.lastArea.z, 800);
    const std::vector<TestSupport::Pixel> limited = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    EXPECT_GT(brightness(398, 298, 4, 4), 3 * 4 * 4 * 150);
    compositeWholeScreen(glow);
    const std::vector<TestSupport::Pixel> whole = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    EXPECT_EQ(0, differingPixels(whole, limited));

    Style dull;
    dull.addTexture("diffuseSampler", white.get());
    group->setStyle(&dull);
    renderAndComposite(glow);
    EXPECT_EQ(glm::ivec4(0), glow.lastArea);
    EXPECT_EQ(0, brightness(0, 0, 800, 600));
    compositeWholeScreen(glow);
    EXPECT_EQ(0, brightness(0, 0, 800, 600)) << "the last frame's glow is left in the result";
}

// Drawn over the tiles around each glowing model, the glow is the one the whole
// screen's blur and composite give: for models far apart (the gap between them
// left out) and for a bar reaching from behind the eye far ahead (bounded by
// its box cut at the near plane, not the whole screen).
TEST_F(GlowTest, TheGlowOverTheTilesOfEachModelIsTheWholeScreensGlow) {
    style.addTexture("glowSampler", white.get());
    struct Scene {
        const char* name;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // lowest, highest corner
        bool gapBetween;  // the tiles leave out part of the area
    };
    const Scene scenes[] = {
        {"two boxes far apart", {{glm::vec3(-3.0f, -0.5f, -0.5f), glm::vec3(-2.0f, 0.5f, 0.5f)},
                                 {glm::vec3(2.0f, -0.5f, -0.5f), glm::vec3(3.0f, 0.5f, 0.5f)}},
         true},
        {"a bar from behind the eye", {{glm::vec3(0.6f, -0.8f, -10.0f), glm::vec3(0.9f, -0.6f, 6.0f)}}, false},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Group* group = new Group(nullptr);
        groups.clear();
        groups.emplace_back(group);
        group->setStyle(&style);
        std::vector<std::unique_ptr<Mesh>> meshes;
        for (const auto& [lowest, highest] : scene.boxes) {
            meshes.emplace_back(EffectsScene::box(lowest, highest));
            group->addModel(new Model(meshes.back().get()));
        }
        group->update(main.view);
        Glow glow(&groups, &main.view, 800, 600);

        renderAndComposite(glow);
        const glm::ivec4 area = glow.lastArea;
        long drawn = 0;
        for (const glm::ivec4& rect : glow.glowingRects) drawn += long(rect.z) * rect.w;
        const std::vector<TestSupport::Pixel> limited = TestSupport::GLContext::readPixels(0, 0, 800, 600);

        group->addModel(new Model(nullptr));  // no extent: blurs and composite over the whole screen
        renderAndComposite(glow);
        ASSERT_EQ(glm::ivec4(0, 0, 800, 600), glow.lastArea);
        const std::vector<TestSupport::Pixel> whole = TestSupport::GLContext::readPixels(0, 0, 800, 600);

        if (scene.gapBetween) {
            EXPECT_LT(drawn, long(area.z) * area.w * 3 / 4) << "the gap is drawn";
        }
        EXPECT_LT(area.z * area.w, 800 * 600 / 2) << "the area is not bounded";
        EXPECT_GT(brightness(0, 0, 800, 600), 0);
        EXPECT_EQ(0, differingPixels(whole, limited));
        groups.clear();
    }
}

// A model at an edge of the screen: its tiles reach the last row or column,
// which only part of a tile covers (600 is 37.5 tiles of 16), and losing them
// cuts the glow at that edge, where the blur's margin cannot hide it.
TEST_F(GlowTest, AModelAtTheScreensTopOrRightEdgeGlowsAsOverTheWholeScreen) {
    style.addTexture("glowSampler", white.get());
    struct Scene { const char* edge; glm::vec3 lowest, highest; };
    const Scene scenes[] = {
        {"top", glm::vec3(-0.5f, 1.7f, -0.5f), glm::vec3(0.5f, 2.6f, 0.5f)},
        {"right", glm::vec3(2.4f, -0.5f, -0.5f), glm::vec3(3.3f, 0.5f, 0.5f)},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.edge);
        const std::unique_ptr<Mesh> mesh(EffectsScene::box(scene.lowest, scene.highest));
        Group* group = new Group(nullptr);
        groups.clear();
        groups.emplace_back(group);
        group->setStyle(&style);
        group->addModel(new Model(mesh.get()));
        group->update(main.view);
        Glow glow(&groups, &main.view, 800, 600);
        renderAndComposite(glow);
        ASSERT_LT(glow.lastArea.z * glow.lastArea.w, 800 * 600) << "the tiles cover the whole screen";
        const std::vector<TestSupport::Pixel> limited = TestSupport::GLContext::readPixels(0, 0, 800, 600);
        group->addModel(new Model(nullptr));  // no extent: blurs and composite over the whole screen
        renderAndComposite(glow);
        const std::vector<TestSupport::Pixel> whole = TestSupport::GLContext::readPixels(0, 0, 800, 600);
        EXPECT_GT(brightness(0, 0, 800, 600), 0);
        EXPECT_EQ(0, differingPixels(whole, limited));
        groups.clear();
    }
}

// The glow of a model that moved since the last frame is the whole screen's
// glow of the new frame: nothing of the old place's light is left in the
// levels the blurs read.
TEST_F(GlowTest, AModelThatMovedLeavesNoGlowBehind) {
    Group* group = glowingBoxGroup();
    Glow glow(&groups, &main.view, 800, 600);
    renderAndComposite(glow);
    group->models.front()->setPosition(1.0f, 0.0f, 0.0f);  // about 100 pixels to the right
    group->update(main.view);
    renderAndComposite(glow);
    const std::vector<TestSupport::Pixel> limited = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    group->addModel(new Model(nullptr));  // blurs and composite over the whole screen
    renderAndComposite(glow);
    const std::vector<TestSupport::Pixel> whole = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    EXPECT_EQ(0, differingPixels(whole, limited));
}

// The blurred glow of a bright model ends within BLUR_REACH pixels of the
// model's extent at every target scale, the margin every limit of the blurs
// and the composite counts on. The reach measured goes to the test's output.
TEST_F(GlowTest, TheGlowEndsWithinTheBlurReachOfItsModel) {
    glowingBoxGroup();
    // Joined to the list for the render only: a model without an extent, so
    // blurs and composite cover the whole screen.
    auto unbounded = std::make_unique<Group>(nullptr);
    unbounded->setStyle(&style);
    unbounded->addModel(new Model(nullptr));
    const std::pair<int, bool> passes[] = {{1, false}, {2, false}, {4, false}, {4, true}};
    for (const auto& [scale, onePass] : passes) {
        Glow glow(&groups, &main.view, 800, 600, scale, onePass);
        glow.glowingArea();
        const glm::ivec4 bounds = glow.glowingBounds;
        ASSERT_GT(bounds.z, 0);
        groups.push_back(std::move(unbounded));
        renderAndComposite(glow);
        unbounded = std::move(groups.back());
        groups.pop_back();
        const std::vector<TestSupport::Pixel> pixels = TestSupport::GLContext::readPixels(0, 0, 800, 600);
        int reach = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const TestSupport::Pixel& pixel = pixels[static_cast<size_t>(y * 800 + x)];
                if (pixel.r + pixel.g + pixel.b == 0) continue;
                const int outX = std::max({bounds.x - x, x + 1 - (bounds.x + bounds.z), 0});
                const int outY = std::max({bounds.y - y, y + 1 - (bounds.y + bounds.w), 0});
                reach = std::max({reach, outX, outY});
            }
        std::cout << "scale " << scale << (onePass ? " in one pass" : "") << ": glow reach beyond the model's extent "
                  << reach << " pixels\n";
        EXPECT_GT(reach, 0) << "scale " << scale << " one pass " << onePass;
        EXPECT_LE(reach, Glow::BLUR_REACH) << "scale " << scale << " one pass " << onePass;
    }
}

// The glow of a half-size target against a full-size one, over a scene of a
// box glowing with a detailed texture (the exit sign's), a box glowing in one
// colour and a dull box hiding part of it: added over black, where every
// difference shows undimmed by the scene. The figures go to the test's output.
TEST_F(GlowTest, AHalfSizeTargetAddsTheGlowOfAFullSizeOne) {
    SignScene scene(*this);
    auto picture = [&](int scale) {
        Glow glow(&groups, &main.view, 800, 600, scale);
        renderAndComposite(glow);
        return TestSupport::GLContext::readPixels(0, 0, 800, 600);
    };
    const std::vector<TestSupport::Pixel> full = picture(1), half = picture(2);
    double squares = 0.0;
    int largest = 0, beyondEight = 0;
    long glowing = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const int differences[3] = {full[i].r - half[i].r, full[i].g - half[i].g, full[i].b - half[i].b};
        bool beyond = false;
        for (int difference : differences) {
            squares += difference * difference;
            largest = std::max(largest, std::abs(difference));
            beyond |= std::abs(difference) > 8;
        }
        beyondEight += beyond;
        glowing += full[i].r + full[i].g + full[i].b > 0;
    }
    const double meanSquare = squares / (3.0 * static_cast<double>(full.size()));
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(meanSquare, 1e-12));
    std::cout << "half-size glow against full size: PSNR " << psnr << " dB, largest channel difference "
              << largest << ", pixels off by more than 8: " << beyondEight << " of " << glowing << " glowing\n";
    ASSERT_GT(glowing, 800 * 600 / 20) << "the scene must glow over a good part of the screen";
    // Drawing the flat colours at half size as well (so the sharp core comes
    // from there) gives about 37 dB, with channels off by 140 on the sign's lines.
    EXPECT_GT(psnr, 45.0);
    EXPECT_LE(largest, 16);
    EXPECT_LT(beyondEight, glowing / 1000);
}

// Both blurs in one pass (the composite's, over the wide means) against the
// two at the quarter-size target the fast look had, over the sign scene: the
// same halo, filtered at other points. The figures go to the test's output.
TEST_F(GlowTest, OnePassBlurAddsTheGlowOfTwoPasses) {
    SignScene scene(*this);
    auto picture = [&](bool onePass) {
        Glow glow(&groups, &main.view, 800, 600, 4, onePass);
        EXPECT_EQ(glow.blurTarget.textures.size(), onePass ? 0u : 2u);
        EXPECT_EQ(glow.result, onePass ? nullptr : glow.blurTarget.textures.back());
        renderAndComposite(glow);
        return TestSupport::GLContext::readPixels(0, 0, 800, 600);
    };
    const std::vector<TestSupport::Pixel> two = picture(false), one = picture(true);
    double squares = 0.0;
    long glowing = 0, glowingInOne = 0;
    for (size_t i = 0; i < two.size(); ++i) {
        const int differences[3] = {two[i].r - one[i].r, two[i].g - one[i].g, two[i].b - one[i].b};
        for (int difference : differences) squares += difference * difference;
        glowing += two[i].r + two[i].g + two[i].b > 0;
        glowingInOne += one[i].r + one[i].g + one[i].b > 0;
    }
    const double meanSquare = squares / (3.0 * static_cast<double>(two.size()));
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(meanSquare, 1e-12));
    std::cout << "one-pass glow against two passes: PSNR " << psnr << " dB; glowing pixels " << glowingInOne
              << " against " << glowing << "\n";
    ASSERT_GT(glowing, 800 * 600 / 20) << "the scene must glow over a good part of the screen";
    // The halo reaches a few pixels less (no box filter of the blur between
    // the passes): 86% of the pixels on llvmpipe.
    EXPECT_GT(glowingInOne, glowing * 4 / 5) << "the halo keeps about its size";
    EXPECT_GT(psnr, PSNR_FLOOR);
}

// The fast look's glow testing the scene's depth: what the lit scene shows of
// a glowing surface glows, as with the glow's own depth pass, pixel for pixel;
// a glowing box behind a panel adds nothing; the halo reaches out beside the box.
TEST_F(GlowTest, TheFastGlowTestingTheScenesDepthGlowsAsWithItsOwnDepthPass) {
    LitScene scene(*this);
    const std::vector<TestSupport::Pixel> own = fastGlowPicture(false), shared = fastGlowPicture(true);
    auto brightnessIn = [&](const std::vector<TestSupport::Pixel>& pixels, int x0, int y0, int x1, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const TestSupport::Pixel& pixel = pixels[static_cast<size_t>(y * 800 + x)];
                sum += pixel.r + pixel.g + pixel.b;
            }
        return sum;
    };
    const glm::ivec2 centre = EffectsScene::toWindow(main.view, glm::vec3(0.0f, 0.0f, 0.5f));
    const glm::ivec2 left = EffectsScene::toWindow(main.view, glm::vec3(-0.5f, 0.0f, 0.5f));
    const glm::ivec2 hidden = EffectsScene::toWindow(main.view, scene.hiddenAt + glm::vec3(0.0f, 0.0f, 0.5f));
    for (const auto* pixels : {&own, &shared}) {
        const char* which = pixels == &own ? "own depth" : "scene's depth";
        EXPECT_GT(brightnessIn(*pixels, centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2), 3 * 16 * 250) << which;
        EXPECT_GT(brightnessIn(*pixels, left.x - 12, left.y - 2, left.x - 8, left.y + 2), 0) << which << ": the halo";
        EXPECT_EQ(0, brightnessIn(*pixels, hidden.x - 40, hidden.y - 40, hidden.x + 40, hidden.y + 40)) << which;
    }
    EXPECT_EQ(0, differingPixels(own, shared));
}

// The one pass's wide level, made by one draw: each texel the mean of its
// 8 x 8 flat texels (8-bit rounding aside), over the area the blur reads.
TEST_F(GlowTest, TheOnePassWideLevelIsTheMeanOfEachEightByEightBlock) {
    SignScene scene(*this);
    Glow glow(&groups, &main.view, 800, 600, 4, true);
    renderAndComposite(glow);
    ASSERT_NE(glow.wide, nullptr);
    ASSERT_EQ(glow.wide->width, 100);
    ASSERT_EQ(glow.wide->height, 75);
    auto levelZero = [](const Texture& texture) {
        std::vector<unsigned char> texels(static_cast<size_t>(texture.width * texture.height * 4));
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    };
    const std::vector<unsigned char> flat = levelZero(*glow.flat), wide = levelZero(*glow.wide);
    const glm::ivec4 area = glow.lastArea;
    int checked = 0, lit = 0, largest = 0;
    for (int y = area.y / 8; y < (area.y + area.w) / 8; ++y)
        for (int x = area.x / 8; x < (area.x + area.z) / 8; ++x)
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int row = 0; row < 8; ++row)
                    for (int column = 0; column < 8; ++column)
                        sum += flat[static_cast<size_t>(((y * 8 + row) * 800 + x * 8 + column) * 4 + channel)];
                const int texel = wide[static_cast<size_t>((y * 100 + x) * 4 + channel)];
                largest = std::max(largest, std::abs(texel * 64 - sum) / 64);
                ++checked;
                lit += sum > 0;
            }
    ASSERT_GT(lit, checked / 10) << "the scene must glow over a good part of the area";
    EXPECT_LE(largest, 1);
}

}  // namespace

// A model that changes what it draws without moving, as particles do.
class ChangingModel : public Model {
public:
    using Model::Model;
    bool changesOnItsOwn() const override { return true; }
};

// The off-screen part draws again exactly when something it draws changed:
// each row changes one thing after a drawing and says whether the next render
// draws; the render after that finds nothing new (the drawing was kept),
// except for a model that changes on its own.
TEST_F(GlowTest, TheGlowDrawsAgainOnlyWhenWhatItShowsChanged) {
    Group* glowing = glowingBoxGroup();
    Style dull;
    Group* hiding = new Group(nullptr);
    groups.emplace_back(hiding);
    hiding->setStyle(&dull);
    hiding->addModel(new Model(boxMesh.get()));
    hiding->models.front()->setPosition(0.0f, -1.5f, 0.0f);
    hiding->update(main.view);
    Texture sign(true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, "exit_glow.png", 16.0f);
    const std::unique_ptr<Mesh> otherMesh(EffectsScene::box(glm::vec3(-0.4f), glm::vec3(0.4f)));
    Glow glow(&groups, &main.view, 800, 600);
    ASSERT_TRUE(glow.render());

    auto placeAt = [&](Group* group, float x, float y, float z) {
        group->models.front()->setPosition(x, y, z);
        group->update(main.view);
    };
    auto moveBy = [&](Group* group, float x) {
        Model* model = group->models.front();
        const glm::vec3 at(model->getWorldMatrix()[3]);
        model->setPosition(at.x + x, at.y, at.z);
        group->update(main.view);
    };
    struct Row {
        const char* change;
        std::function<void()> make;
        bool draws;
    };
    const Row rows[] = {
        {"nothing", [] {}, false},
        {"the glowing box trembles within the tolerance", [&] { moveBy(glowing, 2e-7f); }, false},
        {"the glowing box moves a millimetre", [&] { moveBy(glowing, 1e-3f); }, true},
        {"the hiding box, clear of the glowing one on screen, moves a millimetre", [&] { moveBy(hiding, 1e-3f); },
         false},
        {"the hiding box moves in front of the glowing one", [&] { placeAt(hiding, 0.3f, 0.0f, 1.0f); }, true},
        {"the hiding box moves away from in front of it", [&] { placeAt(hiding, 0.0f, -1.5f, 0.0f); }, true},
        {"the hiding box, clear again, moves a millimetre", [&] { moveBy(hiding, 1e-3f); }, false},
        {"the camera moves a millimetre",
         [&] {
             main.camera.setPosition(0.0f, 0.0f, 5.001f);
             main.view.update(0.0f);
             main.view.computeFrustumPlanes();
         },
         true},
        {"the camera trembles within the tolerance",
         [&] {
             main.camera.setPosition(2e-7f, 0.0f, 5.001f);
             main.view.update(0.0f);
             main.view.computeFrustumPlanes();
         },
         false},
        {"the glow texture is replaced", [&] { style.addTexture("glowSampler", &sign); }, true},
        {"the glowing model draws another mesh", [&] { glowing->models.front()->mesh = otherMesh.get(); }, true},
        {"a texture's anisotropy is set", [&] { sign.setAnisotropy(1.0f); }, true},
        {"every file texture's filter is set", [] { Texture::setFilterAll(GL_LINEAR); }, true},
        {"every file texture's min filter is set", [] { Texture::setMinFilterAll(GL_LINEAR_MIPMAP_LINEAR); }, true},
        {"a model is added", [&] { hiding->addModel(new Model(boxMesh.get())); }, true},
        {"a model is taken away",
         [&] {
             delete hiding->models.back();
             hiding->models.pop_back();
         },
         true},
        // The last of the drawn list: the models before it are the same as before.
        {"a glowing model is added", [&] { glowing->addModel(new Model(boxMesh.get())); }, true},
        {"the last glowing model is taken away",
         [&] {
             delete glowing->models.back();
             glowing->models.pop_back();
         },
         true},
        {"the view stops culling", [&] { main.view.culling = false; }, true},
        {"face culling is turned on or off",
         [] { glIsEnabled(GL_CULL_FACE) ? glDisable(GL_CULL_FACE) : glEnable(GL_CULL_FACE); },
         true},
        {"the polygons are drawn as lines", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }, true},
        {"the polygons are filled again", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }, true},
        {"the glow is told to draw again", [&] { glow.invalidate(); }, true},
        {"the glow is shown the same groups again", [&] { glow.showGroups(&groups); }, true},
        {"the glow is told again which depth to test", [&] { glow.testSceneDepth(0); }, true},
    };
    for (const Row& row : rows) {
        row.make();
        EXPECT_EQ(row.draws, glow.render()) << row.change;
        // Kept or drawn, the scene after it draws with blending off.
        glEnable(GL_BLEND);
        EXPECT_FALSE(glow.render()) << "after " << row.change;
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "a kept glow left blending on, after " << row.change;
    }
    main.view.culling = true;
    glDisable(GL_CULL_FACE);

    hiding->addModel(new ChangingModel(boxMesh.get()));
    EXPECT_TRUE(glow.render());
    EXPECT_TRUE(glow.render()) << "a model that changes on its own draws every time";
}

// What a kept result composes is what drawing again gives. After a tremble
// within the tolerance a fresh drawing may differ by rounding: one level in a
// few pixels at most (19 of the sign scene's, by one, after 5e-7 on llvmpipe).
TEST_F(GlowTest, AKeptGlowComposesThePictureDrawingAgainGives) {
    SignScene scene(*this);
    Model* sign = groups.front()->models.front();
    const glm::vec3 at(sign->getWorldMatrix()[3]);
    for (const float tremble : {0.0f, 5e-7f}) {
        Glow kept(&groups, &main.view, 800, 600);
        sign->setPosition(at.x, at.y, at.z);
        groups.front()->update(main.view);
        renderAndComposite(kept);
        sign->setPosition(at.x + tremble, at.y, at.z);
        groups.front()->update(main.view);
        renderAndComposite(kept);
        EXPECT_EQ(1, kept.renders) << "drew again after a tremble of " << tremble;
        const std::vector<TestSupport::Pixel> keptPicture = TestSupport::GLContext::readPixels(0, 0, 800, 600);

        Glow fresh(&groups, &main.view, 800, 600);
        renderAndComposite(fresh);
        const std::vector<TestSupport::Pixel> freshPicture = TestSupport::GLContext::readPixels(0, 0, 800, 600);
        int largest = 0, differing = 0;
        for (size_t i = 0; i < keptPicture.size(); ++i) {
            const int difference = std::max({std::abs(keptPicture[i].r - freshPicture[i].r),
                                             std::abs(keptPicture[i].g - freshPicture[i].g),
                                             std::abs(keptPicture[i].b - freshPicture[i].b)});
            largest = std::max(largest, difference);
            differing += difference > 0;
        }
        if (tremble == 0.0f) {
            EXPECT_EQ(0, differing) << "a kept glow with nothing changed";
        } else {
            EXPECT_LE(largest, 1) << "after a tremble of " << tremble;
            EXPECT_LE(differing, 100) << "after a tremble of " << tremble;
        }
    }
}

// A hiding model that moves clear of every glowing model on screen hides
// nothing the flat pass draws, also between two of them (inside the box
// around both): the kept glow stands, and composes what a fresh one draws.
// In front of the second of them it hides some: the glow draws again.
TEST_F(GlowTest, AHidingModelMovingClearOfTheGlowKeepsItAndThePictureStays) {
    style.addTexture("glowSampler", white.get());
    for (const float x : {-2.0f, 2.0f}) {
        Group* glowing = new Group(nullptr);
        groups.emplace_back(glowing);
        glowing->setStyle(&style);
        glowing->addModel(new Model(boxMesh.get()));
        glowing->models.front()->setPosition(x, 0.0f, 0.0f);
        glowing->update(main.view);
    }
    Style dull;
    Group* hiding = new Group(nullptr);
    groups.emplace_back(hiding);
    hiding->setStyle(&dull);
    hiding->addModel(new Model(boxMesh.get()));
    auto placeHider = [&](float x, float y, float z) {
        hiding->models.front()->setPosition(x, y, z);
        hiding->update(main.view);
    };
    placeHider(0.0f, 0.0f, 0.0f);
    Glow kept(&groups, &main.view, 800, 600);
    renderAndComposite(kept);
    placeHider(0.0f, 0.3f, 0.0f);
    renderAndComposite(kept);
    EXPECT_EQ(1, kept.renders) << "the move between the glowing boxes drew again";
    const std::vector<TestSupport::Pixel> keptPicture = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    Glow fresh(&groups, &main.view, 800, 600);
    renderAndComposite(fresh);
    EXPECT_EQ(0, differingPixels(keptPicture, TestSupport::GLContext::readPixels(0, 0, 800, 600)));

    placeHider(2.0f, 0.0f, 1.0f);
    renderAndComposite(kept);
    EXPECT_EQ(2, kept.renders) << "in front of the second glowing box";
}
