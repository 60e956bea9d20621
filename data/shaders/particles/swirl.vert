#version 330 core
// Particle update, vertex stage: hands one 32-byte record to the geometry stage.
// Record: kind (1 emitter, 2 particle, 0 free), position, vector (emitter:
// spread and upward speed; particle: velocity), clock (seconds lived).
layout(location = 0) in float kind;
layout(location = 1) in vec3 position;
layout(location = 2) in vec3 vector;
layout(location = 3) in float clock;

out float vKind;
out vec3 vPosition;
out vec3 vVector;
out float vClock;

void main() {
    vKind = kind;
    vPosition = position;
    vVector = vector;
    vClock = clock;
}
