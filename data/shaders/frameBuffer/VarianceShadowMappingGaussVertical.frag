#version 330 core
// Five-tap binomial (1 4 6 4 1) blur along one axis; texelOffset is
// (0, 1 / height) here, so the same code blurs the other way given (1 / width, 0).
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec3 moments;

const float weights[3] = float[](0.375, 0.25, 0.0625);

void main() {
    vec3 sum = texture(textureSampler, uv).rgb * weights[0];
    for (int i = 1; i < 3; ++i) {
        vec2 step = texelOffset * float(i);
        sum += texture(textureSampler, uv + step).rgb * weights[i];
        sum += texture(textureSampler, uv - step).rgb * weights[i];
    }
    moments = sum;
}
