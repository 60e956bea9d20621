// The parts of a placement matrix that different users take from it: physics
// objects, lights and the player's start take only where a placement is and
// which way it faces; shapes take its scale.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace MatrixParts {

// Position and rotation only: the axes made orthonormal (x kept in direction,
// y made square to it, z = x cross y), so scale and shear are gone. A mirror
// has no rotation: of a mirrored placement the x axis is the one turned back,
// so y and z (up and facing) keep their directions. The placement must have
// three axes (isPlacement in the level's number checks).
glm::mat4 positionAndRotation(const glm::mat4& placement);

// The scale along each axis: the lengths of the placement's x, y and z axes.
glm::vec3 scaleOf(const glm::mat4& placement);

// Whether every entry of the two matrices differs by at most `tolerance`: a
// placement the physics keeps awake trembles by rounding from step to step.
bool samePlace(const glm::mat4& kept, const glm::mat4& now, float tolerance);

// Whether the three factors agree to a relative 1e-4 (rounding of nested transforms).
bool isUniform(const glm::vec3& scale);

}  // namespace MatrixParts
