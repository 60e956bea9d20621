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

#include <string>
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
    // Adds the blurred glow over what is drawn (the caller sets the blending):
    // only over the area the last render could leave glow in, since the rest of
    // the result is black and adding it changes no pixel.
    void drawComposite();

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
    // Pixels a glowing pixel's light spreads through both blurs, with room to
    // spare: the wide taps sit 1.2 level-3 texels (8 pixels each) out and
    // filter over a texel on either side, along both axes in each pass.
    static constexpr int BLUR_REACH = 64;

    // The part of the target (x, y, width, height in pixels) the blurred glow
    // can cover: the screen extent of every model the flat pass draws with a
    // glow texture, widened by BLUR_REACH. The whole target when one of them
    // cannot be bounded (no mesh, or reaching behind the eye); empty when
    // nothing glows.
    glm::ivec4 glowingArea() const;
    // glowingArea as the last render found it.
    glm::ivec4 lastArea{0};

private:
    void regenerateMipmaps(Texture* texture);
    // Grows bounds (pixels: x0, y0, x1, y1) by the models of group's subtree
    // that the flat pass draws with a glow texture; glowTexture is the one
    // bound when the group is reached (its style may replace it).
    void addGlowingBounds(const Group& group, const Texture* glowTexture, glm::vec4& bounds,
                          bool& unbounded) const;
    // Draws quad over the given attachment; outside `area` the attachment is
    // cleared instead (when area is smaller than the target).
    void blurInto(int attachment, Model* quad, const glm::ivec4& area);

    const std::string glowSamplerName{"glowSampler"};
};
