// Groups, models and the view drawing real pixels with the lit style shader:
// placement, style inheritance, transparency order, culling and the phase tint.
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "render/Group.h"
#include "render/Light.h"
#include "support/GLContext.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>

using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

// A square of half-size 0.5 facing +z, with texture coordinates and normals.
std::unique_ptr<Mesh> makeSquare() {
    // Two counter-clockwise triangles share the diagonal from (-h, -h) to (h, h). The corners are
    // written out six times because there is no index list.
    auto mesh = std::make_unique<Mesh>();
    const float h = 0.5f;
    mesh->positions = {{-h, -h, 0}, {h, h, 0}, {-h, h, 0}, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}};
    mesh->texCoords = {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // One normal per vertex, six like the positions and texture coordinates. All three arrays have
    // to be filled before the upload below.
    mesh->normals.assign(6, glm::vec3(0, 0, 1));
    mesh->upload();
    return mesh;
}

// One texel gives the whole square a single colour. Its alpha is 255, so see-through squares get
// their transparency from the material's dissolved value alone.
std::unique_ptr<Texture> makeColour(unsigned char r, unsigned char g, unsigned char b) {
    const unsigned char pixel[4] = {r, g, b, 255};
    return std::make_unique<Texture>(1, 1, pixel, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
}

// Camera at (0, 0, 5) looking at the origin, 60 degrees, 800 x 600, a white
// directional light from the camera without specular, plain materials.
class GlSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so the tests can
        // use the fixture's pointers without checking them.
        if (!GLContext::ensure()) GTEST_SKIP() << "no GL context: " << GLContext::error();
        // Model files cached by earlier tests would be read without their log records.
        beginModelLoads();
        endModelLoads();
        // Cleared before the lit shader is built, so anything its build logs is still there for
        // the first test's assertion on an empty log.
        Log::clearEntries();
        camera = std::make_unique<Camera>(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        // At z = 0 the half height in view is 5 * tan(30°), about 2.89 units, and the half width
        // 4/3 of that, about 3.85. Test positions are chosen against these limits.
        view = std::make_unique<View>(camera.get(), glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f),
                                      800.0f, 600.0f);
        lit = std::make_unique<Shader>("lit");
        square = makeSquare();
        // The vector equals the squares' normal, so the diffuse factor is 1 and a lit channel
        // depends only on the material and the texture.
        light = std::make_unique<Light>(glm::vec3(0), glm::vec3(1), glm::vec3(0), glm::vec3(0, 0, 1));
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        // The tests draw in one context, so program and blending are reset here. The depth test,
        // which one test disables, is enabled again by SetUp.
        glUseProgram(0);
        glDisable(GL_BLEND);
        Log::clearEntries();
    }

    // A style with shader, material (optionally dissolved) and the texture as "diffuseSampler".
    std::unique_ptr<Style> makeStyle(Shader* shader, Texture* texture, float dissolved = 1.0f) {
        // The style gets raw pointers to shader and texture. Tests therefore declare those before
        // the style, so that they are destroyed after it.
        auto style = std::make_unique<Style>();
        style->setShader(shader);
        style->setMaterial("white-plastic");  // diffuse 0.55, no ambient
        // This changes the style's own copy, not the named table, and works only after
        // setMaterial. Without a highlight a lit channel stays at 0.55 of full.
        style->material->specular = glm::vec3(0.0f);
        // Below 1 the model is held back from the opaque pass and queued in the view, as the
        // transparency test shows.
        style->material->dissolved = dissolved;
        style->addTexture("diffuseSampler", texture);
        return style;
    }
    // Models made here share the fixture's one mesh. The returned pointer is for adjusting scale
    // or phase before the frame; callers do not delete it.
    Model* addSquare(Group& group, glm::vec3 at) {
        Model* model = new Model(square.get());
        model->setPosition(at.x, at.y, at.z);
        group.addModel(model);
        return model;
    }
    // Brings the view and its culling planes up to date before the group tree is updated and
    // drawn. It does not clear the buffers, so a test that reads pixels from a second frame has to
    // call glClear first.
    void frame(Group& root) {
        view->update(0.016f);
        view->computeFrustumPlanes();
        root.update(*view);
        root.render(*view, nullptr, nullptr);
    }
    // The window pixel a world point projects to.
    Pixel pixelAt(glm::vec3 world) {
        // glm::project and the read-back both count from the lower left. One unit at z = 0 is
        // about 103.9 pixels, so (1.5, 0, 0) lands at x = 400 + 155.9, cut to 555. The view matrix
        // must be current, so update the view first.
        glm::vec3 window = glm::project(world, view->viewMatrix, view->projection, glm::vec4(0, 0, 800, 600));
        return GLContext::readPixel(static_cast<int>(window.x), static_cast<int>(window.y));
    }

    // The view holds a raw pointer to the camera. Members are destroyed in reverse order, so the
    // view goes first.
    std::unique_ptr<Camera> camera;
    std::unique_ptr<View> view;
    std::unique_ptr<Shader> lit;
    std::unique_ptr<Mesh> square;
    std::unique_ptr<Light> light;
};

// 0.55 diffuse times a full light: about 140 in the lit channel.
void expectLitColour(const Pixel& p, bool r, bool g, bool b, const char* what) {
    // 0.55 * 255 is about 140, and the band from 120 to 160 leaves room for rounding. A dark
    // channel may reach 20. The checks are not fatal, so a wrong colour reports all of its bad
    // channels.
    auto check = [&](int value, bool on, const char* channel) {
        if (on)
            EXPECT_TRUE(value >= 120 && value <= 160) << what << " " << channel << " = " << value;
        else
            EXPECT_LE(value, 20) << what << " " << channel;
    };
    check(p.r, r, "r");
    check(p.g, g, "g");
    check(p.b, b, "b");
}

TEST_F(GlSceneTest, LitTexturedModelAppearsWhereTheCameraSeesIt) {
    ASSERT_TRUE(Log::entries().empty()) << CoreTest::dumpLog();  // the lit shader builds cleanly
    auto red = makeColour(255, 0, 0);
    auto style = makeStyle(lit.get(), red.get());
    Group root(nullptr);
    root.setStyle(style.get());
    root.addLight(light.get());
    // Covers x from 1 to 2 and y from 0 to 1.
    addSquare(root, {1.5f, 0.5f, 0});
    frame(root);
    expectLitColour(pixelAt({1.5f, 0.5f, 0}), true, false, false, "model");
    expectLitColour(pixelAt({0, 0, 0}), false, false, false, "beside it");
    // A quarter unit under the lower edge at y = 0. If the y position were ignored, the square
    // would reach down to -0.5 and cover this point.
    expectLitColour(pixelAt({1.5f, -0.25f, 0}), false, false, false, "below it");
}

// The four squares do not overlap, so each sampled pixel shows one group's style and light. A
// Group made with a parent is drawn with it without a further call.
TEST_F(GlSceneTest, ChildrenInheritTheStyleAndNeverLeakTheirOwn) {
    auto red = makeColour(255, 0, 0);
    auto blue = makeColour(0, 0, 255);
    auto white = makeColour(255, 255, 255);
    Shader otherLit("lit");  // a second program, so a child switches
    auto redStyle = makeStyle(lit.get(), red.get());
    auto blueStyle = makeStyle(&otherLit, blue.get());
    auto whiteNoShader = makeStyle(nullptr, white.get());
    Light greenLight(glm::vec3(0), glm::vec3(0, 1, 0), glm::vec3(0), glm::vec3(0, 0, 1));

    // The middle group inherits program and lights; its children change both
    // before its own model is drawn.
    Group root(nullptr);
    root.setStyle(redStyle.get());
    root.addLight(light.get());
    Group* middle = new Group(&root);
    Group* plain = new Group(middle);         // no style: draws with the inherited one
    addSquare(*plain, {-1.5f, 0, 0});
    Group* styled = new Group(middle);        // own style and program, no lights of its own
    styled->setStyle(blueStyle.get());
    addSquare(*styled, {1.5f, 0, 0});
    Group* greenLit = new Group(middle);      // same program, own texture and lights
    greenLit->setStyle(whiteNoShader.get());
    greenLit->addLight(&greenLight);
    addSquare(*greenLit, {0, 1.2f, 0});
    addSquare(*middle, {0, 0, 0});            // drawn after all its children
    frame(root);

    expectLitColour(pixelAt({-1.5f, 0, 0}), true, false, false, "unstyled child");
    // The second program must be given the inherited light as well. With no ambient part in the
    // material, the square would otherwise stay black.
    expectLitColour(pixelAt({1.5f, 0, 0}), false, false, true, "styled child, lit by the inherited light");
    // White under the root's white light would show all three channels. Green alone proves that a
    // group's own lights replace the inherited ones instead of adding to them.
    expectLitColour(pixelAt({0, 1.2f, 0}), false, true, false, "white under its own green light");
    // A leaked blue style would show blue here, and a leaked green light would leave the red
    // texture black.
    expectLitColour(pixelAt({0, 0, 0}), true, false, false, "middle's own model after its children");
}

TEST_F(GlSceneTest, TransparentModelsAreDrawnBackToFront) {
    auto red = makeColour(255, 0, 0);
    auto blue = makeColour(0, 0, 255);
    auto nearStyle = makeStyle(lit.get(), red.get(), 0.5f);
    auto farStyle = makeStyle(lit.get(), blue.get(), 0.5f);
    Group root(nullptr);
    root.addLight(light.get());
    Group* nearGroup = new Group(&root);  // queued first
    nearGroup->setStyle(nearStyle.get());
    addSquare(*nearGroup, {0, 0, 0});
    Group* farGroup = new Group(&root);
    farGroup->setStyle(farStyle.get());
    // Seen from the camera, the ray through (0.1, 0, 0) meets z = -1 at x = 0.12. This square
    // spans -0.25 to 0.75 there, so both squares cover the sampled pixel.
    addSquare(*farGroup, {0.25f, 0, -1});
    frame(root);
    expectLitColour(pixelAt({0, 0, 0}), false, false, false, "nothing in the opaque pass");
    ASSERT_EQ(view->transparentQueue.size(), 2u);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    view->drawTransparent();
    // With 0.5 as alpha, blue first leaves about 70 over black. Red then adds 70 and halves the
    // blue to 35. In the wrong order the depth test would reject the far square.
    Pixel both = pixelAt({0.1f, 0, 0});
    // Far blue first, near red blended over it: both show, red stronger.
    EXPECT_GT(both.b, 20) << "far model hidden: drawn after the near one";
    EXPECT_GT(both.r, both.b);

    // With the dissolve switch off the same pass draws them opaque.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frame(root);
    // Switched off only after the frame, so the models have still been queued and the switch is
    // tested in drawTransparent alone.
    view->dissolve = false;
    view->drawTransparent();
    // Blending is still enabled, so a square drawn at half alpha would reach only about 70 and
    // miss the lower limit of 120.
    expectLitColour(pixelAt({0.1f, 0, 0}), true, false, false, "opaque near model");
}

TEST_F(GlSceneTest, FrustumCullingDropsOffScreenModelsUntilSwitchedOff) {
    auto red = makeColour(255, 0, 0);
    auto style = makeStyle(lit.get(), red.get());
    Group root(nullptr);
    root.setStyle(style.get());
    addSquare(root, {20, 0, 0});
    GLuint query = 0;
    glGenQueries(1, &query);
    auto primitives = [&]() {
        // This query counts primitives before clipping, so an off-screen square still counts when
        // it is submitted. That makes culling visible where no pixel could show it.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        frame(root);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        // Asking for GL_QUERY_RESULT waits until the GPU has finished counting.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        return count;
    };
    EXPECT_EQ(primitives(), 0u);
    view->culling = false;
    // The square's two triangles. No light is needed, because no pixel is read.
    EXPECT_EQ(primitives(), 2u);
    glDeleteQueries(1, &query);
}

// The levels build their boxes from one unit cube scaled to size: a long floor
// whose centre lies behind the camera still reaches into view and must be drawn.
TEST_F(GlSceneTest, CullingMeasuresAScaledModelAtItsScaledSize) {
    auto red = makeColour(255, 0, 0);
    auto style = makeStyle(lit.get(), red.get());
    Group root(nullptr);
    root.setStyle(style.get());
    root.addLight(light.get());
    // Unscaled, the square would span 19.5 to 20.5, far beyond the 3.85 in view, and be culled.
    Model* wide = addSquare(root, {20, 0, 0});
    wide->setScale(44, 1, 1);  // spans x = -2 .. 42, across the middle of the view
    frame(root);
    expectLitColour(pixelAt({0, 0, 0}), true, false, false, "scaled model");
}

TEST_F(GlSceneTest, PhaseTintReachesThePixels) {
    auto white = makeColour(255, 255, 255);
    auto style = makeStyle(lit.get(), white.get());
    Group root(nullptr);
    root.setStyle(style.get());
    root.addLight(light.get());
    addSquare(root, {-1, 0, 0});
    Model* tinted = addSquare(root, {1, 0, 0});
    // Both squares share one style, so a difference between them can come only from the model's
    // phase. Red and blue keep their factor of 1 while green is taken out.
    tinted->phase = glm::vec3(1, 0, 1);
    frame(root);
    Pixel full = pixelAt({-1, 0, 0});
    Pixel phased = pixelAt({1, 0, 0});
    expectLitColour(full, true, true, true, "untinted");
    EXPECT_NEAR(phased.r, full.r, 2);
    EXPECT_NEAR(phased.b, full.b, 2);
    EXPECT_LT(phased.g, full.g / 2);
}

TEST_F(GlSceneTest, PointAndSpotLightsFallOffAndCutOff) {
    auto white = makeColour(255, 255, 255);
    auto style = makeStyle(lit.get(), white.get());
    struct Case {
        const char* what;
        Light light;
        glm::vec3 inside, outside;
    };
    Case cases[] = {
        // Quadratic falloff from 1 unit in front of the wall.
        {"point", Light(glm::vec3(0), glm::vec3(1), glm::vec3(0), 0.0f, 0.0f, 1.0f), {0, 0, 0}, {2, 0, 0}},
        // A 10 degree cone from 3 units away lights a disc of radius 0.53.
        {"spot", Light(glm::vec3(0), glm::vec3(1), glm::vec3(0), glm::vec3(0, 0, -1), 0.0f,
                       std::cos(glm::radians(10.0f)), 1.0f, 0.0f, 0.0f), {0.3f, 0, 0}, {0.8f, 0, 0}},
    };
    cases[0].light.setPosition(0, 0, 1);
    cases[1].light.setPosition(0, 0, 3);
    for (Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Group root(nullptr);
        root.setStyle(style.get());
        root.addLight(&c.light);
        // Stretched to span -3 to 3, the wall lies under both sample points of each case.
        addSquare(root, {0, 0, 0})->setScale(6, 6, 1);
        frame(root);
        // This local lit is a pixel and hides the fixture's shader of the same name.
        Pixel lit = pixelAt(c.inside), dim = pixelAt(c.outside);
        EXPECT_GE(lit.r, 120) << c.what;
        // The spot case, picked by its first letter, must be almost black outside its cone. The
        // point light only grows weaker, so it gets the wider limit.
        EXPECT_LE(dim.r, c.what[0] == 's' ? 5 : 40) << c.what;
    }
}

TEST_F(GlSceneTest, DebugModelDrawsItsAxesWithItsOwnShader) {
    Model* first = loadModel("debugXYZ.obj");
    Model* second = loadModel("debugXYZ.obj");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->mesh, second->mesh);
    // Two loads but one record, since the second is served from the cache. This relies on SetUp
    // having emptied the cache.
    EXPECT_EQ(CoreTest::countEntries(LOG_INFO, "Loading Model", "debugXYZ.obj"), 1);
    Shader textured("textured");
    Texture texture(true, GL_NEAREST, GL_NEAREST, "debugXYZ.png", 16.0f);
    second->setShader(&textured);
    second->addTexture(&texture, "textureSampler");
    view->update(0.016f);
    second->drawSelf(*view);
    // The one entry is the load record counted above, so building the shader and reading the
    // texture logged nothing.
    EXPECT_TRUE(Log::entries().size() == 1) << CoreTest::dumpLog();
    // The camera looks along the z axis, so (0, 0, 1) projects to the centre of the window and the
    // blue arm is seen end-on.
    Pixel x = pixelAt({0.7f, 0, 0}), y = pixelAt({0, 0.7f, 0}), z = pixelAt({0, 0, 1});
    EXPECT_TRUE(x.r > 200 && x.g < 80 && x.b < 80) << int(x.r) << "," << int(x.g) << "," << int(x.b);
    EXPECT_TRUE(y.g > 180 && y.r < 80 && y.b < 100) << int(y.r) << "," << int(y.g) << "," << int(y.b);
    EXPECT_TRUE(z.b > 200 && z.r < 80 && z.g < 100) << int(z.r) << "," << int(z.g) << "," << int(z.b);
    delete first;
    delete second;
}

TEST_F(GlSceneTest, ImageQuadDrawsThroughTheGuiShaderInPixels) {
    Shader gui("Gui");
    auto green = makeColour(0, 255, 0);
    // The image is fitted to the window with its proportions kept: min(800 / 200, 600 / 100) = 4
    // makes it 800 x 400, leaving bars of 100 pixels below and above.
    std::unique_ptr<Model> quad(Model::imageQuad(200, 100, 800, 600));
    quad->setShader(&gui);
    quad->addTexture(green.get(), "textureSampler");
    // glUniform calls act on the current program, so it is bound before the matrix is set.
    glUseProgram(gui.program());
    gui.setUniform("ortho", view->screenMatrix);
    glDisable(GL_DEPTH_TEST);
    quad->drawPlain();
    // Exactly 255, as no lighting scales the texture colour here.
    EXPECT_EQ(GLContext::readPixel(400, 300).g, 255);
    EXPECT_EQ(GLContext::readPixel(5, 105).g, 255);
    EXPECT_EQ(GLContext::readPixel(400, 95).g, 0);
    EXPECT_EQ(GLContext::readPixel(400, 505).g, 0);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);  // drawPlain leaves no program current
}

TEST_F(GlSceneTest, ObjFilesShareCachedMeshesAndMaterials) {
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    std::unique_ptr<Model> a(loadModel("triangle.obj")), b(loadModel("triangle.obj"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->mesh, b->mesh);
    ASSERT_NE(a->material, nullptr);
    EXPECT_EQ(a->material, b->material);
    EXPECT_EQ(b->binding.material, b->material);
    EXPECT_EQ(a->material->specularExponent, 64.0f);
    // Neither the box's half diagonal, about 0.71, nor its far corner at 1.41. A radius of 1 fits
    // the farthest vertex measured from the model's origin.
    EXPECT_EQ(a->mesh->radius, 1.0f);
    EXPECT_EQ(a->mesh->lowest, glm::vec3(0.0f));
    EXPECT_EQ(a->mesh->highest, glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(CoreTest::countEntries(LOG_INFO, "Loading Model", "triangle.obj"), 1);

    std::unique_ptr<Model> lost(loadModel("lostMaterial.obj"));
    ASSERT_NE(lost, nullptr);
    // A missing material file does not fail the model. It loads without a material and the error
    // is only logged.
    EXPECT_EQ(lost->material, nullptr);
    EXPECT_EQ(CoreTest::countEntries(LOG_ERROR, "Material-File not found", "models/nowhere.mtl"), 1);

    // Short buffers are padded, so the GL never reads past them, and reported.
    std::unique_ptr<Model> shortUV(loadModel("shortUV.obj"));
    ASSERT_NE(shortUV, nullptr);
    EXPECT_EQ(shortUV->mesh->texCoords.size(), 3u);
    EXPECT_EQ(CoreTest::countEntries(LOG_WARNING, "Model Loading Warning",
                                     "models/shortUV.obj: UV Buffer shorter than Vertex Buffer, padded"), 1);

    std::unique_ptr<Model> points(loadModel("pointsOnly.obj"));
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->mesh->uploaded);
    EXPECT_EQ(points->mesh->radius, 0.0f);
    EXPECT_EQ(CoreTest::countEntries(LOG_WARNING, "Model Loading Warning",
                                     "models/pointsOnly.obj: no faces, nothing to draw"), 1);
    points->mesh->draw();  // zero vertices
    // glGetError also returns an error left by an earlier call, so this covers the uploads above
    // as well as the empty draw.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
