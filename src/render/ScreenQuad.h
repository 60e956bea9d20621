// Screen quads of the off-screen passes: a model over clip space (-1, -1) to
// (1, 1) with a shader of its own that reads one texture as "textureSampler"
// and, when the shader has it, a texel step as "texelOffset".
#pragma once

#include <glm/glm.hpp>

class Model;
class Texture;

// texelOffset may be null; it must outlive the quad (the binding points at it).
Model* createScreenQuad(const char* shaderName, Texture* source, const glm::vec2* texelOffset);
// Deletes the quad and the shader it owns.
void deleteScreenQuad(Model* quad);

// Draws the 2-D texture `texture` over the whole viewport as it is, without
// a shader, depth test or blending (filled even in the wireframe debug mode).
void drawTextureOverViewport(unsigned texture);
