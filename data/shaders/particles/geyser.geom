#version 330 core
// Particle update, geometry stage: a tall geyser. The emitter keeps itself and
// shoots two drops per step upwards in a narrow cone; drops rise, slow under
// gravity, fall back around the foot and are dropped when old.
// A drop's vector is its velocity; its clock its age.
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
const float upSpeed = 7.0;
const float spread = 0.9;
const vec3 gravity = vec3(0.0, -7.0, 0.0);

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
            float seed = now * 89.0 + float(i) * 5.17;
            float angle = noise(seed) * 6.2831853;
            float reach = spread * noise(seed + 1.3);
            vec3 velocity = vec3(cos(angle) * reach, upSpeed * (0.85 + 0.3 * noise(seed + 2.9)), sin(angle) * reach);
            emit(2.0, vPosition[0], velocity, 0.0);
        }
    } else if (vKind[0] > 1.5) {
        float age = vClock[0] + dt;
        if (age < lifetime) {
            vec3 velocity = vVector[0] + gravity * dt;
            emit(2.0, vPosition[0] + velocity * dt, velocity, age);
        }
    }
}
