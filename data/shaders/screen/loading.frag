#version 330 core
// Dimmed and desaturated, so the level reads as a backdrop while the next loads.
in vec2 uv;

uniform sampler2D textureSampler;

layout(location = 0) out vec4 colour;

void main() {
    vec3 texel = texture(textureSampler, uv).rgb;
    float grey = dot(texel, vec3(0.299, 0.587, 0.114));
    colour = vec4(mix(vec3(grey), texel, 0.3) * 0.4, 1.0);
}
