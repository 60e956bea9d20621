// Shadow and Projector: the light camera's matrix, the map's attachments, the
// depth moments a box leaves in the map, the one-pass blur's rounding, and the
// qualities a look makes maps in (particles left out, mip levels, refresh).
#include "render/Shadow.h"

#include "EffectsScene.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"
#include "render/Group.h"
#include "support/GLContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

TEST(Projector, PerspectiveForFovy90Aspect1) {
    const glm::mat4 m = Projector::perspective(90.0f, 1.0f);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float expected = 0.0f;
            if (column == row && column < 2) expected = 1.0f;
            if (column == 2 && row == 2) expected = -1.002002f;
            if (column == 2 && row == 3) expected = -1.0f;
            if (column == 3 && row == 2) expected = -0.2002002f;
            EXPECT_NEAR(expected, m[column][row], 1e-6f) << column << "," << row;
        }
    // The standard OpenGL perspective for near 0.1 and far 100.
    const glm::mat4 reference = glm::perspective(glm::radians(60.0f), 1.5f, 0.1f, 100.0f);
    const glm::mat4 ours = Projector::perspective(60.0f, 1.5f);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) EXPECT_NEAR(reference[column][row], ours[column][row], 1e-5f);
}

class ShadowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSupport::GLContext::ensure()) GTEST_SKIP() << TestSupport::GLContext::error();
    }
};

TEST_F(ShadowTest, AspectAndAttachmentsOfA1024By512Map) {
    Group group(nullptr);
    Shadow shadow(&group, 90.0f, 1024.0f, 512.0f);
    EXPECT_FLOAT_EQ(2.0f, shadow.view->aspect);
    EXPECT_FLOAT_EQ(0.5f, shadow.view->projection[0][0]);  // 1 / (tan 45 deg * aspect)
    EXPECT_EQ(&shadow, shadow.view->camera);

    // The raw moments and the blurred result; the blur reads the raw ones.
    ASSERT_EQ(2u, shadow.frameBuffer.textures.size());
    EXPECT_EQ(shadow.frameBuffer.textures[1], shadow.result);
    const GLint sampler = shadow.blur->ownShader->uniformLocation("textureSampler");
    ASSERT_GE(sampler, 0);
    EXPECT_EQ(shadow.frameBuffer.textures[0], shadow.blur->textures.at(sampler));
    for (Texture* texture : shadow.frameBuffer.textures) {
        EXPECT_EQ(GL_RGB32F, texture->internalFormat);
        EXPECT_EQ(1024, texture->width);
        EXPECT_EQ(512, texture->height);
    }
    EXPECT_FALSE(shadow.frameBuffer.textures[0]->mipmapped);
    EXPECT_TRUE(shadow.result->mipmapped);
    GLint wrap = 0;
    glBindTexture(GL_TEXTURE_2D, shadow.result->id);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(GL_CLAMP_TO_BORDER, wrap);
    glm::vec4 border(0.0f);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, &border[0]);
    EXPECT_EQ(glm::vec4(1.0f), border);
}

// A floor with a box on it, seen by a light straight above.
struct BoxOnFloor {
    explicit BoxOnFloor(bool boxCastsShadow) : root(nullptr), boxGroup(new Group(&root)) {
        // The box hangs below its group's own transform (at the origin).
        boxGroup->setTransform(&origin);
        floorMesh.reset(EffectsScene::floor(5.0f, 0.0f));
        boxMesh.reset(EffectsScene::box(glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 1.0f, 0.5f)));
        root.addModel(new Model(floorMesh.get()));
        boxGroup->addModel(new Model(boxMesh.get()));
        if (!boxCastsShadow) boxGroup->setCastNoShadow();
        shadow.reset(new Shadow(&root, 60.0f, 256.0f, 256.0f));
        shadow->lookAt(glm::vec3(0, 6, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, -1));
        root.shadow = shadow.get();
    }
    // One frame's update and map; true when the map was rendered.
    bool frame() {
        root.update(view);
        return shadow->renderMap();
    }
    // The first moment (light depth / 100) at the map's centre and near its edge.
    glm::vec2 depths() {
        frame();
        const std::vector<glm::vec3> moments = EffectsScene::readRGB32F(*shadow->result);
        return glm::vec2(moments[128 * 256 + 128].x, moments[128 * 256 + 30].x);
    }
    Model& box() { return *boxGroup->models.front(); }
    EffectsScene::MainView main{glm::vec3(0, 5, 8), glm::vec3(0, 0, 0)};
    View& view = main.view;
    Transform origin;
    std::unique_ptr<Mesh> floorMesh, boxMesh;
    Group root;
    Group* boxGroup;  // owned by root
    std::unique_ptr<Shadow> shadow;
};

TEST_F(ShadowTest, TheMapHoldsTheBoxTopAboveTheFloor) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(true);
    const glm::vec2 depths = scene.depths();
    EXPECT_NEAR(0.05f, depths.x, 0.002f);  // the box top, 5 units from the light
    EXPECT_GT(depths.y, 0.0595f);          // the floor, 6 units and a little more
    EXPECT_LT(depths.y, 0.07f);
}

TEST_F(ShadowTest, ASubgroupThatCastsNoShadowIsMissingFromTheMap) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(false);
    EXPECT_NEAR(0.06f, scene.depths().x, 0.002f);
}

// Everything the depth pass draws depends on: each change renders one map, and
// the frame after it, with nothing changed, none.
TEST_F(ShadowTest, AMapIsRenderedOnlyWhenWhatItShowsChanged) {
    struct Change {
        const char* what;
        std::function<void(BoxOnFloor&)> apply;
    };
    const Change changes[] = {
        {"the caster moves", [](BoxOnFloor& s) { s.box().translate(0.25f, 0.0f, 0.0f, Transform::SPACE_WORLD); }},
        {"the caster turns", [](BoxOnFloor& s) { s.box().rotateY(10.0f, Transform::SPACE_LOCAL); }},
        {"its group's transform moves",
         [](BoxOnFloor& s) { s.boxGroup->transform->setPosition(0.0f, 0.5f, 0.0f); }},
        {"the caster's phase changes", [](BoxOnFloor& s) { s.box().phase = glm::vec3(1.0f, 0.0f, 0.0f); }},
        {"the caster takes another mesh", [](BoxOnFloor& s) { s.box().mesh = s.floorMesh.get(); }},
        {"its group stops casting", [](BoxOnFloor& s) { s.boxGroup->setCastNoShadow(); }},
        {"a caster is added", [](BoxOnFloor& s) { s.boxGroup->addModel(new Model(s.boxMesh.get())); }},
        {"a caster is removed", [](BoxOnFloor& s) {
             delete s.boxGroup->models.back();
             s.boxGroup->models.pop_back();
         }},
        {"the light moves", [](BoxOnFloor& s) { s.shadow->translate(0.1f, 0.0f, 0.0f, Transform::SPACE_WORLD); }},
        {"the light's projection changes",
         [](BoxOnFloor& s) { s.shadow->view->projection = Projector::perspective(45.0f, 1.0f); }},
        {"the light's culling is switched off", [](BoxOnFloor& s) { s.shadow->view->culling = false; }},
        {"the map is invalidated", [](BoxOnFloor& s) { s.shadow->invalidateMap(); }},
        {"the map's quality changes",
         [](BoxOnFloor& s) {
             ShadowQuality quality;
             quality.mipLevels = 2;
             s.shadow->setQuality(quality);
         }},
    };
    glEnable(GL_DEPTH_TEST);
    for (const Change& change : changes) {
        BoxOnFloor scene(true);
        EXPECT_TRUE(scene.frame()) << "the first frame";
        EXPECT_FALSE(scene.frame()) << "a resting scene";
        change.apply(scene);
        EXPECT_TRUE(scene.frame()) << change.what;
        EXPECT_FALSE(scene.frame()) << "after " << change.what;
        EXPECT_EQ(2, scene.shadow->mapRenders) << change.what;
    }
}

TEST_F(ShadowTest, AChangeOutsideTheCastersRendersNoMap) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(false);
    scene.frame();
    // A group that casts no shadow, the main camera: neither is in the map.
    scene.box().translate(1.0f, 0.0f, 0.0f, Transform::SPACE_WORLD);
    scene.main.camera.translate(0.0f, 1.0f, 0.0f, Transform::SPACE_WORLD);
    scene.view.update(0.0f);
    EXPECT_FALSE(scene.frame());
    EXPECT_EQ(1, scene.shadow->mapRenders);
}

// A resting body kept awake by the physics trembles by a few micrometres each
// step: no map for that; the same trembles adding up past the tolerance render one.
TEST_F(ShadowTest, ACastersTrembleFarBelowATexelRendersNoMapUntilItAddsUp) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(true);
    EXPECT_TRUE(scene.frame());
    const float tremble = 0.2f * Shadow::PLACE_TOLERANCE;
    for (int step = 0; step < 4; ++step) {
        scene.box().translate(step % 2 ? -tremble : tremble, tremble, 0.0f, Transform::SPACE_WORLD);
        EXPECT_FALSE(scene.frame()) << "tremble " << step;
    }
    EXPECT_EQ(1, scene.shadow->mapRenders);
    // The map's place is the one compared: a drift of small steps renders once past the tolerance.
    int rendered = 0;
    for (int step = 0; step < 8; ++step) {
        scene.box().translate(tremble, 0.0f, 0.0f, Transform::SPACE_WORLD);
        if (scene.frame()) ++rendered;
    }
    EXPECT_EQ(1, rendered);
}

TEST_F(ShadowTest, AParticleSystemAmongTheCastersRendersTheMapEveryFrame) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(true);
    scene.boxGroup->addModel(new ParticleSystem(nullptr));
    EXPECT_TRUE(scene.frame());
    EXPECT_TRUE(scene.frame());
}

// A moved box read back from the map the frame after it moved: the map was
// rendered for the new place, and the kept map reads the same the frame after.
TEST_F(ShadowTest, AKeptMapHoldsTheMovedCaster) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(true);
    EXPECT_NEAR(0.05f, scene.depths().x, 0.002f);
    scene.box().setPosition(3.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.06f, scene.depths().x, 0.002f) << "the box left the map's centre";
    EXPECT_NEAR(0.06f, scene.depths().x, 0.002f);
    EXPECT_EQ(2, scene.shadow->mapRenders);
}

// The two separable 1 2 1 passes the map was blurred with, as they rounded
// with a float texture between them: centre * 0.5 + (left + right) * 0.25
// across, then the same down, the edge's texels repeated past it.
std::vector<glm::vec3> twoPassBlur(const std::vector<glm::vec3>& raw, int width, int height) {
    auto pass = [&](const std::vector<glm::vec3>& from, int dx, int dy) {
        std::vector<glm::vec3> to(from.size());
        auto at = [&](int x, int y) {
            return from[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const glm::vec3 sides = at(x - dx, y - dy) + at(x + dx, y + dy);
                to[static_cast<size_t>(y) * width + x] = at(x, y) * 0.5f + sides * 0.25f;
            }
        return to;
    };
    return pass(pass(raw, 1, 0), 0, 1);
}

// The blur in one pass leaves the moments the two passes left, to the bit:
// on smooth depths (a floor seen slanted, where a compiler's regrouping of the
// sums moves a third of the texels by an ulp) and at every edge.
TEST_F(ShadowTest, TheOnePassBlurRoundsAsTheTwoSeparablePassesDid) {
    const int width = 64, height = 48;  // not square: rows and columns apart
    Group group(nullptr);
    Shadow shadow(&group, 90.0f, float(width), float(height));
    std::vector<glm::vec3> raw(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A slanted floor over the left half, a caster's sharp edges over the right.
            const float depth = x < width / 2 ? 0.05f + 0.0002f * float(y) + 0.00001f * float(x)
                                              : ((x / 5 + y / 7) % 2 ? 0.031f : 0.0733f);
            raw[static_cast<size_t>(y) * width + x] = glm::vec3(depth, depth * depth * 1.01f, 0.0f);
        }
    glBindTexture(GL_TEXTURE_2D, shadow.frameBuffer.textures[0]->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_FLOAT, raw.data());
    // The blur as the map's render draws it, over the raw moments just made.
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.frameBuffer.framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDrawBuffers(1, &shadow.frameBuffer.drawBuffers[1]);
    shadow.blur->drawSelf(*shadow.view);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const std::vector<glm::vec3> blurred = EffectsScene::readRGB32F(*shadow.result);
    const std::vector<glm::vec3> expected = twoPassBlur(raw, width, height);
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        for (int moment = 0; moment < 2; ++moment)
            if (blurred[i][moment] != expected[i][moment] && differing++ < 5)
                ADD_FAILURE() << "texel " << i % width << ", " << i / width << " moment " << moment << ": "
                              << blurred[i][moment] << " against " << expected[i][moment];
    EXPECT_EQ(0, differing);
}

// A model that changes on its own, as a particle system does, counting the
// times the depth pass draws it.
struct SelfChangingModel : Model {
    explicit SelfChangingModel(Mesh* mesh) : Model(mesh) {}
    bool changesOnItsOwn() const override { return true; }
    void drawDepth(View& view, Shader* shader) override {
        ++depthDraws;
        Model::drawDepth(view, shader);
    }
    int depthDraws = 0;
};

// A quality without particles leaves a self-changing caster out of the map:
// not drawn, and no reason to render it again; with particles it is both.
TEST_F(ShadowTest, AMapWithoutParticlesLeavesThemOutAndRestsBesideThem) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(true);
    // Above the box: its top 3 units from the light.
    SelfChangingModel* cloud = new SelfChangingModel(scene.boxMesh.get());
    cloud->setPosition(0.0f, 2.0f, 0.0f);
    scene.boxGroup->addModel(cloud);
    EXPECT_NEAR(0.03f, scene.depths().x, 0.002f) << "particles cast as the level asks";
    EXPECT_TRUE(scene.frame()) << "and render the map every frame";

    ShadowQuality quality;
    quality.particles = false;
    scene.shadow->setQuality(quality);
    const int draws = cloud->depthDraws;
    EXPECT_NEAR(0.05f, scene.depths().x, 0.002f) << "the box alone";
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(scene.frame()) << "frame " << frame;
    EXPECT_EQ(draws, cloud->depthDraws);

    scene.shadow->setQuality(ShadowQuality());
    EXPECT_NEAR(0.03f, scene.depths().x, 0.002f) << "particles back";
}

// Every other frame for a caster that keeps moving: the frames between keep
// the last map, and the next frame catches up with the place the caster
// stopped at. A caster that starts moving after a rest, an invalidated map
// and a new quality render at once.
TEST_F(ShadowTest, ARefreshOfTwoFramesRendersAMovingMapEveryOtherFrameAndCatchesUp) {
    glEnable(GL_DEPTH_TEST);
    BoxOnFloor scene(true);
    ShadowQuality quality;
    quality.refreshFrames = 2;
    scene.shadow->setQuality(quality);
    EXPECT_TRUE(scene.frame());
    // The map's row through the centre, 0.6 units right of it (column 154).
    auto depthRightOfCentre = [&] { return EffectsScene::readRGB32F(*scene.shadow->result)[128 * 256 + 154].x; };
    const bool expected[] = {false, true, false, true, false};
    for (int frame = 0; frame < 5; ++frame) {
        scene.box().translate(0.25f, 0.0f, 0.0f, Transform::SPACE_WORLD);
        EXPECT_EQ(expected[frame], scene.frame()) << "moving, frame " << frame;
    }
    // The box now spans 0.75 to 1.75; the map still shows it at 0.5 to 1.5.
    EXPECT_NEAR(0.05f, depthRightOfCentre(), 0.002f) << "a frame between keeps the last map";
    EXPECT_TRUE(scene.frame()) << "the frame after the last move catches up";
    EXPECT_NEAR(0.06f, depthRightOfCentre(), 0.002f) << "with the place the box stopped at";
    EXPECT_FALSE(scene.frame()) << "then the map rests";
    EXPECT_FALSE(scene.frame());
    scene.box().setPosition(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.05f, scene.depths().x, 0.002f) << "a move after a rest renders at once";
    scene.shadow->invalidateMap();
    EXPECT_TRUE(scene.frame()) << "an invalidated map renders at once";
    quality.mipLevels = 1;
    scene.shadow->setQuality(quality);
    EXPECT_TRUE(scene.frame()) << "so does a new quality";
    EXPECT_EQ(7, scene.shadow->mapRenders);
}

// The mip levels the quality asks for, made from the blurred map; none: the
// map is read bilinearly.
TEST_F(ShadowTest, TheMapHasTheMipLevelsItsQualityAsksFor) {
    glEnable(GL_DEPTH_TEST);
    const struct {
        int levels;
        GLint maxLevel, minFilter;
    } cases[] = {
        {ShadowQuality::ALL_LEVELS, 1000, GL_LINEAR_MIPMAP_LINEAR},
        {2, 2, GL_LINEAR_MIPMAP_LINEAR},
        {0, 0, GL_LINEAR},
    };
    for (const auto& c : cases) {
        BoxOnFloor scene(true);
        ShadowQuality quality;
        quality.mipLevels = c.levels;
        scene.shadow->setQuality(quality);
        scene.frame();
        GLint maxLevel = -1, minFilter = 0;
        glBindTexture(GL_TEXTURE_2D, scene.shadow->result->id);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(c.maxLevel, maxLevel) << c.levels;
        EXPECT_EQ(c.minFilter, minFilter) << c.levels;
        if (c.levels == 0) continue;
        // Level 1 (128 x 128) holds the box top at its centre, as level 0 does.
        std::vector<glm::vec3> level1(128 * 128);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGB, GL_FLOAT, level1.data());
        EXPECT_NEAR(0.05f, level1[64 * 128 + 64].x, 0.002f) << c.levels;
    }
}

}  // namespace
