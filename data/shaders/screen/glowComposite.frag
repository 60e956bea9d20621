#version 330 core
// Puts the glow on the screen: the larger of the blurred halo and the sharp
// flat colour of the glowing surfaces, with its alpha; the caller's blending
// (source alpha, one) adds it. The blur darkened the colour and the alpha
// alike, so the colour is divided by the alpha once: the added light then
// fades linearly with the blur, not with its square.
in vec2 uv;

uniform sampler2D textureSampler;  // the halo, blurred both ways
uniform sampler2D flatSampler;     // the flat colours, one texel per pixel

layout(location = 0) out vec4 colour;

void main() {
    vec4 texel = max(texture(textureSampler, uv), textureLod(flatSampler, uv, 0.0));
    colour = vec4(texel.rgb / max(texel.a, 1.0 / 255.0), texel.a);
}
