#version 330 core
in vec3 neverWritten;
out vec4 colour;
void main() { colour = vec4(neverWritten, 1.0); }
