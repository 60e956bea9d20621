// Material: the record and the fixed table of named Phong materials.
#include "render/Material.h"

// Builds Phong materials and serves named ones from a table that is filled on the first request.
// Both lookup functions go through namedMaterials, so neither depends on a separate setup call.
// The constructor leaves dissolved and opticalDensity at their default of 1, so every table entry
// starts opaque.
Material::Material(const glm::vec3& ambient_, const glm::vec3& diffuse_, const glm::vec3& specular_,
                   float shininess, bool scaleBy128)
    : ambient(ambient_), diffuse(diffuse_), specular(specular_),
      specularExponent(scaleBy128 ? shininess * 128.0f : shininess) {}

namespace {

// Shared by the whole program; an empty table is the sign that it has not been filled yet.
std::map<std::string, Material> table;

void add(const char* name, glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular, float shininess) {
    // The last argument makes the constructor scale shininess by 128, so emerald's 0.6 is stored
    // as an exponent of 76.8. With emplace, a repeated name would keep its first entry and drop
    // the later one without notice.
    table.emplace(name, Material(ambient, diffuse, specular, shininess, true));
}

void fillTable() {
    using v = glm::vec3;
    add("emerald", v(0.0215f, 0.1745f, 0.0215f), v(0.07568f, 0.61424f, 0.07568f), v(0.633f, 0.727811f, 0.633f), 0.6f);
    add("jade", v(0.135f, 0.2225f, 0.1575f), v(0.54f, 0.89f, 0.63f), v(0.316228f, 0.316228f, 0.316228f), 0.1f);
    add("obsidian", v(0.05375f, 0.05f, 0.06625f), v(0.18275f, 0.17f, 0.22525f), v(0.332741f, 0.328634f, 0.346435f), 0.3f);
    add("pearl", v(0.25f, 0.20725f, 0.20725f), v(1.0f, 0.829f, 0.829f), v(0.296648f, 0.296648f, 0.296648f), 0.088f);
    add("ruby", v(0.1745f, 0.01175f, 0.01175f), v(0.61424f, 0.04136f, 0.04136f), v(0.727811f, 0.626959f, 0.626959f), 0.6f);
    add("turquoise", v(0.1f, 0.18725f, 0.1745f), v(0.396f, 0.74151f, 0.69102f), v(0.297254f, 0.30829f, 0.306678f), 0.1f);
    add("brass", v(0.329412f, 0.223529f, 0.027451f), v(0.780392f, 0.568627f, 0.113725f), v(0.992157f, 0.941176f, 0.807843f), 0.21794872f);
    add("bronze", v(0.2125f, 0.1275f, 0.054f), v(0.714f, 0.4284f, 0.18144f), v(0.393548f, 0.271906f, 0.166721f), 0.2f);
    add("chrome", v(0.25f, 0.25f, 0.25f), v(0.4f, 0.4f, 0.4f), v(0.774597f, 0.774597f, 0.774597f), 0.6f);
    add("copper", v(0.19125f, 0.0735f, 0.0225f), v(0.7038f, 0.27048f, 0.0828f), v(0.256777f, 0.137622f, 0.086014f), 0.1f);
    add("gold", v(0.24725f, 0.1995f, 0.0745f), v(0.75164f, 0.60648f, 0.22648f), v(0.628281f, 0.555802f, 0.366065f), 0.4f);
    add("silver", v(0.19225f, 0.19225f, 0.19225f), v(0.50754f, 0.50754f, 0.50754f), v(0.508273f, 0.508273f, 0.508273f), 0.4f);
    add("black-plastic", v(0.0f, 0.0f, 0.0f), v(0.01f, 0.01f, 0.01f), v(0.5f, 0.5f, 0.5f), 0.25f);
    add("cyan-plastic", v(0.0f, 0.1f, 0.06f), v(0.0f, 0.5098039f, 0.5098039f), v(0.50196075f, 0.50196075f, 0.50196075f), 0.25f);
    add("green-plastic", v(0.0f, 0.0f, 0.0f), v(0.1f, 0.35f, 0.1f), v(0.45f, 0.55f, 0.45f), 0.25f);
    add("red-plastic", v(0.0f, 0.0f, 0.0f), v(0.5f, 0.0f, 0.0f), v(0.7f, 0.6f, 0.6f), 0.25f);
    add("white-plastic", v(0.0f, 0.0f, 0.0f), v(0.55f, 0.55f, 0.55f), v(0.7f, 0.7f, 0.7f), 0.25f);
    add("yellow-plastic", v(0.0f, 0.0f, 0.0f), v(0.5f, 0.5f, 0.0f), v(0.6f, 0.6f, 0.5f), 0.25f);
    // The rubbers' 0.078125 gives an exponent of exactly 10, against 32 for the plastics' 0.25, so
    // their highlights are broader.
    add("black-rubber", v(0.02f, 0.02f, 0.02f), v(0.01f, 0.01f, 0.01f), v(0.4f, 0.4f, 0.4f), 0.078125f);
    add("cyan-rubber", v(0.0f, 0.05f, 0.05f), v(0.4f, 0.5f, 0.5f), v(0.04f, 0.7f, 0.7f), 0.078125f);
    add("green-rubber", v(0.0f, 0.05f, 0.0f), v(0.4f, 0.5f, 0.4f), v(0.04f, 0.7f, 0.04f), 0.078125f);
    add("red-rubber", v(0.05f, 0.0f, 0.0f), v(0.5f, 0.4f, 0.4f), v(0.7f, 0.04f, 0.04f), 0.078125f);
    add("white-rubber", v(0.05f, 0.05f, 0.05f), v(0.5f, 0.5f, 0.5f), v(0.7f, 0.7f, 0.7f), 0.078125f);
    add("yellow-rubber", v(0.05f, 0.05f, 0.0f), v(0.5f, 0.5f, 0.4f), v(0.7f, 0.7f, 0.04f), 0.078125f);
    // All three colours are black, so the exponent of 128 has no visible effect.
    add("void", v(0.0f, 0.0f, 0.0f), v(0.0f, 0.0f, 0.0f), v(0.0f, 0.0f, 0.0f), 1.0f);
    add("zefa-plastic", v(0.125f, 0.125f, 0.125f), v(0.5f, 0.5f, 0.5f), v(0.75f, 0.75f, 0.56f), 0.078125f);
    add("zefa-blue-plastic", v(0.0f, 0.0f, 0.0f), v(0.0f, 0.0f, 0.5f), v(0.6f, 0.6f, 0.7f), 0.25f);
}

}  // namespace

const std::map<std::string, Material>& namedMaterials() {
    // Later calls find entries and skip the fill, so references and iterators into the table stay
    // valid.
    if (table.empty()) fillTable();
    return table;
}

Material* findMaterial(const std::string& name) {
    const auto& materials = namedMaterials();
    auto found = materials.find(name);
    // The caller owns the returned copy and must delete it; changing it leaves the table entry and
    // earlier copies as they were.
    return found == materials.end() ? nullptr : new Material(found->second);
}
