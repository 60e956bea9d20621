#version 330 core
// Particle drawing: record positions through the group's model-view-projection.
layout(location = 0) in vec3 position;

uniform mat4 mvp;

void main() {
    gl_Position = mvp * vec4(position, 1.0);
}
