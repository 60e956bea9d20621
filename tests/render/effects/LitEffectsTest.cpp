// Shadows and projected textures as the lit style shader shows them, through
// the group render: real pixels of a floor, a box and a wall.
#include "EffectsScene.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/Projector.h"
#include "render/Shader.h"
#include "render/Shadow.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/Group.h"
#include "render/Light.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EffectsScene::brightness;
using EffectsScene::toWindow;

// Summed brightness of the 6 x 6 window pixels around a world point.
long around(const View& view, glm::vec3 world) {
    const glm::ivec2 at = toWindow(view, world);
    return brightness(at.x - 3, at.y - 3, 6, 6);
}

class LitEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSupport::GLContext::ensure()) GTEST_SKIP() << TestSupport::GLContext::error();
        lit.reset(new Shader("lit"));
        white.reset(EffectsScene::solidTexture(255, 255, 255));
        style.setShader(lit.get());
        style.setMaterial("white-plastic");
        style.addTexture("diffuseSampler", white.get());
        glass.setShader(lit.get());
        glass.setMaterial("white-plastic");
        glass.material->dissolved = 0.75f;
        glass.addTexture("diffuseSampler", white.get());
    }
    // The group pass, then the transparent pass as the level game brackets it.
    void draw(Group& root) { draw({&root}); }
    void draw(std::initializer_list<Group*> roots) {
        main.view.update(0.0f);
        for (Group* root : roots) root->update(main.view);
        EffectsScene::clearScreen();
        for (Group* root : roots) root->render(main.view, nullptr, nullptr);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        main.view.drawTransparent();
        glDisable(GL_BLEND);
    }
    EffectsScene::MainView main{glm::vec3(0, 5, 8), glm::vec3(0, 0, 0)};
    std::unique_ptr<Shader> lit;
    std::unique_ptr<Texture> white;
    Style style;
    Style glass;  // the same, drawn in the transparent pass
};

// A floor with a box on it in a subgroup, lit and shadowed by a light up and to
// the right (+x): the box's shadow falls on the floor from x = -0.5 to -1.2.
struct ShadowScene {
    ShadowScene(Style& style, bool boxCastsShadow)
        : sun(glm::vec3(0.1f), glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(3, 6, 0)),
          root(nullptr),
          boxGroup(new Group(&root)) {
        floorMesh.reset(EffectsScene::floor(5.0f, 0.0f));
        boxMesh.reset(EffectsScene::box(glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 1.0f, 0.5f)));
        root.setStyle(&style);
        root.addLight(&sun);
        root.addModel(new Model(floorMesh.get()));
        boxGroup->addModel(new Model(boxMesh.get()));
        if (!boxCastsShadow) boxGroup->setCastNoShadow();
        shadow.reset(new Shadow(&root, 60.0f, 512.0f, 512.0f));
        shadow->lookAt(glm::vec3(3, 6, 0), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        root.setShadow(shadow.get());
    }
    // Hands the floor to a group below root, which then draws it.
    void moveFloorTo(Group& holder) {
        holder.addModel(root.models.front());
        root.models.clear();
    }
    Light sun;
    std::unique_ptr<Mesh> floorMesh, boxMesh;
    Group root;
    Group* boxGroup;  // owned by root
    std::unique_ptr<Shadow> shadow;
};

TEST_F(LitEffectsTest, ABoxShadowsTheFloorBesideIt) {
    ShadowScene scene(style, true);
    draw(scene.root);
    const long shadowed = around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f));
    const long lit = around(main.view, glm::vec3(-2.5f, 0.0f, 0.0f));
    const long litOtherSide = around(main.view, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_LT(shadowed * 2, lit) << shadowed << " vs " << lit;
    EXPECT_LT(shadowed * 2, litOtherSide) << shadowed << " vs " << litOtherSide;
    // The box itself is drawn, its top lit.
    EXPECT_GT(around(main.view, glm::vec3(0.0f, 1.0f, 0.0f)), lit / 2);
}

// A kept map draws the picture a freshly rendered one draws: in the frame after
// the box moved (rendered for the move) and in the next, when nothing moved.
TEST_F(LitEffectsTest, AKeptShadowMapDrawsThePictureOfARenderedOne) {
    ShadowScene scene(style, true);
    draw(scene.root);
    const long shadowedBefore = around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f));
    scene.boxGroup->models.front()->setPosition(0.0f, 0.0f, 2.0f);
    draw(scene.root);
    const std::vector<TestSupport::Pixel> moved = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    draw(scene.root);
    const std::vector<TestSupport::Pixel> kept = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    EXPECT_EQ(2, scene.shadow->mapRenders);
    scene.shadow->invalidateMap();
    draw(scene.root);
    const std::vector<TestSupport::Pixel> rendered = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    EXPECT_EQ(3, scene.shadow->mapRenders);

    auto differing = [](const std::vector<TestSupport::Pixel>& a, const std::vector<TestSupport::Pixel>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) ++count;
        return count;
    };
    EXPECT_EQ(0, differing(moved, rendered));
    EXPECT_EQ(0, differing(kept, rendered));
    // The shadow went with the box: where it fell is lit now.
    EXPECT_GT(around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f)), shadowedBefore * 2);
}

TEST_F(LitEffectsTest, ASubgroupThatCastsNoShadowIsStillDrawnButShadowsNothing) {
    ShadowScene scene(style, false);
    draw(scene.root);
    const long underBox = around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f));
    const long lit = around(main.view, glm::vec3(-2.5f, 0.0f, 0.0f));
    EXPECT_GT(underBox * 10, lit * 9) << underBox << " vs " << lit;
    EXPECT_GT(around(main.view, glm::vec3(0.0f, 1.0f, 0.0f)), lit / 2);
}

TEST_F(LitEffectsTest, AGroupWithoutAShadowIsNotShadowedByAnotherGroupsMap) {
    ShadowScene scene(style, true);
    draw(scene.root);
    // A second top-level floor drawn after the shadowed group, where the first
    // group's map would darken it.
    Group plain(nullptr);
    plain.setStyle(&style);
    plain.addLight(&scene.sun);
    plain.addModel(new Model(scene.floorMesh.get()));
    plain.update(main.view);
    EffectsScene::clearScreen();
    scene.root.render(main.view, nullptr, nullptr);
    glClear(GL_DEPTH_BUFFER_BIT);
    plain.render(main.view, nullptr, nullptr);
    const long underBox = around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f));
    const long lit = around(main.view, glm::vec3(-2.5f, 0.0f, 0.0f));
    EXPECT_GT(underBox * 10, lit * 9) << underBox << " vs " << lit;
}

TEST_F(LitEffectsTest, ATransparentFloorInAShadowedGroupShowsTheShadow) {
    ShadowScene scene(style, true);
    scene.root.setStyle(&glass);
    scene.boxGroup->setStyle(&style);
    // Another shadowed group drawn later leaves its own map (which sees
    // nothing) on the unit the transparent floor samples.
    Group later(nullptr);
    Shadow laterShadow(&later, 60.0f, 256.0f, 256.0f);
    laterShadow.lookAt(glm::vec3(0, 6, 30), glm::vec3(0, 0, 30), glm::vec3(0, 0, -1));
    later.setShadow(&laterShadow);
    draw({&scene.root, &later});
    ASSERT_EQ(1u, main.view.transparentQueue.size());
    const long shadowed = around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f));
    const long lit = around(main.view, glm::vec3(-2.5f, 0.0f, 0.0f));
    EXPECT_LT(shadowed * 2, lit) << shadowed << " vs " << lit;
}

// Where no caster covers the map it keeps its cleared texels, which must read
// as far away: a floor that casts nothing, under a small box, is lit there.
TEST_F(LitEffectsTest, AReceiverWhereNoCasterCoversTheMapIsLit) {
    ShadowScene scene(style, true);
    Group* floorGroup = new Group(&scene.root);
    floorGroup->setCastNoShadow();
    scene.moveFloorTo(*floorGroup);
    draw(scene.root);
    const glm::vec3 beyondTheBox(-2.5f, 0.0f, 1.5f);  // inside the light's frustum, away from the box
    const long withShadow = around(main.view, beyondTheBox);
    scene.root.setShadow(nullptr);
    draw(scene.root);
    const long withoutShadow = around(main.view, beyondTheBox);
    EXPECT_GT(withShadow * 10, withoutShadow * 9) << withShadow << " vs " << withoutShadow;
    EXPECT_GT(withoutShadow, 6 * 6 * 3 * 40);
}

// Shadowed parent > middle group without a shadow > shadowed child: after the
// child the middle group's models must sample the parent's map again, not the
// child's (which sees nothing and would light everything).
TEST_F(LitEffectsTest, AGroupBetweenTwoShadowedGroupsIsShadowedByTheOuterMap) {
    ShadowScene scene(style, true);
    Group* middle = new Group(&scene.root);
    scene.moveFloorTo(*middle);
    Group* inner = new Group(middle);
    Shadow innerShadow(inner, 60.0f, 256.0f, 256.0f);
    innerShadow.lookAt(glm::vec3(0, 6, 30), glm::vec3(0, 0, 30), glm::vec3(0, 0, -1));
    inner->setShadow(&innerShadow);
    draw(scene.root);
    const long shadowed = around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f));
    const long lit = around(main.view, glm::vec3(-2.5f, 0.0f, 0.0f));
    EXPECT_LT(shadowed * 2, lit) << shadowed << " vs " << lit;
}

// A wall facing the camera, with a projector 30 degrees wide 4 units in front
// of it: the slide covers about +-1.07 on the wall.
struct ProjectorScene {
    ProjectorScene(Style& style, EffectsScene::MainView& main) : root(nullptr), projector(30.0f, 1.0f) {
        wallMesh.reset(EffectsScene::wall(5.0f, 0.0f));
        root.setStyle(&style);
        root.addModel(new Model(wallMesh.get()));
        projector.lookAt(glm::vec3(0, 0, 4), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        root.setProjector(&projector);
        main.camera.lookAt(glm::vec3(0, 0, 6), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        main.view.update(0.0f);
        main.view.computeFrustumPlanes();
    }
    std::unique_ptr<Mesh> wallMesh;
    Group root;
    Projector projector;
};

TEST_F(LitEffectsTest, AProjectorThrowsAClampedTextureOnlyInsideItsFrustum) {
    const unsigned char red[4] = {255, 0, 0, 255};
    std::unique_ptr<Texture> slide(new Texture(1, 1, red, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f));
    slide->clampToBorder();
    style.addTexture("projectedTextureSampler", slide.get());
    glass.addTexture("projectedTextureSampler", slide.get());
    ProjectorScene scene(style, main);
    // The transparent pass throws the slide the same way.
    for (Style* wallStyle : {&style, &glass}) {
        SCOPED_TRACE(wallStyle == &glass ? "transparent wall" : "opaque wall");
        scene.root.setStyle(wallStyle);
        draw(scene.root);

        auto redAt = [&](glm::vec3 world) {
            const glm::ivec2 at = toWindow(main.view, world);
            return TestSupport::GLContext::readPixel(at.x, at.y);
        };
        for (glm::vec3 inside : {glm::vec3(0, 0, 0), glm::vec3(0.9f, 0.9f, 0), glm::vec3(-0.9f, -0.5f, 0)}) {
            const TestSupport::Pixel pixel = redAt(inside);
            EXPECT_GT(pixel.r, 150) << inside.x << "," << inside.y;
            EXPECT_LT(pixel.g, 60);
        }
        for (glm::vec3 outside : {glm::vec3(1.3f, 0, 0), glm::vec3(0, -1.3f, 0), glm::vec3(2.5f, 2.5f, 0)})
            EXPECT_LT(redAt(outside).r, 40) << outside.x << "," << outside.y;
    }
}

TEST_F(LitEffectsTest, AProjectorWithoutASlideThrowsNothing) {
    ProjectorScene scene(style, main);
    // Unit 1 holds something bright from earlier drawing.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, white->id);
    glActiveTexture(GL_TEXTURE0);
    draw(scene.root);
    EXPECT_LT(around(main.view, glm::vec3(0, 0, 0)), 6 * 6 * 3 * 40);
}

}  // namespace
