#version 330 core
// Full-screen quad already in clip space; the blur reads its texels by place.
layout(location = 0) in vec3 position;

void main() {
    gl_Position = vec4(position.xy, 0.0, 1.0);
}
