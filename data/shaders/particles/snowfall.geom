#version 330 core
// Particle update, geometry stage: a curtain of flakes falling from a square
// below the emitter. The emitter keeps itself and drops two flakes per step
// at random points of the square; each falls slowly, drifting sideways, and
// melts after its fall. A flake's vector is its velocity; its clock its age.
layout(points) in;
layout(points, max_vertices = 3) out;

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

const float lifetime = 2.0;
const float halfWidth = 3.0;
const float fall = 2.5;        // units per second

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
        for (int i = 0; i < 2; ++i) {
            float seed = now * 173.0 + float(i) * 3.7;
            vec3 start = vec3((noise(seed) * 2.0 - 1.0) * halfWidth, 0.0, (noise(seed + 1.9) * 2.0 - 1.0) * halfWidth);
            vec3 drift = vec3(noise(seed + 3.3) - 0.5, -fall * (0.8 + 0.4 * noise(seed + 5.1)), noise(seed + 7.7) - 0.5);
            emit(2.0, start, drift, 0.0);
        }
    } else if (vKind[0] > 1.5) {
        float age = vClock[0] + dt;
        if (age < lifetime)
            emit(2.0, vPosition[0] + vVector[0] * dt, vVector[0], age);
    }
}
