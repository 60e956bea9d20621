#version 330 core
// Glow pass: a model drawn flat, textured with its group's glow texture.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;

uniform mat4 mvp;

out vec2 uv;

void main() {
    uv = texCoord;
    gl_Position = mvp * vec4(position, 1.0);
}
