#version 330 core
// Puts a blurred texture on the screen with its alpha; the caller's blending
// (source alpha, one) adds it. The blur darkened the colour and the alpha
// alike, so the colour is divided by the alpha once: the added light then
// fades linearly with the blur, not with its square.
in vec2 uv;

uniform sampler2D textureSampler;

layout(location = 0) out vec4 colour;

void main() {
    vec4 texel = texture(textureSampler, uv);
    colour = vec4(texel.rgb / max(texel.a, 1.0 / 255.0), texel.a);
}
