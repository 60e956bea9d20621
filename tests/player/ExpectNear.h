// expectNear for vectors in the player tests: each coordinate within the
// tolerance, the failure naming the coordinate that is off.
#pragma once

#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace PlayerTest {

inline void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

}  // namespace PlayerTest
