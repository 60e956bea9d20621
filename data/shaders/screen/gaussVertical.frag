#version 330 core
// Vertical half of the glow blur. texelOffset is (1 / width, 1 / height); the
// wide taps read mip level 3, where one texel covers eight, so the halo reaches
// about two dozen pixels. The kernel is the binomial 1 4 6 4 1 over level-3
// texels; each outer pair is one linearly filtered read placed between the
// two texels by their weights (1.2 texels out, weight 4 + 1), so three reads
// do the work of five.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec4 colour;

void main() {
    vec2 side = vec2(0.0, texelOffset.y) * (8.0 * 1.2);
    vec4 sum = textureLod(textureSampler, uv, 3.0) * 0.375;
    sum += (textureLod(textureSampler, uv + side, 3.0) + textureLod(textureSampler, uv - side, 3.0)) * 0.3125;
    colour = max(sum, textureLod(textureSampler, uv, 0.0));
}
