#version 330 core
// Soft round spark; the style's diffuse colour tints it when it has a material.
in vec2 corner;

uniform vec3 diffuseMaterial;

layout(location = 0) out vec4 colour;

void main() {
    float fade = 1.0 - dot(corner, corner);
    if (fade <= 0.0) discard;
    vec3 tint = dot(diffuseMaterial, vec3(1.0)) > 0.0 ? diffuseMaterial : vec3(1.0, 0.6, 0.2);
    colour = vec4(tint, fade);
}
