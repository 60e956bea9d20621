#version 330 core
// Expands a pen point into its glyph's quad: width x rows pixels with the lower
// left corner at (pen.x, pen.y + bottom), textured with the glyph's atlas cell.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in float vertexGlyph[];

uniform mat4 ortho;
uniform sampler1D glyphCoorinates; // (uMin, vMax, uMax, vMin) per glyph
uniform usampler1D glyphSizes;      // (width, rows, advance, bottom + 128) per glyph

out vec2 uv;

void corner(vec2 pixel, vec2 texCoord) {
    uv = texCoord;
    gl_Position = ortho * vec4(pixel, 0.0, 1.0);
    EmitVertex();
}

void main() {
    int glyph = int(vertexGlyph[0] + 0.5);
    vec4 cell = texelFetch(glyphCoorinates, glyph, 0);
    uvec4 size = texelFetch(glyphSizes, glyph, 0);
    if (size.x == 0u || size.y == 0u) return; // a blank: only its advance counts

    // Whole pixels: texels map one to one, and no neighbouring cell bleeds in.
    vec2 pen = floor(gl_in[0].gl_Position.xy + 0.5);
    vec2 lowerLeft = pen + vec2(0.0, float(int(size.w) - 128));
    vec2 extent = vec2(size.xy);
    corner(lowerLeft, cell.xy);
    corner(lowerLeft + vec2(extent.x, 0.0), cell.zy);
    corner(lowerLeft + vec2(0.0, extent.y), cell.xw);
    corner(lowerLeft + extent, cell.zw);
    EndPrimitive();
}
