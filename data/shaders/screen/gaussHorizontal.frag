#version 330 core
// Horizontal half of the glow blur. texelOffset is (1 / width, 1 / height); the
// wide taps read mip level 3, where one texel covers eight, so the halo reaches
// about two dozen pixels with five reads.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec4 colour;

const float weights[3] = float[](0.375, 0.25, 0.0625);

void main() {
    vec2 step = vec2(texelOffset.x * 8.0, 0.0);
    vec4 sum = textureLod(textureSampler, uv, 3.0) * weights[0];
    for (int i = 1; i < 3; ++i) {
        sum += textureLod(textureSampler, uv + step * float(i), 3.0) * weights[i];
        sum += textureLod(textureSampler, uv - step * float(i), 3.0) * weights[i];
    }
    colour = max(sum, textureLod(textureSampler, uv, 0.0));
}
