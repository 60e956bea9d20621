#version 330 core
uniform sampler2D textureSampler;

in vec2 uv;
out vec4 colour;

void main() {
    colour = texture(textureSampler, uv);
}
