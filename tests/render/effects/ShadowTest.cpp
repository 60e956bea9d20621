// Shadow and Projector: the light camera's matrix, the map's texel offsets and
// attachments, and the depth moments a box leaves in the map.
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

TEST_F(ShadowTest, TexelOffsetsAspectAndAttachmentsOfA1024By512Map) {
    Group group(nullptr);
    Shadow shadow(&group, 90.0f, 1024.0f, 512.0f);
    EXPECT_EQ(glm::vec2(1.0f / 1024.0f, 0.0f), shadow.horizontalOffset);
    EXPECT_EQ(glm::vec2(0.0f, 1.0f / 512.0f), shadow.verticalOffset);
    EXPECT_FLOAT_EQ(2.0f, shadow.view->aspect);
    EXPECT_FLOAT_EQ(0.5f, shadow.view->projection[0][0]);  // 1 / (tan 45 deg * aspect)
    EXPECT_EQ(&shadow, shadow.view->camera);

    // The blur passes read the offsets through their bindings.
    const GLint horizontal = shadow.horizontalBlur->ownShader->uniformLocation("texelOffset");
    ASSERT_GE(horizontal, 0);
    EXPECT_EQ(&shadow.horizontalOffset, shadow.horizontalBlur->binding.vec2s.at(horizontal));
    const GLint vertical = shadow.verticalBlur->ownShader->uniformLocation("texelOffset");
    ASSERT_GE(vertical, 0);
    EXPECT_EQ(&shadow.verticalOffset, shadow.verticalBlur->binding.vec2s.at(vertical));

    ASSERT_EQ(3u, shadow.frameBuffer.textures.size());
    EXPECT_EQ(shadow.frameBuffer.textures[2], shadow.result);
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

}  // namespace
