#version 330 core
// Horizontal half of the glow blur, reading the flat colours. texelOffset is
// one screen pixel (1 / width, 1 / height); the wide taps read mip level
// blurLevel (3: one texel covers eight pixels), so the halo reaches about two
// dozen pixels. The kernel is the binomial 1 4 6 4 1 over those texels; each
// outer pair is one linearly filtered read placed between the two texels by
// their weights (1.2 texels out, weight 4 + 1), so three reads do the work of
// five. The flat colour itself, at the level one pixel of this pass covers
// (coreLevel), is kept where it is brighter, so the vertical pass spreads it.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;
uniform float blurLevel;
uniform float coreLevel;

layout(location = 0) out vec4 colour;

void main() {
    vec2 side = vec2(texelOffset.x, 0.0) * (8.0 * 1.2);
    vec4 sum = textureLod(textureSampler, uv, blurLevel) * 0.375;
    sum += (textureLod(textureSampler, uv + side, blurLevel) + textureLod(textureSampler, uv - side, blurLevel)) * 0.3125;
    colour = max(sum, textureLod(textureSampler, uv, coreLevel));
}
