#version 330 core
// The flat colours' wide level in one pass, one texel per 8 x 8 screen pixels:
// their mean, as the third mip level holds it. Each of the 16 linear reads
// falls on the corner of four screen pixels and takes their mean; the texel's
// centre sits between the middle four reads (texelOffset is one screen pixel).
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec4 colour;

void main() {
    vec4 sum = vec4(0.0);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            sum += textureLod(textureSampler, uv + texelOffset * vec2(float(2 * column - 3), float(2 * row - 3)), 0.0);
    colour = sum * (1.0 / 16.0);
}
