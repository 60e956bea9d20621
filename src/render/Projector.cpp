// Projector: a camera with its own perspective view.
#include "render/Projector.h"

#include "render/View.h"

#include <cmath>

Projector::Projector(float fovy, float aspect) : Camera(), view(new View(this, perspective(fovy, aspect), aspect)) {}

Projector::~Projector() { delete view; }

glm::mat4 Projector::perspective(float fovy, float aspect) {
    // Half the near plane's height, from degrees: a fovy of 90 gives tan(45°) * 0.1 = 0.1, and
    // m[1][1] becomes 0.2 / 0.2 = 1.
    const float top = std::tan(fovy * 0.5f * 3.14159265358979f / 180.0f) * 0.1f;
    const float right = top * aspect;
    glm::mat4 m(0.0f);
    m[0][0] = 0.2f / (2.0f * right);
    m[1][1] = 0.2f / (2.0f * top);
    // -(100 + 0.1) / (100 - 0.1); the depth terms are precomputed, so another range means new
    // constants.
    m[2][2] = -1.002002f;
    m[2][3] = -1.0f;
    m[3][2] = -0.2002002f;
    return m;
}

void Projector::updateView() {
    updateWorldMatrix();
    view->update(0.0f);
}
