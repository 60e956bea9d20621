// Glow: the post-process that makes textured surfaces shine. Every model of the
// level's normal top-level groups is drawn once more off screen with the
// "frameBuffer/Glow" shader, sampling its group style's "glowSampler" texture;
// the result is blurred both ways and added over the finished scene by the
// level game through `composite`.
//
// Models whose groups have no "glowSampler" draw black: they hide glowing
// models behind them but never glow themselves.
#pragma once

#include "render/FrameBuffer.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

class Group;
class Model;
class Shader;
class Texture;
class View;

class Glow : public FrameBuffer {
public:
    // groups: the level's normal top-level groups (not owned; re-pointed on every
    // level load). The target keeps width x height for its whole life.
    Glow(const std::vector<Group*>* groups, View* view, int width, int height);
    ~Glow() override;

    // The off-screen part: glow colours, blurred. Leaves the viewport at the
    // glow size and blending off.
    void render();

    const std::vector<Group*>* groups;
    View* view;
    Shader* glowShader;
    GLint glowSamplerLocation;
    Texture* result;  // first colour texture: the blurred glow
    Model* horizontalBlur;
    Model* verticalBlur;
    Model* composite;  // drawn with drawPlain by the level game, additively
    glm::vec2 texelOffset;  // (1 / width, 1 / height), shared by both blur quads

    // The mip level the blur shaders' wide taps read ("screen/gauss*").
    static constexpr int BLUR_LEVEL = 3;

private:
    // Draws quad over the whole of the given attachment, alone; leaves
    // framebuffer 0 bound.
    void blurInto(int attachment, Model* quad);
    void regenerateMipmaps(Texture* texture);
};
