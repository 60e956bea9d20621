// Shadows and projected textures as the lit style shader shows them, through
// the group render: real pixels of a floor, a box and a wall; and the program
// variants the groups draw with, which must draw the full program's picture.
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

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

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

// Red light thrown by a projector 4 units in front of the wall at z = -3 (the
// slide covers about +-1.07 on it), and a style of white plastic with the slide.
struct SlideScene {
    SlideScene(Shader* lit, Texture* white) : projector(30.0f, 1.0f) {
        const unsigned char red[4] = {255, 0, 0, 255};
        slide.reset(new Texture(1, 1, red, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f));
        slide->clampToBorder();
        wallMesh.reset(EffectsScene::wall(5.0f, -3.0f));
        projector.lookAt(glm::vec3(0, 0, 1), glm::vec3(0, 0, -3), glm::vec3(0, 1, 0));
        slideStyle.setShader(lit);
        slideStyle.setMaterial("white-plastic");
        slideStyle.addTexture("diffuseSampler", white);
        slideStyle.addTexture("projectedTextureSampler", slide.get());
    }
    std::unique_ptr<Texture> slide;
    std::unique_ptr<Mesh> wallMesh;
    Projector projector;
    Style slideStyle;
};

// Every channel of two pictures of the window: the largest difference.
int largestDifference(const std::vector<TestSupport::Pixel>& a, const std::vector<TestSupport::Pixel>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max({largest, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                            std::abs(a[i].b - b[i].b)});
    return largest;
}

// A shadowed floor with a box (one light), and a wall with a projector and two
// lights, a see-through pane in front of it in a child group: drawn with the
// full program, then with the variants prepared for them.
TEST_F(LitEffectsTest, VariantsDrawThePictureOfTheFullProgramWithoutTheCodeTheyLack) {
    ShadowScene shadowed(style, true);
    SlideScene slides(lit.get(), white.get());
    Light lamp(glm::vec3(0.0f), glm::vec3(0.6f, 0.5f, 0.4f), glm::vec3(0.5f), 1.0f, 0.1f, 0.0f);
    lamp.setPosition(1.0f, 1.0f, -1.0f);
    Group projected(nullptr);
    projected.setStyle(&slides.slideStyle);
    projected.addLight(&shadowed.sun);
    projected.addLight(&lamp);
    projected.setProjector(&slides.projector);
    projected.addModel(new Model(slides.wallMesh.get()));
    std::unique_ptr<Mesh> paneMesh(EffectsScene::box(glm::vec3(-2, 0, -1.5f), glm::vec3(0, 2, -1.4f)));
    Group* pane = new Group(&projected);
    pane->setStyle(&glass);
    pane->addModel(new Model(paneMesh.get()));

    draw({&shadowed.root, &projected});
    const std::vector<TestSupport::Pixel> full = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    const unsigned long builtBefore = Shader::programsBuilt();
    shadowed.root.prepareShaderVariants();
    projected.prepareShaderVariants();
    EXPECT_EQ(2u, Shader::programsBuilt() - builtBefore);
    EXPECT_EQ(2, lit->variantCount());
    draw({&shadowed.root, &projected});
    const std::vector<TestSupport::Pixel> variants = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    EXPECT_EQ(builtBefore + 2, Shader::programsBuilt()) << "drawing builds nothing";
    EXPECT_LE(largestDifference(full, variants), 2);
    // The scene shows what the variants must keep: the shadow and the slide.
    EXPECT_LT(around(main.view, glm::vec3(-0.9f, 0.0f, 0.0f)) * 2, around(main.view, glm::vec3(-2.5f, 0.0f, 0.0f)));
    const glm::ivec2 slideCentre = toWindow(main.view, glm::vec3(0.5f, 0.5f, -3.0f));
    EXPECT_GT(TestSupport::GLContext::readPixel(slideCentre.x, slideCentre.y).r, 150);

    // Each group's program has the code of its own features only.
    const Shader* shadowProgram = lit->variantFor({1, true, false});
    const Shader* slideProgram = lit->variantFor({2, false, true});
    ASSERT_NE(shadowProgram, lit.get());
    ASSERT_NE(slideProgram, lit.get());
    EXPECT_GE(shadowProgram->uniformLocation("shadowMapSampler"), 0);
    EXPECT_LT(shadowProgram->uniformLocation("projectedTextureSampler"), 0);
    EXPECT_GE(slideProgram->uniformLocation("projectedTextureSampler"), 0);
    EXPECT_LT(slideProgram->uniformLocation("shadowMapSampler"), 0);
    EXPECT_LT(slideProgram->uniformLocation("lightCount"), 0) << "the light loop's bound is compiled in";
    EXPECT_GE(lit->uniformLocation("lightCount"), 0);
    EXPECT_EQ(lit.get(), lit->variantFor({0, true, true})) << "no lights in force: the full program";
    EXPECT_EQ(lit.get(), lit->variantFor({1, false, false})) << "not prepared: the full program";
    shadowed.root.render(main.view, nullptr, nullptr);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(shadowProgram->program(), static_cast<GLuint>(current));
}

// Every combination of features a variant exists for (one or two lights, a
// shadow or none, a projector or none), each in a top-level group of its own
// and all prepared on one shader: each gets a variant of its own, which draws
// the full program's picture.
TEST_F(LitEffectsTest, EveryCombinationOfFeaturesHasAVariantOfItsOwnThatDrawsAsTheFullProgram) {
    SlideScene slides(lit.get(), white.get());
    Light lamp(glm::vec3(0.0f), glm::vec3(0.6f, 0.5f, 0.4f), glm::vec3(0.5f), 1.0f, 0.1f, 0.0f);
    lamp.setPosition(1.0f, 1.0f, -1.0f);
    std::vector<LitFeatures> combinations;
    for (int lights = 1; lights <= LitFeatures::MAX_LIGHTS; ++lights)
        for (bool shadow : {false, true})
            for (bool projector : {false, true}) combinations.push_back({lights, shadow, projector});
    // A shadowed floor with a box, a wall the slide falls on.
    std::vector<std::unique_ptr<ShadowScene>> scenes;
    std::vector<std::vector<TestSupport::Pixel>> full;
    for (const LitFeatures& features : combinations) {
        scenes.emplace_back(new ShadowScene(style, true));
        Group& root = scenes.back()->root;
        root.setStyle(&slides.slideStyle);
        root.addModel(new Model(slides.wallMesh.get()));
        if (features.lights == 2) root.addLight(&lamp);
        if (!features.shadow) root.setShadow(nullptr);
        if (features.projector) root.setProjector(&slides.projector);
        draw(root);
        full.push_back(TestSupport::GLContext::readPixels(0, 0, 800, 600));
    }
    // The scene shows what each feature adds to the plainest combination.
    for (size_t k : {1, 2, 4}) EXPECT_GT(largestDifference(full[0], full[k]), 30) << "combination " << k;

    for (const std::unique_ptr<ShadowScene>& scene : scenes) scene->root.prepareShaderVariants();
    EXPECT_EQ(static_cast<int>(combinations.size()), lit->variantCount());
    std::set<const Shader*> programs;
    for (size_t k = 0; k < combinations.size(); ++k) {
        const LitFeatures& features = combinations[k];
        SCOPED_TRACE(features.defines());
        programs.insert(lit->variantFor(features));
        draw(scenes[k]->root);
        EXPECT_LE(largestDifference(full[k], TestSupport::GLContext::readPixels(0, 0, 800, 600)), 2);
    }
    EXPECT_EQ(combinations.size(), programs.size());
    EXPECT_EQ(0u, programs.count(lit.get()));
}

// A projector belongs to its group's subtree: a later sibling inside its
// frustum, drawn with the same program, is not lit by the slide.
TEST_F(LitEffectsTest, AProjectorDoesNotReachTheGroupsAfterItsOwn) {
    SlideScene slides(lit.get(), white.get());
    Light sun(glm::vec3(0.2f), glm::vec3(0.6f), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    Group root(nullptr);
    root.setStyle(&style);
    root.addLight(&sun);
    Group* withSlide = new Group(&root);
    withSlide->setStyle(&slides.slideStyle);
    withSlide->setProjector(&slides.projector);
    std::unique_ptr<Mesh> left(EffectsScene::box(glm::vec3(-1, -1, -3), glm::vec3(0, 1, -2.9f)));
    std::unique_ptr<Mesh> right(EffectsScene::box(glm::vec3(0, -1, -3), glm::vec3(1, 1, -2.9f)));
    withSlide->addModel(new Model(left.get()));
    Group* after = new Group(&root);
    after->addModel(new Model(right.get()));
    draw(root);
    auto at = [&](glm::vec3 world) {
        const glm::ivec2 window = toWindow(main.view, world);
        return TestSupport::GLContext::readPixel(window.x, window.y);
    };
    const TestSupport::Pixel slid = at(glm::vec3(-0.5f, 0.0f, -2.9f));
    const TestSupport::Pixel plain = at(glm::vec3(0.5f, 0.0f, -2.9f));
    EXPECT_GT(slid.r, plain.r + 60) << int(slid.r) << " vs " << int(plain.r);
    EXPECT_LT(std::abs(plain.r - plain.g), 8) << "no red on the later group: " << int(plain.r) << " " << int(plain.g);
}

// A see-through model is lit by its own group's lights, also when a group with
// other lights draws later with the same program.
TEST_F(LitEffectsTest, ATransparentModelIsLitByItsOwnGroupsLights) {
    Light bright(glm::vec3(0.3f), glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    Light dark(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    std::unique_ptr<Mesh> paneMesh(EffectsScene::wall(1.0f, 0.0f));
    std::unique_ptr<Mesh> farMesh(EffectsScene::box(glm::vec3(20, 0, 0), glm::vec3(21, 1, 1)));
    Group glassGroup(nullptr);
    glassGroup.setStyle(&glass);
    glassGroup.addLight(&bright);
    glassGroup.addModel(new Model(paneMesh.get()));
    Group later(nullptr);
    later.setStyle(&style);
    later.addLight(&dark);
    later.addModel(new Model(farMesh.get()));
    draw({&glassGroup, &later});
    EXPECT_GT(around(main.view, glm::vec3(0.0f, 0.0f, 0.0f)), 6 * 6 * 3 * 60);
}

// A group without lights of its own is lit by its nearest ancestor's lights,
// whatever a sibling drawn before it uploaded: a parent with a bright light, a
// first child with a dark light of its own, a second child without lights.
// With the full program and with the variants alike.
TEST_F(LitEffectsTest, AGroupWithoutLightsIsLitByItsParentNotByTheSiblingBeforeIt) {
    Light bright(glm::vec3(0.3f), glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    Light dark(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0, 0, 1));
    std::unique_ptr<Mesh> wallMesh(EffectsScene::wall(1.0f, 0.0f));
    Group root(nullptr);
    root.setStyle(&style);
    root.addLight(&bright);
    Group* darkChild = new Group(&root);
    darkChild->addLight(&dark);
    Group* plain = new Group(&root);
    plain->addModel(new Model(wallMesh.get()));
    draw(root);
    const long full = around(main.view, glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_GT(full, 6 * 6 * 3 * 60) << "the full program";
    root.prepareShaderVariants();
    draw(root);
    EXPECT_GT(around(main.view, glm::vec3(0.0f, 0.0f, 0.0f)), 6 * 6 * 3 * 60) << "the variants";
}

}  // namespace
