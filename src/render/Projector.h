// Projector: a camera that throws a texture onto a group's geometry like a
// slide projector. It owns a perspective View looking through itself; the group
// render turns that view into the "projectorMvpMatrix" of every model it draws,
// and the style supplies the image as "projectedTextureSampler" (unit 1).
#pragma once

#include "scene/Camera.h"

#include <glm/glm.hpp>

class View;

class Projector : public Camera {
public:
    // fovy in degrees; near 0.1 and far 100.
    Projector(float fovy, float aspect);
    ~Projector() override;
    Projector(const Projector&) = delete;
    Projector& operator=(const Projector&) = delete;

    // The OpenGL perspective matrix for near 0.1 and far 100, element by element.
    static glm::mat4 perspective(float fovy, float aspect);

    // Per frame, from the owning group's update: world matrix, then the view's
    // matrices with a frame time of 0.
    void updateView();

    View* view;  // owned; its camera is this projector
};
