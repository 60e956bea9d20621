// Material: a Phong material record, and the table of 27 named materials.
#pragma once

#include <glm/glm.hpp>

#include <map>
#include <string>

struct Material {
    glm::vec3 ambient{0.0f};
    glm::vec3 diffuse{0.0f};
    glm::vec3 specular{0.0f};
    float specularExponent = 0.0f;
    float dissolved = 1.0f;  // opacity; below 1 the owning group draws in the transparent pass
    float opticalDensity = 1.0f;

    Material() = default;
    // specularExponent = shininess * 128 when scaleBy128, else shininess.
    Material(const glm::vec3& ambient, const glm::vec3& diffuse, const glm::vec3& specular,
             float shininess, bool scaleBy128);
};

// A new copy of the named material, or null for an unknown name (case-sensitive).
Material* findMaterial(const std::string& name);

// The named-material table, filled on first use.
const std::map<std::string, Material>& namedMaterials();
