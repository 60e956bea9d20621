// View matrices and frustum planes, the model frustum test, image-quad
// rectangles, and the Group tree: all without GL.
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "render/Group.h"
#include "render/Light.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Checks the render code's matrix and tree arithmetic on the CPU, against values worked out by
// hand. The view tests follow one order: build a View on a Camera, call update, then
// computeFrustumPlanes, and only then ask a Model whether it is in the frustum, since each step
// needs what the one before left in the View. The group tests build small trees and read back
// ownership, world placement and light blocks. expectNear's tolerance of 1e-5 grows with expected
// values above 1, so 100 may be off by 0.001.
void expectNear(const glm::vec4& actual, const glm::vec4& expected, const char* what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f * std::max(1.0f, std::abs(expected[i]))) << what << " component " << i;
}

TEST(ViewTest, FrustumPlanesOfAPerspectiveCamera) {
    Camera camera;  // at the origin, looking along -z
    View view(&camera, glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f), 1.0f);
    view.update(0.0f);
    view.computeFrustumPlanes();
    const float s = std::sqrt(0.5f);
    // A plane is (normal, d) with a unit normal pointing into the frustum: a point is inside when
    // dot(normal, p) + d >= 0. A 90 degree view has sides at 45 degrees, hence sqrt(0.5). Against
    // the near plane, z = -5 gives 5 - 1 = 4, inside.
    expectNear(view.frustumPlanes[0], {s, 0, -s, 0}, "left");
    expectNear(view.frustumPlanes[1], {-s, 0, -s, 0}, "right");
    expectNear(view.frustumPlanes[2], {0, s, -s, 0}, "bottom");
    expectNear(view.frustumPlanes[3], {0, -s, -s, 0}, "top");
    expectNear(view.frustumPlanes[4], {0, 0, -1, -1}, "near");
    expectNear(view.frustumPlanes[5], {0, 0, 1, 100}, "far");

    // The planes follow the camera; with culling off they keep their last values.
    camera.setPosition(0, 0, 10);
    view.update(0.0f);
    view.computeFrustumPlanes();
    expectNear(view.frustumPlanes[4], {0, 0, -1, 9}, "moved near");
    view.culling = false;
    camera.setPosition(0, 0, 0);
    view.update(0.0f);
    view.computeFrustumPlanes();
    // Back at the origin the near plane would be (0, 0, -1, -1) again, so the old 9 shows that
    // computeFrustumPlanes changed nothing.
    expectNear(view.frustumPlanes[4], {0, 0, -1, 9}, "kept near");
}

TEST(ViewTest, ModelFrustumTestUsesTheBoundingSphere) {
    Camera camera;
    View view(&camera, glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f), 1.0f);
    view.update(0.0f);
    view.computeFrustumPlanes();
    Mesh mesh;  // never uploaded: only its radius matters here
    mesh.radius = 1.0f;
    Model model(&mesh);
    struct Case {
        glm::vec3 position;
        bool inside;
    };
    // The sphere is out once a plane gives its centre less than -radius, here -1. For the right
    // plane at z = -5, x = 5.5 gives (5 - 5.5) * 0.707 = -0.35 and stays, while x = 6.5 gives
    // -1.06 and is culled. The last case is only 0.5 past the far plane.
    const Case cases[] = {
        {{0, 0, -5}, true},
        {{10, 0, -5}, false},
        {{5.5f, 0, -5}, true},   // centre outside the right plane, sphere reaches in
        {{6.5f, 0, -5}, false},
        {{0, 0, -0.5f}, true},   // centre before the near plane, sphere reaches past it
        {{0, 0, 0.5f}, false},   // behind the camera
        {{0, 0, -100.5f}, true},
    };
    for (const Case& c : cases) {
        model.setPosition(c.position.x, c.position.y, c.position.z);
        EXPECT_EQ(model.inFrustum(view), c.inside) << c.position.x << " " << c.position.z;
    }
    // With culling off the planes do not decide: z = 50 is far behind the camera, yet the model
    // counts as visible.
    view.culling = false;
    model.setPosition(0, 0, 50);
    EXPECT_TRUE(model.inFrustum(view));
}

TEST(ViewTest, ModelFrustumTestGrowsTheSphereWithTheModelsScale) {
    // A unit cube stretched into a wall 13 long: its centre is far outside the
    // right plane, but its end reaches into view and must be drawn.
    Camera camera;
    View view(&camera, glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f), 1.0f);
    view.update(0.0f);
    view.computeFrustumPlanes();
    Mesh mesh;
    mesh.radius = 0.8660254f;  // the unit cube's corner
    Model wall(&mesh);
    // The scale applies before the translation, so the centre stays at (9, 0, -3), which is (3 -
    // 9) * 0.707 = -4.24 from the right plane. The mesh's radius of 0.87 would cull the wall;
    // stretched by 13 it is 11.3 and reaches in.
    wall.setLocalMatrix(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(9, 0, -3)), glm::vec3(13, 4, 0.5f)));
    EXPECT_TRUE(wall.inFrustum(view));
    // A shrunk model's sphere shrinks with it: just off screen, it is culled.
    Model pebble(&mesh);
    pebble.setLocalMatrix(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(3.5f, 0, -3)), glm::vec3(0.1f)));
    // The centre is (3 - 3.5) * 0.707 = -0.35 from the right plane: a radius of 0.87 would reach
    // in, 0.087 does not.
    EXPECT_FALSE(pebble.inFrustum(view));
}

TEST(ViewTest, MainViewScreenMatrixMapsPixelsToClipSpace) {
    Camera camera;
    View view(&camera, glm::mat4(1.0f), 800.0f, 600.0f);
    EXPECT_FLOAT_EQ(view.aspect, 800.0f / 600.0f);
    // The z of 7 comes out as 0, so the matrix flattens depth. Pixel y counts upwards: 0 maps to
    // -1, the bottom.
    expectNear(view.screenMatrix * glm::vec4(400, 300, 7, 1), {0, 0, 0, 1}, "centre");
    expectNear(view.screenMatrix * glm::vec4(0, 0, 0, 1), {-1, -1, 0, 1}, "corner");
    expectNear(view.screenMatrix * glm::vec4(800, 600, 0, 1), {1, 1, 0, 1}, "far corner");
    EXPECT_EQ(view.ambientGlobal, glm::vec3(0.125f, 0.1181375f, 0.1098f));
    EXPECT_TRUE(view.culling);
    EXPECT_TRUE(view.dissolve);
    EXPECT_FALSE(view.lightingOff);
}

TEST(ViewTest, ImageQuadFitsTheScreenKeepingTheAspectRatio) {
    // The result holds the low and the high corner, not a size. The scale is the smaller ratio:
    // min(800/200, 600/100) = 4 gives 800 x 400, leaving (600 - 400) / 2 = 100 below and above.
    // The tall image gets min(8, 3) = 3, so 300 x 600 with 250 on each side.
    EXPECT_EQ(Model::imageQuadRect(200, 100, 800, 600), glm::vec4(0, 100, 800, 500));
    EXPECT_EQ(Model::imageQuadRect(100, 200, 800, 600), glm::vec4(250, 0, 550, 600));
    EXPECT_EQ(Model::imageQuadRect(400, 300, 800, 600), glm::vec4(0, 0, 800, 600));
}

TEST(ViewTest, UpdateTracksTimeCameraAndLights) {
    Camera camera(glm::vec3(1, 2, 3), glm::vec3(1, 2, 0), glm::vec3(0, 1, 0));
    View view(&camera, glm::mat4(1.0f), 4.0f, 3.0f);
    Light light(glm::vec3(0.1f), glm::vec3(1), glm::vec3(1), 1.0f, 0.0f, 0.0f);
    light.setPosition(1, 2, 0);
    view.lights.push_back(&light);
    view.update(0.25f);
    view.update(0.5f);
    EXPECT_FLOAT_EQ(view.time, 0.75f);
    EXPECT_FLOAT_EQ(view.deltaTime, 0.5f);
    EXPECT_EQ(view.cameraPosition, glm::vec3(1, 2, 3));
    // After two updates a count of 1 and a sum of 0.1 show that the light totals are rebuilt each
    // time, not added to. The sum leaves out ambientGlobal.
    EXPECT_EQ(view.lightCount, 1);
    EXPECT_EQ(view.ambientSum, glm::vec3(0.1f));
    expectNear(view.lightBlock.viewLightPosition[0], {0, 0, -3, 1}, "eye-space light");
}

TEST(GroupTest, TreeOwnershipAndLightLimit) {
    Log::clearEntries();
    Group* root = new Group(nullptr);
    Group* child = new Group(root);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(child->parent, root);
    EXPECT_EQ(root->name, "<unknown>");
    EXPECT_TRUE(root->castShadow);
    EXPECT_EQ(root->ambientGlobal, glm::vec3(0.25f, 0.236275f, 0.2196f));

    // The lights live on the stack and outlast the tree, which must not delete them, unlike its
    // models.
    Light a(glm::vec3(0), glm::vec3(1), glm::vec3(1), glm::vec3(0, 0, 1));
    Light b(glm::vec3(0), glm::vec3(1), glm::vec3(1), glm::vec3(0, 1, 0));
    Light c(glm::vec3(0), glm::vec3(1), glm::vec3(1), glm::vec3(1, 0, 0));
    child->setName("lamps");
    EXPECT_TRUE(child->addLight(&a));
    EXPECT_TRUE(child->addLight(&b));
    EXPECT_FALSE(child->addLight(&c));
    EXPECT_EQ(child->lights.size(), 2u);
    EXPECT_EQ(CoreTest::countEntries(LOG_ERROR, "Cannot add Light to Group", "lamps: a group holds at most 2 lights"), 1);

    child->addModel(new Model());  // owned: deleted with the tree
    delete root;
    Log::clearEntries();
}

TEST(GroupTest, TransformsAndModelsKeepTheirWorldPlacement) {
    Group root(nullptr);
    Group* child = new Group(&root);
    EXPECT_EQ(child->nearestTransform(), nullptr);

    Model* loose = new Model();
    loose->setPosition(1, 2, 3);
    child->addModel(loose);  // no transform anywhere: local = its world
    EXPECT_EQ(glm::vec3(loose->getWorldMatrix()[3]), glm::vec3(1, 2, 3));

    Transform place;
    place.setPosition(10, 0, 0);
    root.setTransform(&place);
    EXPECT_EQ(child->nearestTransform(), root.transform);
    Transform inner;
    inner.setPosition(10, 5, 0);
    // The transform passed in is a world placement: under a parent at (10, 0, 0), (10, 5, 0) stays
    // where it is, so the local offset becomes (0, 5, 0).
    child->setTransform(&inner);
    EXPECT_EQ(child->transform->getParent(), root.transform);
    EXPECT_EQ(glm::vec3(child->transform->getWorldMatrix()[3]), glm::vec3(10, 5, 0));

    // A model placed but not yet updated keeps its placement under the group.
    Model* placed = new Model();
    placed->setPosition(12, 5, 1);
    // addModel turns the world position into one relative to the group's transform: (12, 5, 1) -
    // (10, 5, 0) = (2, 0, 1).
    child->addModel(placed);
    EXPECT_EQ(placed->getParent(), child->transform);
    EXPECT_EQ(placed->position, glm::vec3(2, 0, 1));
    EXPECT_EQ(glm::vec3(placed->getWorldMatrix()[3]), glm::vec3(12, 5, 1));

    // Moving the group's transform carries the model along.
    root.transform->translate(0, 1, 0, Transform::SPACE_PARENT);
    EXPECT_EQ(glm::vec3(placed->getWorldMatrix()[3]), glm::vec3(12, 6, 1));
    EXPECT_EQ(child->relativeMatrix(placed)[3], glm::vec4(2, 0, 1, 1));
}

TEST(GroupTest, UpdateFillsTheLightBlockWithTheViewMatrix) {
    Camera camera(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    View view(&camera, glm::mat4(1.0f), 1.0f);
    view.update(0.0f);
    Group group(nullptr);
    Group* child = new Group(&group);
    Light point(glm::vec3(0), glm::vec3(1), glm::vec3(1), 1.0f, 0.0f, 0.0f);
    point.setPosition(1, 2, 3);
    child->addLight(&point);
    // The view must be updated first, as its matrix takes the light into eye space: the camera at
    // z = 5 turns world z = 3 into -2. The call reaches the child, while the parent's own block
    // stays without lights.
    group.update(view);
    EXPECT_EQ(child->lightBlock.lightCount, 1);
    EXPECT_EQ(child->lightBlock.viewLightPosition[0], glm::vec4(1, 2, -2, 1));
    EXPECT_EQ(child->lightBlock.spotCosCutoff[0], -1.0f);
    EXPECT_EQ(group.lightBlock.lightCount, 0);
}

TEST(GroupTest, BiasMapsClipSpaceToTextureSpace) {
    // Each axis becomes v * 0.5 + 0.5, which is exact for these floats, so no tolerance is needed.
    EXPECT_EQ(Group::BIAS * glm::vec4(-1, -1, -1, 1), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(Group::BIAS * glm::vec4(1, 1, 1, 1), glm::vec4(1, 1, 1, 1));
}

}  // namespace
