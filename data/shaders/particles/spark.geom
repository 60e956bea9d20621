#version 330 core
// Each point becomes a screen-aligned square, larger than the plain sprite. width2 and height2 are its half
// extents in clip units at distance 1 (width2 already divided by the aspect),
// so sprites shrink with distance like everything else.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform float width2;
uniform float height2;

out vec2 corner;

const float spriteScale = 0.1;

void main() {
    vec4 centre = gl_in[0].gl_Position;
    if (centre.w <= 0.0) return; // behind the eye
    vec2 extent = vec2(width2, height2) * spriteScale;
    for (int i = 0; i < 4; ++i) {
        corner = vec2(i % 2 == 0 ? -1.0 : 1.0, i < 2 ? -1.0 : 1.0);
        gl_Position = centre + vec4(corner * extent, 0.0, 0.0);
        EmitVertex();
    }
    EndPrimitive();
}
