#version 330 core
// First two moments of the light depth; the slope term widens the variance of
// tilted surfaces so they do not shadow themselves.
in float lightDepth;

layout(location = 0) out vec3 moments;

void main() {
    float depth = clamp(lightDepth, 0.0, 1.0);
    float dx = dFdx(depth);
    float dy = dFdy(depth);
    moments = vec3(depth, depth * depth + 0.25 * (dx * dx + dy * dy), 0.0);
}
