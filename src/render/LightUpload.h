// Sending a LightBlock's ten uniform arrays to the current program.
#pragma once

class Shader;
struct LightBlock;

// "viewLightPosition" ... "spotCosCutoff", each with block.lightCount elements.
void uploadLightArrays(const Shader& shader, const LightBlock& block);
