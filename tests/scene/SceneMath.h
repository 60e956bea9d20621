// Comparisons of GLM vectors and matrices for the scene tests.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace SceneMath {

// An absolute limit per component, which does not grow with the values: from 128 upward
// neighbouring floats lie more than 1e-5 apart, so there only equal components pass.
constexpr float TOLERANCE = 1e-5f;

// Stops at the first component out of tolerance. The negated <= lets a NaN difference fail, where
// a plain > would let it pass.
inline ::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(actual[i] - expected[i]) <= TOLERANCE))
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x
                   << ", " << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult near(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i)
        if (!(std::abs(actual[i] - expected[i]) <= TOLERANCE))
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                   << ") != (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                   << expected.w << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult near(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c) {
        ::testing::AssertionResult column = near(actual[c], expected[c]);
        if (!column)
            return ::testing::AssertionFailure() << "column " << c << ": " << column.message();
    }
    return ::testing::AssertionSuccess();
}

// Where the matrix takes a point.
inline glm::vec3 apply(const glm::mat4& m, const glm::vec3& point) {
    // The w of 1 lets the translation column act. The resulting w is dropped without a division,
    // so this suits affine matrices, not projections.
    return glm::vec3(m * glm::vec4(point, 1.0f));
}

} // namespace SceneMath
