#version 330 core
// Particle update, geometry stage: embers drifting up from a wide disc. The
// emitter keeps itself and lets one ember rise per step from a random point
// of the disc; each climbs slowly, swaying on its own beat, and goes out.
// An ember's vector holds its sway beat and phase; its clock is its age.
layout(points) in;
layout(points, max_vertices = 2) out;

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

const float lifetime = 4.0;
const float discRadius = 2.5;
const float rise = 0.9;        // units per second
const float swayWidth = 0.25;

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
        float seed = now * 131.0;
        float angle = noise(seed) * 6.2831853;
        float reach = sqrt(noise(seed + 2.3)) * discRadius;
        vec3 start = vec3(cos(angle) * reach, 0.0, sin(angle) * reach);
        emit(2.0, start, vec3(1.0 + 2.0 * noise(seed + 4.1), noise(seed + 6.7) * 6.2831853, 0.0), 0.0);
    } else if (vKind[0] > 1.5) {
        float age = vClock[0] + dt;
        if (age < lifetime) {
            float beat = vVector[0].x;
            float phase = vVector[0].y;
            // The sway's velocity, so the ember's path stays smooth from step to step.
            vec3 velocity = vec3(cos(beat * age + phase), 0.0, sin(beat * age * 0.7 + phase))
                * swayWidth * beat + vec3(0.0, rise, 0.0);
            emit(2.0, vPosition[0] + velocity * dt, vVector[0], age);
        }
    }
}
