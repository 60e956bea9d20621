// Splitting a placement matrix into its rigid part and its scale.
#include "scene/MatrixParts.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace MatrixParts {

glm::mat4 positionAndRotation(const glm::mat4& placement) {
    // A negative determinant marks a mirror. For axes scaled by (-2, 3, 4) it is -24, so side is
    // -1 and x turns from (-1, 0, 0) to (1, 0, 0), giving the identity rotation.
    const float side = glm::determinant(glm::mat3(placement)) < 0.0f ? -1.0f : 1.0f;
    const glm::vec3 x = side * glm::normalize(glm::vec3(placement[0]));
    const glm::vec3 yRaw(placement[1]);
    // Removes the part of y that lies along x, which undoes shear; the cross product below is then
    // already of unit length.
    const glm::vec3 y = glm::normalize(yRaw - glm::dot(yRaw, x) * x);
    const glm::vec3 z = glm::cross(x, y);
    glm::mat4 rigid(1.0f);
    rigid[0] = glm::vec4(x, 0.0f);
    rigid[1] = glm::vec4(y, 0.0f);
    rigid[2] = glm::vec4(z, 0.0f);
    rigid[3] = glm::vec4(glm::vec3(placement[3]), 1.0f);
    return rigid;
}

glm::vec3 scaleOf(const glm::mat4& placement) {
    return glm::vec3(glm::length(glm::vec3(placement[0])), glm::length(glm::vec3(placement[1])),
                     glm::length(glm::vec3(placement[2])));
}

bool samePlace(const glm::mat4& kept, const glm::mat4& now, float tolerance) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (std::fabs(kept[column][row] - now[column][row]) > tolerance) return false;
    return true;
}

bool isUniform(const glm::vec3& scale) {
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float smallest = std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    // Multiplying instead of dividing lets an all-zero scale count as uniform. Signs are ignored,
    // so (-2, 2, 2) is uniform as well.
    return largest - smallest <= 1e-4f * largest;
}

}  // namespace MatrixParts
