// Style: material and texture upload for a group's program.
#include "render/Style.h"

#include "log/Log.h"
#include "render/Material.h"
#include "render/Shader.h"
#include "render/Texture.h"

#include <string>

namespace {
const char* const PROJECTED_SAMPLER = "projectedTextureSampler";
constexpr GLint PROJECTED_UNIT = 1;
constexpr GLint FIRST_STYLE_UNIT = 2;
}  // namespace

Style::~Style() { delete material; }

void Style::setMaterial(const std::string& name) {
    // The old copy is freed before the lookup, so a pointer to it kept elsewhere dangles even when
    // the same name is set again.
    delete material;
    material = findMaterial(name);
}

void Style::setDissolved(float value) {
    if (!material) {
        Log::warning("Cannot set dissolved, Style has no Material", std::to_string(value));
        return;
    }
    material->dissolved = value;
}

void Style::use(Shader* drawShader) const {
    if (!drawShader) {
        Log::error("Using Style without any Shader", "Style::use");
        return;
    }
    // Without a material these uniforms keep whatever the program last held.
    if (material) {
        drawShader->setUniform("ambientMaterial", material->ambient);
        drawShader->setUniform("diffuseMaterial", material->diffuse);
        drawShader->setUniform("specularMaterial", material->specular);
        drawShader->setUniform("specularExponent", material->specularExponent);
        drawShader->setUniform("dissolved", material->dissolved);
    }
    GLint unit = FIRST_STYLE_UNIT;
    for (const auto& [sampler, texture] : textures) {
        bool projected = sampler == PROJECTED_SAMPLER;
        // Only the other samplers advance the counter: keys "a", "projectedTextureSampler" and "z"
        // get units 2, 1 and 3.
        GLint textureUnit = projected ? PROJECTED_UNIT : unit++;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        // A null texture still takes its unit, which keeps its earlier binding.
        if (texture) glBindTexture(texture->target, texture->id);
        // A sampler the program lacks gives location -1, which glUniform1i ignores, though its
        // unit stays used up.
        glUniform1i(drawShader->uniformLocation(sampler), textureUnit);
    }
}
