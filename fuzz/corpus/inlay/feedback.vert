#version 330 core
layout(location = 0) in vec3 start;
/*: transform-feedback-varyings */
out vec3 position;
/*; */
void main() {
    position = start;
    gl_Position = vec4(start, 1.0);
}
