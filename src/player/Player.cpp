// Player: construction from the start placement, turning, the pitch clamp,
// free flight and the overview camera.
#include "player/Player.h"

#include <cmath>

namespace {

const float EYE_HEIGHT = 1.6f;
const float FLIGHT_SPEED = 4.7f;     // units per second
const float OVERVIEW_HEIGHT = 4.0f;

float signOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

}  // namespace

Player::Player(Transform start) : pitchAxisIsX(false), overview(false), pitchAxisSign(1.0f)
{
    glm::vec3 pos = start.position;
    glm::vec3 startUp = start.yAxis;
    // A point one start z axis ahead of the feet and raised to eye height.
    glm::vec3 target = pos + start.zAxis + EYE_HEIGHT * startUp;
    position = pos;

    // The target lies above the start, but the heading is kept horizontal.
    glm::vec3 upAxis = glm::normalize(startUp);
    glm::vec3 dir = glm::normalize(target - pos);
    // The cross product with up discards the target's height, which leaves a level left axis.
    glm::vec3 leftAxis = glm::normalize(glm::cross(upAxis, dir));
    // The columns are left, up and forward, so positive x is the player's left and positive z the
    // way it faces.
    rotation = glm::mat3(leftAxis, upAxis, glm::cross(leftAxis, upAxis));

    head = std::make_unique<Transform>();
    // The look target is turned into the player's own space; a level start with unit axes gives
    // (0, 1.6, 1), straight ahead of the eye.
    head->lookAt(upAxis * EYE_HEIGHT, glm::transpose(rotation) * (target - pos), startUp);
    addChild(head.get(), false);
    camera = std::make_unique<Camera>();
    head->addChild(camera.get(), false);

    // Chooses the camera axis that lies closest to up, and its sign, for tilt to watch. With y up
    // that is y with sign 1.
    float a = glm::dot(camera->xAxis, upAxis);
    float b = glm::dot(camera->yAxis, upAxis);
    pitchAxisIsX = std::abs(a) > std::abs(b);
    pitchAxisSign = std::abs(b) >= std::abs(a) ? signOf(b) : signOf(a);
    invalidate();
}

Player::~Player()
{
    // The camera leaves the head and the head leaves the player before either goes.
    camera.reset();
    head.reset();
}

// Outside scaling and rotation have no effect on a player, which keeps its axes unit length and
// upright; turn writes the axes directly.
void Player::setScale(float, float, float) {}
void Player::resetScale() {}
void Player::scale(float, float, float, int) {}
void Player::setRotation(float, glm::vec3) {}
void Player::setRotation(float, float, float) {}
void Player::setAxes(glm::vec3, glm::vec3, glm::vec3) {}
void Player::resetRotation() {}
void Player::rotate(float, glm::vec3, int) {}
void Player::rotate(float, float, float, int) {}
void Player::rotate(glm::mat3, int) {}
void Player::rotateX(float, int) {}
void Player::rotateY(float, int) {}
void Player::rotateZ(float, int) {}

void Player::keyDown(int) {}
void Player::keyUp(int) {}
void Player::mouseDown(int) {}
void Player::mouseUp(int) {}

// Turns about the player's own up axis, so yAxis needs no update and the head follows as a child.
void Player::turn(float degrees)
{
    glm::mat3 r = axisRotation(degrees, yAxis);
    xAxis = r * xAxis;
    zAxis = r * zAxis;
    invalidate();
}

// Pitch goes to the head alone, so the body and its walking directions stay level.
void Player::tilt(float degrees)
{
    head->rotateX(-degrees, SPACE_LOCAL);
    // The watched axis points up in a level view and falls below the horizon once the pitch passes
    // 90 degrees.
    glm::vec3 watched = pitchAxisIsX ? head->xAxis : head->yAxis;
    if (glm::dot(yAxis, watched * pitchAxisSign) < 0.0f) {
        // Pitched past straight up or down: look exactly along the up axis.
        glm::vec3 eye = head->position;
        // The head looks along negative z, so a z axis pointing down means the view went over the
        // top and is set straight up.
        glm::vec3 target = glm::dot(head->zAxis, yAxis) < 0.0f ? eye + yAxis : eye - yAxis;
        head->lookAt(eye, target, head->yAxis);
    }
    invalidate();
}

void Player::look(int dx, int dy)
{
    if (dx != 0)
        turn(-dx * lookDegreesPerPixel);
    if (dy != 0)
        tilt((lookInverted ? -dy : dy) * lookDegreesPerPixel);
}

void Player::update(float seconds, const unsigned char* keys, int, int, int dx, int dy, int)
{
    look(dx, dy);

    float step = seconds * FLIGHT_SPEED;
    auto move = [this](glm::vec3 d, int space) { translate(d.x, d.y, d.z, space); };
    // Shift selects flight along the view; without it, W and S follow the level heading however
    // far the head is pitched.
    if (isDown(keys, KEY_RSHIFT) || isDown(keys, KEY_LSHIFT)) {
        // Along the view, pitch included.
        glm::vec3 viewUp = head->yAxis * step;
        glm::vec3 back = head->zAxis * step;
        if (isDown(keys, KEY_R)) move(viewUp, SPACE_LOCAL);
        if (isDown(keys, KEY_F)) move(-viewUp, SPACE_LOCAL);
        if (isDown(keys, KEY_W)) move(-back, SPACE_LOCAL);
        if (isDown(keys, KEY_S)) move(back, SPACE_LOCAL);
    } else {
        if (isDown(keys, KEY_R)) move(yAxis * step, SPACE_WORLD);
        if (isDown(keys, KEY_F)) move(-yAxis * step, SPACE_WORLD);
        if (isDown(keys, KEY_W)) move(zAxis * step, SPACE_WORLD);
        if (isDown(keys, KEY_S)) move(-zAxis * step, SPACE_WORLD);
    }
    // The x axis points left, so A adds it and D subtracts it, with or without shift.
    if (isDown(keys, KEY_A)) move(xAxis * step, SPACE_WORLD);
    if (isDown(keys, KEY_D)) move(-xAxis * step, SPACE_WORLD);
}

bool Player::toggleOverview()
{
    overview = !overview;
    if (overview) {
        // The camera is a child of the head, so the overview hangs 4 units above it, faces down
        // and follows the player. Switching back resets the camera to the head's own placement.
        camera->setPosition(0.0f, OVERVIEW_HEIGHT, 0.0f);
        camera->rotate(-90.0f, glm::vec3(1, 0, 0), SPACE_LOCAL);
    } else {
        camera->resetPosition();
        camera->resetRotation();
    }
    return overview;
}
