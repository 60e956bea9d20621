#version 330 core
// Declared, never defined: the compiler accepts it, the linker cannot.
vec4 definedNowhere();
out vec4 colour;
void main() { colour = definedNowhere(); }
