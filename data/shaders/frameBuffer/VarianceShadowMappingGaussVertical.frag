#version 330 core
// Seven-tap Gaussian along one axis; texelOffset is (0, 1 / height) here, so the
// same code blurs horizontally when given (1 / width, 0).
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec2 texelOffset;

layout(location = 0) out vec3 moments;

const float weights[4] = float[](0.2255859375, 0.193359375, 0.120849609375, 0.0537109375);

void main() {
    vec3 sum = texture(textureSampler, uv).rgb * weights[0];
    for (int i = 1; i < 4; ++i) {
        vec2 step = texelOffset * float(i);
        sum += texture(textureSampler, uv + step).rgb * weights[i];
        sum += texture(textureSampler, uv - step).rgb * weights[i];
    }
    moments = sum / (weights[0] + 2.0 * (weights[1] + weights[2] + weights[3]));
}
