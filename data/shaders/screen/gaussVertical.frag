#version 330 core
// Vertical half of the glow blur, reading the horizontal pass. The same kernel
// as there, 8 screen pixels per texel (texelOffset is one screen pixel), read
// at blurLevel, the level of the horizontal pass's texture whose texels cover
// eight pixels. The horizontal halo alone (the horizontal kernel again, over
// the flat colours at flatBlurLevel) is kept where it is brighter; the sharp
// flat colour is added back by the composite, at full size.
in vec2 uv;

uniform sampler2D textureSampler;
uniform sampler2D flatSampler;
uniform vec2 texelOffset;
uniform float blurLevel;
uniform float flatBlurLevel;

layout(location = 0) out vec4 colour;

vec4 kernel(sampler2D source, vec2 side, float level) {
    vec4 sum = textureLod(source, uv, level) * 0.375;
    return sum + (textureLod(source, uv + side, level) + textureLod(source, uv - side, level)) * 0.3125;
}

void main() {
    vec4 vertical = kernel(textureSampler, vec2(0.0, texelOffset.y) * (8.0 * 1.2), blurLevel);
    vec4 horizontal = kernel(flatSampler, vec2(texelOffset.x, 0.0) * (8.0 * 1.2), flatBlurLevel);
    colour = max(vertical, horizontal);
}
