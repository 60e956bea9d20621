#version 330 core
// Vertical half of the glow blur. texelOffset is (1 / width, 1 / height); the
// wide taps read mip level 3, where one texel covers eight, so the halo reaches
// about two dozen pixels with seven reads.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec4 colour;

const float weights[4] = float[](0.2255859375, 0.193359375, 0.120849609375, 0.0537109375);

void main() {
    vec2 step = vec2(0.0, texelOffset.y * 8.0);
    vec4 sum = textureLod(textureSampler, uv, 3.0) * weights[0];
    for (int i = 1; i < 4; ++i) {
        sum += textureLod(textureSampler, uv + step * float(i), 3.0) * weights[i];
        sum += textureLod(textureSampler, uv - step * float(i), 3.0) * weights[i];
    }
    sum /= weights[0] + 2.0 * (weights[1] + weights[2] + weights[3]);
    colour = max(sum, textureLod(textureSampler, uv, 0.0));
}
