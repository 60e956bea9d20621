#version 330 core
// Both halves of the glow blur in one pass, reading the flat colours: the
// kernel of gaussHorizontal and gaussVertical (binomial 1 4 6 4 1 over texels
// of blurLevel, each outer pair one linear read 1.2 texels out) on a 3 x 3
// grid, 8 screen pixels per texel (texelOffset is one screen pixel). As in
// the two passes, the halo of one axis alone is kept where it is brighter, so
// thin lines keep their glow along them; the sharp flat colour is added back
// by the composite, at full size.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;
uniform float blurLevel;

layout(location = 0) out vec4 colour;

const float CENTRE = 0.375;
const float SIDE = 0.3125;

void main() {
    vec2 across = vec2(texelOffset.x, 0.0) * (8.0 * 1.2);
    vec2 along = vec2(0.0, texelOffset.y) * (8.0 * 1.2);
    vec4 rows[3];
    vec4 centreColumn[3];
    for (int row = 0; row < 3; ++row) {
        vec2 at = uv + along * float(row - 1);
        vec4 centre = textureLod(textureSampler, at, blurLevel);
        rows[row] = centre * CENTRE +
                    (textureLod(textureSampler, at + across, blurLevel) + textureLod(textureSampler, at - across, blurLevel)) * SIDE;
        centreColumn[row] = centre;
    }
    vec4 both = rows[1] * CENTRE + (rows[0] + rows[2]) * SIDE;
    vec4 vertical = centreColumn[1] * CENTRE + (centreColumn[0] + centreColumn[2]) * SIDE;
    colour = max(both, max(rows[1], vertical));
}
