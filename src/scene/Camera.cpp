// Camera: view matrix from the world placement; scaling is vetoed.
#include "scene/Camera.h"

// Keeps a view matrix derived from the node's world placement and rebuilds it only when asked for
// after a change. Placement changes reach invalidate, which sets the flag that getViewMatrix
// checks and clears.
Camera::Camera() : Camera(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)) {}

Camera::Camera(glm::vec3 eye, glm::vec3 target, glm::vec3 up)
    : viewMatrix(1.0f), viewDirty(true) {
    Transform::lookAt(eye, target, up);
}

Camera& Camera::operator=(const Camera& other) {
    Transform::operator=(other); // invalidates, so the view is rebuilt for this node
    return *this;
}

void Camera::setScale(float, float, float) {}

void Camera::resetScale() {}

void Camera::scale(float, float, float, int) {}

void Camera::invalidate() {
    viewDirty = true;
    Transform::invalidate();
}

glm::mat4 Camera::getViewMatrix() {
    if (viewDirty) {
        updateWorldMatrix();
        const glm::mat4& w = worldMatrix;
        // The inverse of a pure rotation is its transpose, so rows become columns.
        for (int i = 0; i < 3; ++i)
            viewMatrix[i] = glm::vec4(w[0][i], w[1][i], w[2][i], 0.0f);
        // An unrotated camera at (0, 0, 5) gets the translation (0, 0, -5).
        viewMatrix[3] = glm::vec4(-glm::dot(w[0], w[3]), -glm::dot(w[1], w[3]), -glm::dot(w[2], w[3]), 1.0f);
        viewDirty = false;
    }
    return viewMatrix;
}
