#version 330 core
// Shadow map pass: positions through the light's camera. The depth written is
// linear (clip w over the far plane 100), the same quantity the lit shader
// computes from shadowMvpMatrix, so both sides compare like with like.
layout(location = 0) in vec3 position;

uniform mat4 mvp;

out float lightDepth;

void main() {
    gl_Position = mvp * vec4(position, 1.0);
    lightDepth = gl_Position.w / 100.0;
}
