// UniformBinding: material entries and hand-bound values for a model's own shader.
#include "render/UniformBinding.h"

#include "render/Material.h"
#include "render/Shader.h"

#include <glm/gtc/type_ptr.hpp>

// Collects pointers to material values under the locations the shader reports, then sends what
// they point at on each upload. Changed material values therefore need no rebuild, but another
// shader or material does. Rebuilding empties all five maps, so values bound by hand must be bound
// again afterwards.
void UniformBinding::rebuild() {
    if (!shader || !material) return;
    floats.clear();
    vec2s.clear();
    vec3s.clear();
    vec4s.clear();
    mat4s.clear();
    // The pointer's type selects the bind overload and so the map. A negative location means the
    // shader lacks the uniform, and it is skipped.
    auto bindIfPresent = [this](const char* name, const auto* value) {
        GLint location = shader->uniformLocation(name);
        if (location >= 0) bind(location, value);
    };
    bindIfPresent("ambientMaterial", &material->ambient);
    bindIfPresent("diffuseMaterial", &material->diffuse);
    bindIfPresent("specularMaterial", &material->specular);
    bindIfPresent("specularExponent", &material->specularExponent);
    bindIfPresent("dissolve", &material->dissolved);
    bindIfPresent("opticalDensity", &material->opticalDensity);
}

// The pointers are read here, so their targets must still be alive.
void UniformBinding::upload() const {
    for (const auto& [location, value] : floats) glUniform1f(location, *value);
    for (const auto& [location, value] : vec2s) glUniform2fv(location, 1, glm::value_ptr(*value));
    for (const auto& [location, value] : vec3s) glUniform3fv(location, 1, glm::value_ptr(*value));
    for (const auto& [location, value] : vec4s) glUniform4fv(location, 1, glm::value_ptr(*value));
    for (const auto& [location, value] : mat4s) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(*value));
}
