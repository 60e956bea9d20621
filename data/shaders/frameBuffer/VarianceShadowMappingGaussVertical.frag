#version 330 core
// Three-tap binomial (1 2 1) blur along one axis; texelOffset is
// (0, 1 / height) here, so the same code blurs the other way given (1 / width, 0).
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec3 moments;

void main() {
    vec3 left = texture(textureSampler, uv - texelOffset).rgb;
    vec3 right = texture(textureSampler, uv + texelOffset).rgb;
    moments = texture(textureSampler, uv).rgb * 0.5 + (left + right) * 0.25;
}
