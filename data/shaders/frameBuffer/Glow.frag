#version 330 core
// Black (from an unbound or black texture) still writes depth, so models that
// do not glow hide the glowing ones behind them.
in vec2 uv;

uniform sampler2D glowSampler;

layout(location = 0) out vec4 glow;

void main() {
    glow = texture(glowSampler, uv);
}
