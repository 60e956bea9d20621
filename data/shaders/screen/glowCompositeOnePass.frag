#version 330 core
// The glow in one pass, blurred as it is put on the screen: the kernel of
// gaussHorizontal and gaussVertical (binomial 1 4 6 4 1 over texels of the
// wide level, each outer pair one linear read 1.2 texels out) on a 3 x 3 grid
// of reads of the flat colours' 8 x 8 means (texelOffset is one screen pixel).
// As in the two passes, the halo of one axis alone is kept where it is
// brighter, so thin lines keep their glow along them. Then as glowComposite:
// the larger of the halo and the sharp flat colour, the colour divided by the
// alpha once; the caller's blending (source alpha, one) adds it.
in vec2 uv;

uniform sampler2D textureSampler;  // the flat colours' wide level
uniform sampler2D flatSampler;     // the flat colours, one texel per pixel
uniform vec2 texelOffset;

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
        vec4 centre = textureLod(textureSampler, at, 0.0);
        rows[row] = centre * CENTRE +
                    (textureLod(textureSampler, at + across, 0.0) + textureLod(textureSampler, at - across, 0.0)) * SIDE;
        centreColumn[row] = centre;
    }
    vec4 both = rows[1] * CENTRE + (rows[0] + rows[2]) * SIDE;
    vec4 vertical = centreColumn[1] * CENTRE + (centreColumn[0] + centreColumn[2]) * SIDE;
    vec4 texel = max(max(both, max(rows[1], vertical)), textureLod(flatSampler, uv, 0.0));
    colour = vec4(texel.rgb / max(texel.a, 1.0 / 255.0), texel.a);
}
