// Player: the first-person viewer on its own (free flight, no physics).
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "ExpectNear.h"
#include "PlayerScene.h"
#include "player/Player.h"

using namespace PlayerTest;

namespace {

// The head looks along its own -Z, so the view direction is the negated third column of its world
// matrix, while the fourth column holds the eye's position.
glm::vec3 viewOf(Player& player) { return -glm::vec3(player.head->getWorldMatrix()[2]); }
glm::vec3 eyeOf(Player& player) { return glm::vec3(player.head->getWorldMatrix()[3]); }

}  // namespace

// Builds a player from a start's position and three axes. The heading must come out horizontal and
// of unit length, while the head keeps the full look direction, pitch included.
TEST(Player, ConstructionTakesAxesAndEyeFromTheStart)
{
    struct Case { glm::vec3 up, look, left, forward; };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, 0}},
        // A start looking half up still gives a horizontal heading.
        {{0, 1, 0}, glm::normalize(glm::vec3(0, 1, -1)), {-1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Transform start;
        start.setPosition(2, 3, 4);
        // In the third case up and look are only 45 degrees apart, so this cross product is about
        // 0.71 long and the start's axes are skewed. The player must still report unit,
        // perpendicular ones.
        start.setAxes(glm::cross(c.up, c.look), c.up, c.look);
        Player player(start);
        SCOPED_TRACE(testing::Message() << "look " << c.look.x << " " << c.look.y << " " << c.look.z);
        expectNear(player.left(), c.left);
        expectNear(player.up(), c.up);
        expectNear(player.forward(), c.forward);
        expectNear(eyeOf(player), glm::vec3(2, 3, 4) + 1.6f * c.up);
        expectNear(viewOf(player), c.look);
        EXPECT_FALSE(player.pitchAxisIsX);
        EXPECT_EQ(player.pitchAxisSign, 1.0f);
    }
}

// A positive turn is counterclockwise seen from above: 90 degrees takes the heading from -Z to -X.
// No update runs in between, so turn alone has to refresh the matrices of both the player and its
// head.
TEST(Player, TurnRotatesTheHeadingAboutUpAndBack)
{
    Player player(startAt(glm::vec3(0.0f)));
    player.turn(90.0f);
    expectNear(player.forward(), glm::vec3(-1, 0, 0));
    expectNear(viewOf(player), glm::vec3(-1, 0, 0));  // the cached matrices follow
    player.turn(-90.0f);
    expectNear(player.left(), glm::vec3(-1, 0, 0));
    expectNear(player.up(), glm::vec3(0, 1, 0));
    expectNear(player.forward(), glm::vec3(0, 0, -1));
}

// Ten pixels of mouse motion are one degree and positive dy looks down. With dy = 300 the pitch
// goes 15, 45, 75 and would then reach 105, but stops at 90. The checks on z follow that: cos 15 =
// 0.97, cos 45 = 0.71, cos 75 = 0.26.
TEST(Player, PitchStopsAtStraightDownAndStraightUp)
{
    struct Case { int dy; glm::vec3 view; };
    const Case cases[] = {{300, {0, -1, 0}}, {-300, {0, 1, 0}}};
    for (const Case& c : cases) {
        Player player(startAt(glm::vec3(0.0f)));
        // Null keys leave the mouse motion as the only input.
        player.update(FRAME, nullptr, 0, 0, 0, c.dy / 2, 0);  // a first 15 degrees
        EXPECT_GT(std::abs(viewOf(player).z), 0.9f);
        for (int i = 0; i < 6; ++i) {  // then 30 degrees a frame, far past the pole
            player.update(FRAME, nullptr, 0, 0, 0, c.dy, 0);
            SCOPED_TRACE(c.dy);
            if (i < 2) {
                EXPECT_GT(std::abs(viewOf(player).z), 0.2f);
                continue;
            }
            expectNear(viewOf(player), c.view);
            expectNear(eyeOf(player), glm::vec3(0, 1.6f, 0));
        }
        // The heading is untouched and the view comes back level.
        expectNear(player.forward(), glm::vec3(0, 0, -1));
        // Three times dy is 90 degrees back, which ends level only if the motion past the pole was
        // dropped. Had it been summed, 195 degrees down would leave 105.
        player.update(FRAME, nullptr, 0, 0, 0, -c.dy * 3, 0);
        expectNear(viewOf(player), glm::vec3(0, 0, -1));
    }
}

// Half a second at 4.7 units per second is a step of 2.35. Without shift the keys move along the
// level heading and world up. With shift they follow the head, so at 45 degrees of pitch W splits
// into 1.66 up and 1.66 forward, and R into 1.66 up and 1.66 back.
TEST(Player, FreeFlightFollowsThePitchOnlyWithShift)
{
    struct Case { Keys keys; glm::vec3 move; };
    const float step = 0.5f * 4.7f;
    const float s = step / std::sqrt(2.0f);
    const Case cases[] = {
        {Keys{Player::KEY_LSHIFT, Player::KEY_W}, {0, s, -s}},
        {Keys{Player::KEY_W}, {0, 0, -step}},
        {Keys{Player::KEY_RSHIFT, Player::KEY_S}, {0, -s, s}},
        {Keys{Player::KEY_R}, {0, step, 0}},
        {Keys{Player::KEY_F, Player::KEY_A}, {-step, -step, 0}},
        {Keys{Player::KEY_LSHIFT, Player::KEY_R, Player::KEY_D}, {step, s, s}},
    };
    for (const Case& c : cases) {
        Player player(startAt(glm::vec3(0.0f)));
        // Negative tilt looks up, the same sign as negative mouse dy.
        player.tilt(-45.0f);  // looking 45 degrees up
        player.update(0.5f, c.keys.data(), 0, 0, 0, 0, 0);
        expectNear(glm::vec3(player.getWorldMatrix()[3]), c.move);
    }
}

// The comparison is exact, not within a tolerance, so a setter that rebuilt the matrix with a
// rounding difference would fail too. The inputs include a mirrored set of axes and an all-zero
// matrix, which would ruin the orientation if they were applied.
TEST(Player, RotationAndScaleSettersChangeNothing)
{
    Player player(startAt(glm::vec3(1, 2, 3)));
    const glm::mat4 before = player.getWorldMatrix();
    player.setRotation(30.0f, glm::vec3(0, 1, 0));
    player.setRotation(10.0f, 20.0f, 30.0f);
    player.setAxes(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    player.resetRotation();
    player.rotate(45.0f, glm::vec3(1, 0, 0), Transform::SPACE_WORLD);
    player.rotate(1.0f, 2.0f, 3.0f, Transform::SPACE_LOCAL);
    player.rotate(glm::mat3(0.0f), Transform::SPACE_PARENT);
    player.rotateX(10.0f, Transform::SPACE_LOCAL);
    player.rotateY(10.0f, Transform::SPACE_WORLD);
    player.rotateZ(10.0f, Transform::SPACE_LOCAL);
    player.setScale(2, 2, 2);
    player.resetScale();
    player.scale(2, 2, 2, Transform::SPACE_WORLD);
    EXPECT_EQ(player.getWorldMatrix(), before);
}

TEST(Player, OverviewLooksDownFromAboveAndTogglesBack)
{
    Player player(startAt(glm::vec3(0.0f)));
    // The tilt makes the head's up axis differ from world up. Four units along it are about (0,
    // 3.76, -1.37), so an overview raised along world Y would not match.
    player.tilt(20.0f);
    const glm::mat4 camera = player.camera->getWorldMatrix();
    EXPECT_TRUE(player.toggleOverview());
    glm::mat4 overview = player.camera->getWorldMatrix();
    expectNear(glm::vec3(overview[3]), glm::vec3(camera * glm::vec4(0, 4, 0, 1)));
    expectNear(-glm::vec3(overview[2]), -glm::vec3(camera[1]));  // straight down the head's up axis
    EXPECT_FALSE(player.toggleOverview());
    glm::mat4 back = player.camera->getWorldMatrix();
    for (int column = 0; column < 4; ++column)
        expectNear(glm::vec3(back[column]), glm::vec3(camera[column]));
}
