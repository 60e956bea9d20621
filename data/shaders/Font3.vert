#version 330 core
// One point per character: its pen position in window pixels and its glyph
// index. The geometry stage turns it into the glyph's quad.
layout(location = 0) in vec2 pen;
layout(location = 1) in float glyphIndex;

out float vertexGlyph;

void main() {
    vertexGlyph = glyphIndex;
    gl_Position = vec4(pen, 0.0, 1.0);
}
