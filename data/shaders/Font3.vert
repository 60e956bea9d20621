#version 330 core
// One point per character: its pen position in window pixels, its glyph index
// and its colour. The geometry stage turns it into the glyph's quad.
layout(location = 0) in vec2 pen;
layout(location = 1) in float glyphIndex;
layout(location = 2) in vec4 colour;

out float vertexGlyph;
out vec4 vertexColour;

void main() {
    vertexGlyph = glyphIndex;
    vertexColour = colour;
    gl_Position = vec4(pen, 0.0, 1.0);
}
