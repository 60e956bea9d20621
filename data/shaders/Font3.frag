#version 330 core
// The atlas holds coverage; the text colour's alpha is scaled by it. Glyph
// quads sit on whole pixels with one texel per pixel, so the texel is fetched
// unfiltered: filtering (anisotropic filtering above all) would blend in the
// neighbouring cells of the atlas.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec4 textColor;

layout(location = 0) out vec4 colour;

void main() {
    ivec2 texel = ivec2(floor(uv * vec2(textureSize(textureSampler, 0))));
    float coverage = texelFetch(textureSampler, texel, 0).r;
    colour = vec4(textColor.rgb, textColor.a * coverage);
}
