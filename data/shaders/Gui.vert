#version 330 core
// Screen-space image quads in window pixels (origin bottom-left).
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;

uniform mat4 ortho;  // pixels to clip space

out vec2 uv;

void main() {
    uv = texCoord;
    gl_Position = ortho * vec4(position, 1.0);
}
