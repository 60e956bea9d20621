// Light block upload through the shader's array setters (which fall back to "name[0]").
#include "render/LightUpload.h"

#include "render/Shader.h"
#include "render/LightBlock.h"

#include <glm/gtc/type_ptr.hpp>

// Sends the block's parallel arrays to the shader, each under the uniform name that matches its
// field. The vector arrays are passed as a pointer to the first float of slot 0, which relies on
// the slots lying one after another in memory. LightBlock::fill must run first, as it sets both
// the values and the count.
void uploadLightArrays(const Shader& shader, const LightBlock& block) {
    const GLsizei count = block.lightCount;
    shader.setUniform4fv(count, glm::value_ptr(block.viewLightPosition[0]), "viewLightPosition");
    shader.setUniform3fv(count, glm::value_ptr(block.ambientLight[0]), "ambientLight");
    shader.setUniform3fv(count, glm::value_ptr(block.diffuseLight[0]), "diffuseLight");
    shader.setUniform3fv(count, glm::value_ptr(block.specularLight[0]), "specularLight");
    shader.setUniform1fv(count, block.constantAttenuation, "constantAttenuation");
    shader.setUniform1fv(count, block.linearAttenuation, "linearAttenuation");
    shader.setUniform1fv(count, block.quadraticAttenuation, "quadraticAttenuation");
    shader.setUniform3fv(count, glm::value_ptr(block.viewSpotDirection[0]), "viewSpotDirection");
    shader.setUniform1fv(count, block.spotExponent, "spotExponent");
    shader.setUniform1fv(count, block.spotCosCutoff, "spotCosCutoff");
}
