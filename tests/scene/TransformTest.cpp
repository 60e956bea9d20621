// Transform: placement operations, spaces, the world formula, lazy matrices,
// tree links and copies.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "log/Log.h"
#include "scene/Camera.h"
#include "scene/Transform.h"
#include "SceneMath.h"

using SceneMath::apply;
using SceneMath::near;

namespace {

const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

struct Axes {
    glm::vec3 x, y, z;
};

::testing::AssertionResult hasAxes(const Transform& t, const Axes& expected) {
    // All three comparisons run before the loop starts; the first failed one is returned, and its
    // message gives the vectors but not which axis they belong to.
    for (auto check : {near(t.xAxis, expected.x), near(t.yAxis, expected.y), near(t.zAxis, expected.z)})
        if (!check)
            return check;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Transform, StartsAsDirtyIdentityRoot) {
    Transform t;
    EXPECT_TRUE(t.isDirty());
    EXPECT_EQ(t.getParent(), nullptr);
    EXPECT_TRUE(near(t.getWorldMatrix(), glm::mat4(1.0f)));
    // Reading the world matrix is what clears the flag; several tests below call getWorldMatrix
    // just for that effect.
    EXPECT_FALSE(t.isDirty());
}

// Angles are in degrees, and the product is Ry * Rx * Rz, so a point is turned about z first. For
// {90, 90, 0} the y-axis goes to z under Rx, then to x under Ry, which gives (1, 0, 0).
TEST(Transform, EulerOrderIsYThenXThenZ) {
    struct Case {
        glm::vec3 angles;
        Axes expected;
    } cases[] = {
        {{0, 90, 0}, {{0, 0, -1}, Y, {1, 0, 0}}},
        {{90, 0, 0}, {X, {0, 0, 1}, {0, -1, 0}}},
        {{0, 0, 90}, {{0, 1, 0}, {-1, 0, 0}, Z}},
        // Ry(90) * Rx(90): a different order gives different axes.
        {{90, 90, 0}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
        // Ry(90) * Rz(90).
        {{0, 90, 90}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        Transform t;
        t.setRotation(c.angles.x, c.angles.y, c.angles.z);
        EXPECT_TRUE(hasAxes(t, c.expected)) << "E" << c.angles.x << "," << c.angles.y << "," << c.angles.z;
    }
}

TEST(Transform, SetRotationAboutAxisAndSetAxesNormalise) {
    Transform t;
    t.setRotation(90, glm::vec3(0, 5, 0));
    EXPECT_TRUE(hasAxes(t, {{0, 0, -1}, Y, {1, 0, 0}}));
    // Each axis has a different length, so every one must be normalised by itself.
    t.setAxes(glm::vec3(2, 0, 0), glm::vec3(0, 0, 3), glm::vec3(0, -4, 0));
    EXPECT_TRUE(hasAxes(t, {X, Z, {0, -1, 0}}));
    t.resetRotation();
    EXPECT_TRUE(hasAxes(t, {X, Y, Z}));
}

TEST(Transform, LookAtPlacesAndAimsAlongMinusZ) {
    Transform t;
    t.lookAt(glm::vec3(5, 10, 15), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    EXPECT_TRUE(near(t.position, glm::vec3(5, 10, 15)));
    // The z-axis points from the target back to the eye, which makes the view direction minus z.
    // The x-axis is up cross z: (0, 1, 0) x (5, 10, 15) = (15, 0, -5), then normalised.
    EXPECT_TRUE(near(t.zAxis, glm::vec3(5, 10, 15) / glm::length(glm::vec3(5, 10, 15))));
    EXPECT_TRUE(near(t.xAxis, glm::vec3(15, 0, -5) / glm::length(glm::vec3(15, 0, -5))));
    EXPECT_TRUE(near(t.yAxis, glm::cross(t.zAxis, t.xAxis)));
    EXPECT_TRUE(t.isDirty());
}

TEST(Transform, LookAtMayTakeItsOwnAxesAsArguments) {
    Transform t;
    t.setRotation(30, 0, 0);
    // A copy, because lookAt overwrites yAxis. The call below passes the member itself, so lookAt
    // has to finish with its arguments before it writes the axes, or the expected x-axis would not
    // come out.
    glm::vec3 up = t.yAxis;
    t.lookAt(t.position, t.position - glm::vec3(0, 0, 1), t.yAxis);
    EXPECT_TRUE(near(t.zAxis, Z));
    EXPECT_TRUE(near(t.xAxis, glm::normalize(glm::cross(up, Z))));
}

TEST(Transform, TranslateMovesInTheChosenSpace) {
    struct Case {
        int space;
        glm::vec3 expected;
    } cases[] = {
        {Transform::SPACE_LOCAL, {0, 0, -1}}, // the own x-axis after 90 degrees about y
        {Transform::SPACE_PARENT, {1, 0, 0}},
        {Transform::SPACE_WORLD, {1, 0, 0}}, // a root: as parent space
        {3, {0, 0, 0}},
        {-1, {0, 0, 0}},
    };
    // Space values outside the three constants are ignored: 3 and -1 leave the position at the
    // origin.
    for (const Case& c : cases) {
        Transform t;
        t.setRotation(90, Y);
        t.translate(1, 0, 0, c.space);
        EXPECT_TRUE(near(t.position, c.expected)) << "space " << c.space;
    }
}

TEST(Transform, TranslateInWorldSpaceUndoesTheParentsRotationAndScale) {
    Transform parent, child;
    parent.addChild(&child, false);
    parent.setRotation(90, Y);
    parent.setScale(2, 2, 2);
    parent.setPosition(10, 0, 0);
    // A displacement ignores the parent's position but not its rotation and scale. Undoing 90
    // degrees about y turns (4, 0, 0) into (0, 0, 4), and undoing the scale of 2 gives (0, 0, 2).
    // Going back up, the child's origin lands at 10 + 4 = 14.
    child.translate(4, 0, 0, Transform::SPACE_WORLD);
    EXPECT_TRUE(near(child.position, glm::vec3(0, 0, 2)));
    EXPECT_TRUE(near(apply(child.getWorldMatrix(), glm::vec3(0)), glm::vec3(14, 0, 0)));
}

TEST(Transform, ScaleStagesApplyAtTheirPlaceInTheWorldFormula) {
    struct Case {
        int space;
        glm::vec3 worldOrigin;  // where the child's origin lands
        glm::vec3 worldXPoint;  // where its (1, 0, 0) lands
    } cases[] = {
        {Transform::SPACE_LOCAL, {1, 0, 0}, {3, 0, 0}},
        {Transform::SPACE_PARENT, {2, 0, 0}, {4, 0, 0}},
        {Transform::SPACE_WORLD, {2, 0, 0}, {4, 0, 0}},
        {5, {1, 0, 0}, {2, 0, 0}},
    };
    // The child sits at x = 1. A local scale acts before that offset, so (1, 0, 0) lands at 1 * 2
    // + 1 = 3 and the origin stays at 1. A parent scale acts after it: (1 + 1) * 2 = 4, and the
    // origin moves to 2. World scale gives the same here because the root is an identity. The
    // unknown space 5 scales nothing.
    for (const Case& c : cases) {
        Transform root, child;
        root.addChild(&child, false);
        child.setPosition(1, 0, 0);
        child.scale(2, 2, 2, c.space);
        glm::mat4 world = child.getWorldMatrix();
        EXPECT_TRUE(near(apply(world, glm::vec3(0)), c.worldOrigin)) << "space " << c.space;
        EXPECT_TRUE(near(apply(world, X), c.worldXPoint)) << "space " << c.space;
    }
}

TEST(Transform, WorldMatrixCombinesParentAndAllThreeScales) {
    Transform parent, child;
    parent.addChild(&child, false);
    parent.setPosition(10, 0, 0);
    parent.setRotation(90, Z);
    child.setPosition(1, 1, 0);
    child.setScale(2, 1, 1);
    child.scale(1, 3, 1, Transform::SPACE_PARENT);
    child.scale(1, 1, 5, Transform::SPACE_WORLD);
    // For X: object scale gives (2, 0, 0), the child's position (3, 1, 0), the parent-space scale
    // (3, 3, 0), the parent's turn about z (-3, 3, 0) and its position (7, 3, 0). The world scale
    // then multiplies z, which is 0 for this point; the Z point below shows it.
    glm::mat4 world = child.getWorldMatrix();
    // object scale, local, parent scale, parent world, world scale, in that order
    EXPECT_TRUE(near(apply(world, X), glm::vec3(7, 3, 0)));
    EXPECT_TRUE(near(apply(world, Z), glm::vec3(7, 1, 5)));
    // Resets the object scale and leaves the parent-space scale in force: X goes to (2, 1, 0),
    // then (2, 3, 0), (-3, 2, 0) and (7, 2, 0). Without the factor of 3 the result would be (9, 2,
    // 0).
    child.resetScale();
    EXPECT_TRUE(near(apply(child.getWorldMatrix(), X), glm::vec3(7, 2, 0)));
}

TEST(Transform, RotateInEachSpace) {
    struct Case {
        int space;
        glm::vec3 position;
        Axes axes;
    } cases[] = {
        // start: Rz(90) at (1, 0, 0); turn by Rx(90)
        {Transform::SPACE_LOCAL, {1, 0, 0}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},  // Rz * Rx
        {Transform::SPACE_PARENT, {1, 0, 0}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}}, // Rx * Rz
        {Transform::SPACE_WORLD, {1, 0, 0}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}},
        {4, {1, 0, 0}, {{0, 1, 0}, {-1, 0, 0}, Z}},
    };
    for (const Case& c : cases) {
        Transform t;
        t.setRotation(90, Z);
        t.setPosition(1, 0, 0);
        // Clears the dirty flag, so that the isDirty check below reports on rotate alone.
        t.getWorldMatrix();
        t.rotate(90, X, c.space);
        // The position lies on the x-axis, the axis of the turn, so it stays put in every space.
        // The tests that follow use positions off the axis.
        EXPECT_TRUE(near(t.position, c.position)) << "space " << c.space;
        EXPECT_TRUE(hasAxes(t, c.axes)) << "space " << c.space;
        // An unknown space must leave the cached matrix valid as well as the placement unchanged.
        EXPECT_EQ(t.isDirty(), c.space >= 0 && c.space <= 2) << "space " << c.space;
    }
}

TEST(Transform, RotateAboutParentFrameMovesThePosition) {
    Transform t;
    t.setPosition(1, 0, 0);
    // In parent space the position turns together with the axes: Ry(90) takes (1, 0, 0) to (0, 0,
    // -1).
    t.rotate(0, 90, 0, Transform::SPACE_PARENT);
    EXPECT_TRUE(near(t.position, glm::vec3(0, 0, -1)));
    EXPECT_TRUE(hasAxes(t, {{0, 0, -1}, Y, {1, 0, 0}}));
}

TEST(Transform, RotateInWorldSpaceTurnsAboutTheWorldAxes) {
    Transform parent, child;
    parent.addChild(&child, false);
    parent.setRotation(90, Y);
    parent.setPosition(3, 0, 0);
    child.setPosition(0, 1, 0);
    child.rotate(90, Z, Transform::SPACE_WORLD);
    // The parent's turn about y leaves the offset (0, 1, 0) as it is in world space. Rz(90) makes
    // it (-1, 0, 0), and undoing the parent's rotation gives (0, 0, -1) as the new local position.
    EXPECT_TRUE(near(child.position, glm::vec3(0, 0, -1)));
    // The offset (0, 1, 0) from the parent's origin turned about world z.
    EXPECT_TRUE(near(apply(child.getWorldMatrix(), glm::vec3(0)), glm::vec3(2, 0, 0)));
}

TEST(Transform, RotateAboutOwnAxisInLocalAndParentSpace) {
    struct Case {
        void (Transform::*turn)(float, int);
        int space;
        Axes axes;
    } cases[] = {
        // start: Ry(90)
        {&Transform::rotateX, Transform::SPACE_LOCAL, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
        {&Transform::rotateX, Transform::SPACE_PARENT, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {&Transform::rotateY, Transform::SPACE_LOCAL, {{-1, 0, 0}, Y, {0, 0, -1}}},
        {&Transform::rotateZ, Transform::SPACE_LOCAL, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {&Transform::rotateZ, Transform::SPACE_PARENT, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
    };
    // Local turns multiply on the right of the present rotation, parent turns on the left. For
    // rotateX in local space Ry * Rx keeps the x-axis at (0, 0, -1); in parent space Rx * Ry
    // carries it on to (0, 1, 0).
    for (const Case& c : cases) {
        Transform t;
        t.setRotation(90, Y);
        (t.*c.turn)(90, c.space);
        EXPECT_TRUE(hasAxes(t, c.axes)) << "space " << c.space;
    }
}

TEST(Transform, LocalMatrixRoundTripsWithoutScales) {
    Transform t;
    t.setRotation(90, Z);
    t.setPosition(1, 2, 3);
    // This scale must not appear in the local matrix, which holds rotation and position only.
    t.setScale(4, 4, 4);
    glm::mat4 local = t.getLocalMatrix();
    EXPECT_TRUE(near(local, glm::mat4(glm::vec4(0, 1, 0, 0), glm::vec4(-1, 0, 0, 0), glm::vec4(0, 0, 1, 0),
                                      glm::vec4(1, 2, 3, 1))));
    Transform other;
    other.setLocalMatrix(glm::mat4(2.0f));
    EXPECT_TRUE(near(other.xAxis, glm::vec3(2, 0, 0))); // not normalised
    // Replaces the stretched axes of the previous call. As other has no scale and no parent, its
    // world matrix is then exactly the local one.
    other.setLocalMatrix(local);
    EXPECT_TRUE(near(other.getWorldMatrix(), local));
}

TEST(Transform, ChangesMarkTheSubtreeDirtyAndRecomputeOnDemand) {
    Transform root, child, grandchild;
    root.addChild(&child, false);
    child.addChild(&grandchild, false);
    grandchild.setPosition(0, 0, 1);
    // Computing the grandchild's matrix also brings its ancestors up to date, as the two checks
    // below show.
    EXPECT_TRUE(near(apply(grandchild.getWorldMatrix(), glm::vec3(0)), glm::vec3(0, 0, 1)));
    EXPECT_FALSE(root.isDirty());
    EXPECT_FALSE(grandchild.isDirty());

    root.setPosition(5, 0, 0);
    EXPECT_TRUE(child.isDirty());
    EXPECT_TRUE(grandchild.isDirty());
    EXPECT_TRUE(near(apply(grandchild.getWorldMatrix(), glm::vec3(0)), glm::vec3(5, 0, 1)));
    EXPECT_FALSE(root.isDirty()); // updated on the way

    // Invalidation runs downward only, so the root keeps its valid matrix.
    child.invalidate();
    EXPECT_FALSE(root.isDirty());
    EXPECT_TRUE(grandchild.isDirty());
}

TEST(Transform, InvalidateReachesEveryBranchAndTheOverridesOnIt) {
    Transform root, left, right, rightChild;
    Camera camera;
    root.addChild(&left, false);
    root.addChild(&right, false);
    left.addChild(&camera, false);
    right.addChild(&rightChild, false);
    // Besides checking the identity view, this fills the camera's cached view and cleans its
    // branch. The next line does the same for the other branch, so the flags seen later come from
    // the move of the root.
    EXPECT_TRUE(near(camera.getViewMatrix(), glm::mat4(1.0f)));
    rightChild.getWorldMatrix();

    root.setPosition(0, 0, 4);
    // The camera stands in the list as a plain Transform, to which the same dirty flag applies.
    for (const Transform* node : std::vector<const Transform*>{&left, &right, &rightChild, &camera})
        EXPECT_TRUE(node->isDirty());
    // Camera::invalidate ran for a node below the one invalidated.
    EXPECT_TRUE(near(apply(camera.getViewMatrix(), glm::vec3(0)), glm::vec3(0, 0, -4)));
}

// A level builds such a chain in one line (a loop of push words); a walk that
// recursed once per level would overflow the stack.
TEST(Transform, DeepChainsAreWalkedWithoutRecursion) {
    const int depth = 300000;
    std::vector<std::unique_ptr<Transform>> chain;
    for (int i = 0; i < depth; ++i) {
        // The last node is a Camera, which makes the static_cast below valid. It also puts a class
        // that overrides invalidate at the far end of the walk.
        chain.push_back(i + 1 < depth ? std::make_unique<Transform>() : std::make_unique<Camera>());
        chain.back()->setPosition(1, 0, 0);
    }
    // Linked from the leaf up, so that each link is cheap.
    for (int i = depth - 1; i > 0; --i)
        chain[i - 1]->addChild(chain[i].get(), false);
    Transform& root = *chain.front();
    Camera& leaf = static_cast<Camera&>(*chain.back());

    // Each node adds 1 to x. Whole numbers up to 2^24 are exact in a float, so the sum of 300000
    // steps carries no rounding error.
    EXPECT_FLOAT_EQ(leaf.getWorldMatrix()[3].x, depth);
    root.setPosition(0, 2, 0); // invalidates the whole chain
    EXPECT_TRUE(leaf.isDirty());
    // The root went from x = 1 to x = 0 and y = 2, so the leaf now stands at (299999, 2, 0), which
    // its view must take to the origin. Floats of this size are about 0.03 apart, so the tolerance
    // leaves no room for error here.
    EXPECT_TRUE(near(apply(leaf.getViewMatrix(), glm::vec3(depth - 1, 2, 0)), glm::vec3(0)));
    EXPECT_FALSE(chain[depth / 2]->isDirty()); // updated on the way down

    // From the leaf up: each destruction invalidates only its parent and itself.
    while (!chain.empty())
        chain.pop_back();
}

TEST(Transform, AddChildKeepingWorldLeavesTheWorldMatrixUnchanged) {
    Transform parent, child;
    parent.setRotation(30, 45, 60);
    parent.setPosition(1, -2, 3);
    child.setRotation(90, X);
    child.setPosition(4, 5, 6);
    glm::mat4 before = child.getWorldMatrix();
    parent.addChild(&child, true);
    // Forces the matrix to be rebuilt from the parent and the child's new local placement. Without
    // it, the matrix cached before the link could satisfy the check.
    child.invalidate();
    EXPECT_EQ(child.getParent(), &parent);
    EXPECT_TRUE(near(child.getWorldMatrix(), before));
}

TEST(Transform, AddChildWithoutKeepingWorldLeavesTheChildsCacheAlone) {
    Transform parent, child;
    parent.setPosition(10, 0, 0);
    child.setPosition(1, 0, 0);
    // Fills the cache that addChild must leave alone; a child still dirty would be computed under
    // the new parent at once and give 11.
    child.getWorldMatrix();
    parent.addChild(&child, false);
    // Callers read the child's former world placement here (groups do).
    EXPECT_TRUE(near(apply(child.getWorldMatrix(), glm::vec3(0)), glm::vec3(1, 0, 0)));
    child.invalidate();
    EXPECT_TRUE(near(apply(child.getWorldMatrix(), glm::vec3(0)), glm::vec3(11, 0, 0)));
}

TEST(Transform, RemoveChildKeepingOrNotKeepingWorld) {
    for (bool keepWorld : {true, false}) {
        Transform parent, child;
        parent.addChild(&child, false);
        parent.setPosition(10, 0, 0);
        child.setPosition(1, 0, 0);
        parent.removeChild(&child, keepWorld);
        EXPECT_EQ(child.getParent(), nullptr);
        EXPECT_TRUE(parent.getChildren().empty());
        // Keeping the world placement moves the parent's offset into the child, 10 + 1 = 11.
        // Otherwise the local position of 1 becomes the world position.
        glm::vec3 expected = keepWorld ? glm::vec3(11, 0, 0) : glm::vec3(1, 0, 0);
        EXPECT_TRUE(near(apply(child.getWorldMatrix(), glm::vec3(0)), expected)) << keepWorld;
    }
}

TEST(Transform, RemoveAllChildrenDetachesEveryOne) {
    Transform parent, a, b, c;
    for (Transform* t : {&a, &b, &c})
        parent.addChild(t, false);
    // Children are kept in the order in which they were added.
    EXPECT_EQ(parent.getChildren(), (std::vector<Transform*>{&a, &b, &c}));
    parent.removeAllChildren(false);
    EXPECT_TRUE(parent.getChildren().empty());
    for (Transform* t : {&a, &b, &c})
        EXPECT_EQ(t->getParent(), nullptr);
}

TEST(Transform, DestroyingAParentLeavesChildrenAsRootsWithTheirLocalPlacement) {
    Transform a, b;
    {
        Transform parent;
        parent.setPosition(10, 0, 0);
        parent.addChild(&a, false);
        parent.addChild(&b, false);
        a.setPosition(1, 2, 3);
        // Caches a world matrix that includes the parent, so the last check also shows that the
        // parent's destructor invalidates its children. Otherwise (11, 2, 3) would still be
        // returned.
        EXPECT_TRUE(near(apply(a.getWorldMatrix(), glm::vec3(0)), glm::vec3(11, 2, 3)));
    }
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(b.getParent(), nullptr);
    EXPECT_TRUE(near(a.position, glm::vec3(1, 2, 3)));
    EXPECT_TRUE(near(apply(a.getWorldMatrix(), glm::vec3(0)), glm::vec3(1, 2, 3)));
}

TEST(Transform, DestroyingAChildTakesItOutOfItsParent) {
    Transform parent, kept;
    // Held by pointer so that it can be destroyed while its parent is still alive.
    auto child = std::make_unique<Transform>();
    parent.addChild(child.get(), false);
    parent.addChild(&kept, false);
    child.reset();
    EXPECT_EQ(parent.getChildren(), (std::vector<Transform*>{&kept}));
}

TEST(Transform, AChildMovedToAnotherParentLeavesTheFormerOne) {
    Transform first, second, child;
    first.addChild(&child, false);
    second.addChild(&child, false);
    EXPECT_TRUE(first.getChildren().empty());
    EXPECT_EQ(second.getChildren(), (std::vector<Transform*>{&child}));
    second.addChild(&child, false); // no second entry
    EXPECT_EQ(second.getChildren().size(), 1u);
    first.removeChild(&child, false); // not first's child: nothing happens
    EXPECT_EQ(child.getParent(), &second);
}

TEST(Transform, RefusesToMakeACycle) {
    // The log is shared by all tests, so entries left by others would upset the count below.
    Log::clearEntries();
    Transform root, child;
    root.addChild(&child, false);
    // Both forms of cycle are tried: a link to an ancestor here, and a link to the node itself on
    // the next line, with keepWorld set.
    child.addChild(&root, false);
    root.addChild(&root, true);
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_EQ(root.getChildren(), (std::vector<Transform*>{&child}));
    EXPECT_TRUE(child.getChildren().empty());
    Log::flushRepeats();  // the two refusals log the same warning: the second is counted
    ASSERT_EQ(Log::entries().size(), 2u);
    EXPECT_EQ(Log::entries().front()->level, LOG_WARNING);
    EXPECT_EQ(Log::entries().front()->caption, "Transform");
    // Also shows that the walk up the parents still ends at a root.
    EXPECT_TRUE(near(root.getWorldMatrix(), glm::mat4(1.0f)));
    Log::clearEntries();
}

TEST(Transform, CopyTakesThePlacementButNoLinks) {
    Transform parent, source, child;
    parent.addChild(&source, false);
    source.addChild(&child, false);
    source.setRotation(90, Y);
    source.setPosition(1, 2, 3);
    source.setScale(2, 2, 2);
    // Cleans the source, so the copy can take over a valid cached matrix and start out clean.
    glm::mat4 world = source.getWorldMatrix();
    {
        // The copy lives in its own block: the link checks after it also show that destroying a
        // copy does not detach the source's parent or child.
        Transform copy(source);
        EXPECT_EQ(copy.getParent(), nullptr);
        EXPECT_TRUE(copy.getChildren().empty());
        EXPECT_FALSE(copy.isDirty());
        EXPECT_TRUE(near(copy.getWorldMatrix(), world));
        EXPECT_TRUE(near(copy.position, glm::vec3(1, 2, 3)));
        EXPECT_TRUE(near(copy.objectScale, glm::vec3(2)));
        // xAxis stands for the first column of rotation, so a write through it must show in the
        // copy's matrix and not in the source's.
        copy.xAxis = glm::vec3(7, 7, 7); // the copy's own columns
        EXPECT_TRUE(near(copy.rotation[0], glm::vec3(7, 7, 7)));
        EXPECT_TRUE(near(source.xAxis, glm::vec3(0, 0, -1)));
    }
    EXPECT_EQ(source.getParent(), &parent);
    EXPECT_EQ(parent.getChildren(), (std::vector<Transform*>{&source}));
    EXPECT_EQ(source.getChildren(), (std::vector<Transform*>{&child}));
    EXPECT_EQ(child.getParent(), &source);
}

TEST(Transform, AssignmentTakesThePlacementAndKeepsOwnLinks) {
    Transform parent, target, child, source;
    parent.setPosition(10, 0, 0);
    parent.addChild(&target, false);
    target.addChild(&child, false);
    source.setPosition(1, 0, 0);
    // Source and child are both cleaned first. The child's flag can then only come from the
    // assignment, and the source's valid cache holds (1, 0, 0), which would be wrong for a target
    // under a parent at 10.
    source.getWorldMatrix();
    child.getWorldMatrix();

    target = source;
    EXPECT_EQ(target.getParent(), &parent);
    EXPECT_EQ(target.getChildren(), (std::vector<Transform*>{&child}));
    EXPECT_TRUE(child.isDirty());
    EXPECT_TRUE(near(apply(target.getWorldMatrix(), glm::vec3(0)), glm::vec3(11, 0, 0)));
    // After an assignment the axes must still refer to the target's own rotation, so the source
    // does not see this write.
    target.xAxis = glm::vec3(0, 1, 0);
    EXPECT_TRUE(near(source.xAxis, X));
}
