#version 330 core
// Copies a texture onto the screen; the blending set by the caller adds it.
in vec2 uv;

uniform sampler2D textureSampler;

layout(location = 0) out vec4 colour;

void main() {
    colour = texture(textureSampler, uv);
}
