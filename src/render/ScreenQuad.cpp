// Screen quads of the off-screen passes.
#include "render/ScreenQuad.h"

#include "render/Model.h"
#include "render/Shader.h"

#include <GL/glew.h>

Model* createScreenQuad(const char* shaderName, Texture* source, const glm::vec2* texelOffset) {
    Model* quad = Model::quad(-1.0f, -1.0f, 1.0f, 1.0f);
    Shader* shader = new Shader(shaderName);
    // Must precede addTexture, which looks the sampler up in the own shader.
    quad->setShader(shader);
    quad->addTexture(source, "textureSampler");
    const GLint location = shader->uniformLocation("texelOffset");
    // The location is -1 when the shader has no active texelOffset; nothing is bound then.
    if (texelOffset && location >= 0) quad->binding.bind(location, texelOffset);
    return quad;
}

void deleteScreenQuad(Model* quad) {
    // The model doesn't own its shader, so it is deleted here, while the quad can still supply the
    // pointer. The source texture is left alone.
    delete quad->ownShader;
    delete quad;
}

void drawTextureOverViewport(unsigned texture) {
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    // Saved and restored so that a wireframe mode doesn't reduce the quad to its outline.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Program 0 selects the fixed pipeline; depth test and blending stay off afterwards.
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);  // counter-clockwise: kept by back-face culling
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}
