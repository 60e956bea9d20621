// Camera: the view matrix, its cache and the scaling veto.
#include <gtest/gtest.h>

#include "scene/Camera.h"
#include "SceneMath.h"

using SceneMath::apply;
using SceneMath::near;

TEST(Camera, DefaultViewIsIdentity) {
    Camera camera;
    EXPECT_TRUE(near(camera.getViewMatrix(), glm::mat4(1.0f)));
}

TEST(Camera, LookingAtTheOriginPutsItStraightAhead) {
    Camera camera(glm::vec3(5, 10, 15), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    glm::mat4 view = camera.getViewMatrix();
    // The distance is sqrt(25 + 100 + 225) = 18.708287, and it is negative because the camera
    // looks down its own -z.
    EXPECT_TRUE(near(apply(view, glm::vec3(0)), glm::vec3(0, 0, -18.708287f)));
    EXPECT_TRUE(near(apply(view, glm::vec3(5, 10, 15)), glm::vec3(0)));
    EXPECT_TRUE(near(view, glm::inverse(camera.getWorldMatrix())));
}

TEST(Camera, FollowsItsParent) {
    Transform parent;
    Camera camera;
    parent.addChild(&camera, false);
    // This call also fills the cached view, so the checks after it fail if a change to the parent
    // doesn't invalidate the camera's cache.
    EXPECT_TRUE(near(apply(camera.getViewMatrix(), glm::vec3(0)), glm::vec3(0)));
    parent.setPosition(0, 0, 5);
    EXPECT_TRUE(near(apply(camera.getViewMatrix(), glm::vec3(0)), glm::vec3(0, 0, -5)));
    // A quarter turn about +y takes the viewing direction from -z to -x. The parent stays at (0,
    // 0, 5), and the camera with it.
    parent.rotate(90, glm::vec3(0, 1, 0), Transform::SPACE_LOCAL);
    // Now looking along world -x from (0, 0, 5).
    EXPECT_TRUE(near(apply(camera.getViewMatrix(), glm::vec3(-3, 0, 5)), glm::vec3(0, 0, -3)));
}

TEST(Camera, CannotBeScaled) {
    Transform parent;
    Camera camera(glm::vec3(1, 2, 3), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    parent.addChild(&camera, false);
    // Taken before the scaling calls, so the last check shows that they leave the view alone as
    // well as the scale fields.
    glm::mat4 before = camera.getViewMatrix();
    camera.setScale(2, 2, 2);
    for (int space = 0; space < 3; ++space)
        camera.scale(3, 3, 3, space);
    camera.resetScale();
    EXPECT_TRUE(near(camera.objectScale, glm::vec3(1)));
    EXPECT_TRUE(near(camera.parentScale, glm::vec3(1)));
    EXPECT_TRUE(near(camera.worldScale, glm::vec3(1)));
    EXPECT_TRUE(near(camera.getViewMatrix(), before));
}

TEST(Camera, AssignmentRebuildsTheViewForItsOwnParent) {
    Camera source(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    source.getViewMatrix();
    Transform parent;
    parent.setPosition(0, 0, 10);
    Camera target;
    parent.addChild(&target, false);
    // Both cameras now hold a cached view. Keeping the target's old one would put the origin at
    // -10, and copying the source's would put it at -5.
    target.getViewMatrix();

    target = source;
    // The target takes the source's local z of 5 but keeps its own parent at z 10, so it stands at
    // 15.
    EXPECT_TRUE(near(apply(target.getViewMatrix(), glm::vec3(0)), glm::vec3(0, 0, -15)));
    // The copy has no parent, so the source's position is used alone.
    Camera copy(source);
    EXPECT_TRUE(near(apply(copy.getViewMatrix(), glm::vec3(0)), glm::vec3(0, 0, -5)));
}
