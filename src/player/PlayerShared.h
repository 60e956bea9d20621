// What the PlayerController's job files share and nothing outside the player reads:
// conversions between glm and Bullet, the rotation math of the gun, the held
// body and support, and the few measures more than one job uses.
#pragma once

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace PlayerShared {

constexpr float STANDING_CENTRE = 0.875f;  // capsule centre above the feet
constexpr float PROBE_RADIUS = 0.15f;       // the stand-up sweep's sphere
const glm::vec3 NOT_HOLDING(-10000.0f);     // lastHeldPosition while nothing is carried

inline btVector3 toBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

inline glm::mat3 toGlm(const btMatrix3x3& m)
{
    glm::mat3 r;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            r[column][row] = m[row][column];
    return r;
}

inline btMatrix3x3 toBullet(const glm::mat3& m)
{
    return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

inline btTransform toBullet(const glm::mat4& m)
{
    btTransform t;
    t.setFromOpenGLMatrix(glm::value_ptr(m));
    return t;
}

inline glm::mat3 rotationAbout(float radians, const glm::vec3& axis)
{
    return glm::mat3(glm::rotate(glm::mat4(1.0f), radians, glm::normalize(axis)));
}

inline float clampedAcos(float cosine) { return std::acos(std::max(-1.0f, std::min(1.0f, cosine))); }

inline bool sharesPhase(const glm::vec3& a, const glm::vec3& b)
{
    return a.x * b.x != 0.0f || a.y * b.y != 0.0f || a.z * b.z != 0.0f;
}

inline bool isDynamic(const btCollisionObject* object) { return !object->isStaticOrKinematicObject(); }

}  // namespace PlayerShared
