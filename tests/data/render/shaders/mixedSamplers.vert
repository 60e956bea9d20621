#version 330 core
// Samplers of three types, as the text program has them: after linking all read unit 0.
layout(location = 0) in vec3 position;
uniform sampler1D coordinates;
uniform usampler1D sizes;
out vec4 fromTables;
void main() {
    fromTables = texelFetch(coordinates, 0, 0) + vec4(texelFetch(sizes, 0, 0));
    gl_Position = vec4(position, 1.0);
}
