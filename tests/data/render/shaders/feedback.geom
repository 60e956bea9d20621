#version 330 core
layout(points) in;
layout(points, max_vertices = 1) out;
out vec3 position;
/*: transform-feedback-varyings */
out vec3 velocity;
out float seed;
/*; */
void main() {
    position = gl_in[0].gl_Position.xyz;
    velocity = vec3(1.0);
    seed = 0.5;
    EmitVertex();
}
