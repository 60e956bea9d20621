#version 330 core
// The atlas holds coverage; the text colour's alpha is scaled by it.
in vec2 uv;

uniform sampler2D textureSampler;
uniform vec4 textColor;

layout(location = 0) out vec4 colour;

void main() {
    float coverage = texture(textureSampler, uv).r;
    colour = vec4(textColor.rgb, textColor.a * coverage);
}
