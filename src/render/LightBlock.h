// LightBlock: up to two lights in eye space, as the uniform arrays a lit
// shader receives. A plain record: fill it from a group's lights once a frame,
// then send each array under its own name with lightCount elements.
//
// The block starts zeroed. A fill writes slot i from the i-th light; arrays a
// light's kind does not write (the spot direction and exponent of a point or
// directional light) keep what the slot held before.
#pragma once

#include <vector>

#include <glm/glm.hpp>

class Light;

struct LightBlock {
    enum { SLOTS = 2 };

    // Eye-space position (w = 1) or, for a directional light, direction (w = 0).
    glm::vec4 viewLightPosition[SLOTS] = {};
    glm::vec3 ambientLight[SLOTS] = {};
    glm::vec3 diffuseLight[SLOTS] = {};
    glm::vec3 specularLight[SLOTS] = {};
    float constantAttenuation[SLOTS] = {};
    float linearAttenuation[SLOTS] = {};
    float quadraticAttenuation[SLOTS] = {};
    glm::vec3 viewSpotDirection[SLOTS] = {}; // spot lights only; not normalised
    float spotExponent[SLOTS] = {};          // spot lights only
    float spotCosCutoff[SLOTS] = {};
    // Slots filled by the last fill: the element count of every array sent.
    int lightCount = 0;

    // Fills the slots from `lights` in order with the view matrix V; lights
    // beyond the two slots are left out.
    void fill(const Light* const* lights, int count, const glm::mat4& viewMatrix);
    void fill(const std::vector<Light*>& lights, const glm::mat4& viewMatrix);
};
