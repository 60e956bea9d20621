#version 330 core
// Particle update, geometry stage: the emitter keeps itself and sprays new
// particles every step; particles fall under gravity and are dropped when
// old; free records vanish. The buffer's size caps the number kept.
layout(points) in;
layout(points, max_vertices = 5) out;

in float vKind[];
in vec3 vPosition[];
in vec3 vVector[];
in float vClock[];

uniform float deltaTime;

/*: transform-feedback-varyings */
out float kind;
out vec3 position;
out vec3 vector;
out float clock;
/*; */

const float lifetime = 1.5;
const int sprayPerStep = 4;
const vec3 gravity = vec3(0.0, -1.5, 0.0);

float noise(float seed) {
    return fract(sin(seed * 12.9898 + 78.233) * 43758.5453);
}

void emit(float k, vec3 p, vec3 v, float c) {
    kind = k;
    position = p;
    vector = v;
    clock = c;
    EmitVertex();
    EndPrimitive();
}

void main() {
    float dt = max(deltaTime, 0.0);
    if (vKind[0] > 0.5 && vKind[0] < 1.5) {
        float now = vClock[0] + dt;
        emit(1.0, vPosition[0], vVector[0], now);
        for (int i = 0; i < sprayPerStep; ++i) {
            float seed = now * 97.0 + float(i) * 7.31;
            float angle = noise(seed) * 6.2831853;
            float reach = vVector[0].x * (0.5 + noise(seed + 1.7));
            vec3 velocity = vec3(cos(angle) * reach, vVector[0].y * (0.8 + 0.4 * noise(seed + 3.1)),
                                 sin(angle) * reach);
            float head = noise(seed + 5.3) * dt; // spread the batch along the step
            emit(2.0, vPosition[0] + velocity * head, velocity, head);
        }
    } else if (vKind[0] > 1.5) {
        float age = vClock[0] + dt;
        if (age < lifetime) {
            vec3 velocity = vVector[0] + gravity * dt;
            emit(2.0, vPosition[0] + velocity * dt, velocity, age);
        }
    }
}
