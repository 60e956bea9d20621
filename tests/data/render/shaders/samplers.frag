#version 330 core
uniform sampler2D a;
uniform sampler2D b;
uniform sampler2D projectedTextureSampler;
out vec4 colour;
void main() {
    colour = texture(a, vec2(0.5)) + texture(b, vec2(0.5)) + texture(projectedTextureSampler, vec2(0.5));
}
