// Screen quads of the off-screen passes.
#include "render/ScreenQuad.h"

#include "render/Model.h"
#include "render/Shader.h"

Model* createScreenQuad(const char* shaderName, Texture* source, const glm::vec2* texelOffset) {
    Model* quad = Model::quad(-1.0f, -1.0f, 1.0f, 1.0f);
    Shader* shader = new Shader(shaderName);
    quad->setShader(shader);
    quad->addTexture(source, "textureSampler");
    const GLint location = shader->uniformLocation("texelOffset");
    // The location is -1 when the program has no active texelOffset; such a quad, or one given
    // null, gets no binding.
    if (texelOffset && location >= 0) quad->binding.bind(location, texelOffset);
    return quad;
}

void deleteScreenQuad(Model* quad) {
    // The shader pointer is read from the quad, so this comes first. The source texture is left
    // alone.
    delete quad->ownShader;
    delete quad;
}
