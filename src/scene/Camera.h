// Camera: a Transform that also provides a view matrix. It looks along its own
// -z axis with its y axis up.
//
// A camera cannot be scaled (the scale operations do nothing), and its view
// matrix is cached: any placement change of the camera or of an ancestor marks
// it dirty through invalidate.
#pragma once

#include "scene/Transform.h"

class Camera : public Transform {
protected:
    glm::mat4 viewMatrix; // cached inverse of the world matrix
    bool viewDirty;       // viewMatrix must be recomputed

public:
    // Eye (0, 0, 0) looking at (0, 0, -1) with up (0, 1, 0).
    Camera();
    Camera(glm::vec3 eye, glm::vec3 target, glm::vec3 up);
    Camera(const Camera& other) = default;
    // Takes the placement only; the view matrix is recomputed for this node.
    Camera& operator=(const Camera& other);

    void setScale(float x, float y, float z) override;
    void resetScale() override;
    void scale(float x, float y, float z, int space) override;
    void invalidate() override;

    // The inverse of the world matrix, assuming it holds a rotation and a
    // translation only.
    glm::mat4 getViewMatrix();
};
