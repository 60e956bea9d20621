#version 330 core
// The debug model's own shader: a textured mesh, unlit.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;

uniform mat4 mvp;

out vec2 uv;

void main() {
    uv = texCoord;
    gl_Position = mvp * vec4(position, 1.0);
}
