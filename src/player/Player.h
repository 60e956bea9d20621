// Player: the first-person viewer. A scene node whose origin is at the feet and
// whose axes carry the heading (left, up, forward); its child `head` carries the
// eye height and the pitch, and the `camera` sits under the head.
//
// Its rotation only changes through turn (and setLocalMatrix, used to respawn):
// every scaling and rotation setter does nothing. On its own it flies freely with
// the keyboard; PlayerController replaces that with walking.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "scene/Camera.h"
#include "scene/Transform.h"

class Player : public Transform {
public:
    // SDL 1.2 key codes the player reads.
    enum Key {
        KEY_SPACE = 32, KEY_1 = 49, KEY_2 = 50, KEY_3 = 51, KEY_4 = 52,
        KEY_A = 97, KEY_D = 100, KEY_E = 101, KEY_F = 102, KEY_R = 114, KEY_S = 115, KEY_W = 119,
        KEY_RSHIFT = 303, KEY_LSHIFT = 304, KEY_RCTRL = 305, KEY_LCTRL = 306,
        KEY_COUNT = 323  // SDLK_LAST: the size of the key state array
    };

    // From the level's start placement: its position, its second axis as up and
    // its third axis as the direction looked at.
    explicit Player(Transform start);
    ~Player() override;

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The heading changes only through turn.
    void setScale(float x, float y, float z) override;
    void resetScale() override;
    void scale(float x, float y, float z, int space) override;
    void setRotation(float angle, glm::vec3 axis) override;
    void setRotation(float x, float y, float z) override;
    void setAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z) override;
    void resetRotation() override;
    void rotate(float angle, glm::vec3 axis, int space) override;
    void rotate(float x, float y, float z, int space) override;
    void rotate(glm::mat3 m, int space) override;
    void rotateX(float angle, int space) override;
    void rotateY(float angle, int space) override;
    void rotateZ(float angle, int space) override;

    virtual void keyDown(int key);
    virtual void keyUp(int key);
    virtual void mouseDown(int button);
    virtual void mouseUp(int button);
    // `keys` is the key state array indexed by key code (KEY_COUNT entries, non-zero
    // = held; null = none held); dx, dy the mouse motion in pixels since the last frame.
    virtual void update(float seconds, const unsigned char* keys, int x, int y, int dx, int dy, int buttons);
    // Camera 4 above the head looking down, or back at the eye; returns the new state.
    virtual bool toggleOverview();
    // Yaw about the player's up axis, degrees.
    virtual void turn(float degrees);
    // The mouse look of a frame's motion: turn by dx, tilt by dy (the other way
    // with lookInverted), lookDegreesPerPixel each.
    void look(int dx, int dy);
    // Pitch of the head, degrees, clamped at straight up and straight down.
    virtual void tilt(float degrees);

    glm::vec3 left() const { return xAxis; }
    glm::vec3 up() const { return yAxis; }
    glm::vec3 forward() const { return zAxis; }

    std::unique_ptr<Transform> head;  // child of the player: eye offset and pitch
    std::unique_ptr<Camera> camera;   // child of the head, identity placement
    bool pitchAxisIsX;
    bool overview;
    float pitchAxisSign;
    // Mouse look: degrees of turn and tilt per pixel of motion (the player's
    // sensitivity setting; 0.1 by default), and whether moving the mouse forward
    // looks down.
    float lookDegreesPerPixel = 0.1f;
    bool lookInverted = false;

protected:
    static bool isDown(const unsigned char* keys, int key) { return keys && keys[key]; }
};
