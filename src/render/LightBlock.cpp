// LightBlock: converting a list of lights into eye-space uniform arrays.
#include "render/LightBlock.h"

#include "render/Light.h"

// Copies lights into parallel arrays slot by slot, moving positions and directions into eye space
// on the way; the vector overload only forwards to the pointer one.
void LightBlock::fill(const Light* const* lights, int count, const glm::mat4& viewMatrix) {
    glm::mat3 viewRotation(viewMatrix);
    // A negative count gives 0 and a count of 5 gives 2, so the loop never writes past the arrays.
    lightCount = count < 0 ? 0 : (count > SLOTS ? SLOTS : count);
    for (int i = 0; i < lightCount; ++i) {
        const Light& light = *lights[i];
        if (light.kind == Light::DIRECTIONAL)
            viewLightPosition[i] = glm::vec4(viewRotation * light.position, 0.0f);
        else
            viewLightPosition[i] = viewMatrix * glm::vec4(light.position, 1.0f);
        ambientLight[i] = light.ambient;
        diffuseLight[i] = light.diffuse;
        specularLight[i] = light.specular;
        constantAttenuation[i] = light.constantAttenuation;
        linearAttenuation[i] = light.linearAttenuation;
        quadraticAttenuation[i] = light.quadraticAttenuation;
        if (light.kind == Light::SPOT) {
            viewSpotDirection[i] = viewRotation * light.spotDirection;
            spotExponent[i] = light.spotExponent;
        }
        // Written for every kind, so a slot that last held a spot light returns to -1 when a point
        // light takes it.
        spotCosCutoff[i] = light.spotCosCutoff;
    }
}

void LightBlock::fill(const std::vector<Light*>& lights, const glm::mat4& viewMatrix) {
    fill(lights.data(), static_cast<int>(lights.size()), viewMatrix);
}
