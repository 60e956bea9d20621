// Style: what a level gives a group to draw with: a shader, a material copy and
// textures by sampler name. `use` uploads all of it to the current program.
#pragma once

#include <map>
#include <string>

class Shader;
class Texture;
struct Material;

class Style {
public:
    Style() = default;
    ~Style();
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    void setShader(Shader* newShader) { shader = newShader; }
    // Replaces the material with a copy of the named one (null when unknown).
    void setMaterial(const std::string& name);
    // Needs a material; without one nothing changes and a warning is logged.
    void setDissolved(float value);
    void addTexture(const std::string& sampler, Texture* texture) { textures[sampler] = texture; }

    // Material uniforms, then textures: "projectedTextureSampler" on unit 1, every
    // other sampler on units 2, 3, ... in name order. Unit 0 stays free for the shadow map.
    void use(Shader* drawShader) const;

    Shader* shader = nullptr;      // not owned
    Material* material = nullptr;  // owned copy
    std::map<std::string, Texture*> textures;  // not owned
};
