// Light: a scene node with Phong light parameters, of one of three kinds.
//
// The light's location is the position of its Transform part, used directly as
// a world position (lights are never children of other nodes). A directional
// light keeps there the unit direction it points towards instead. Groups turn
// their lights into an eye-space LightBlock each frame.
#pragma once

#include <cstdint>

#include "scene/Transform.h"

class Light : public Transform {
public:
    enum Kind { DIRECTIONAL = 0, POINT = 1, SPOT = 2 };

    int32_t kind;
    glm::vec3 ambient;
    glm::vec3 diffuse;
    glm::vec3 specular;
    float constantAttenuation;
    float linearAttenuation;
    float quadraticAttenuation;
    glm::vec3 spotDirection; // world space; zero unless spot
    float spotExponent;      // zero unless spot
    float spotCosCutoff;     // cosine of the spot's half angle as given; -1 unless spot

    // Directional: points along `direction` (normalised), no attenuation.
    Light(glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular, glm::vec3 direction);
    // Point light at the origin.
    Light(glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
          float constant, float linear, float quadratic);
    // Spot light at the origin.
    Light(glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
          glm::vec3 spotDirection, float spotExponent, float spotCosCutoff,
          float constant, float linear, float quadratic);

    // A light is not scaled.
    void setScale(float x, float y, float z) override;
    void resetScale() override;
    void scale(float x, float y, float z, int space) override;
    // A directional light stores the new direction normalised.
    void setPosition(float x, float y, float z) override;
    // A directional light goes back to the direction (0, 0, 1).
    void resetPosition() override;
};
