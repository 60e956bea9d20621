#version 330 core
in vec4 fromTables;
uniform sampler2D atlas;
out vec4 colour;
void main() { colour = fromTables * texture(atlas, vec2(0.5)); }
