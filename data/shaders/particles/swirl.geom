#version 330 core
// Particle update, geometry stage: a rising spiral. The emitter keeps itself
// and releases two particles per step at its foot, on opposite arms; each
// circles the axis while it climbs and widens, and is dropped at the top.
// A particle's vector holds its starting angle; its clock is its age.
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
const float climb = 3.0;       // units per second
const float turnRate = 3.0;    // radians per second
const float foot = 0.3;        // radius at the foot
const float widening = 0.6;    // radius gained per second

void emit(float k, vec3 p, vec3 v, float c) {
    kind = k;
    position = p;
    vector = v;
    clock = c;
    EmitVertex();
    EndPrimitive();
}

vec3 onSpiral(float startAngle, float age) {
    float angle = startAngle + turnRate * age;
    float radius = foot + widening * age;
    return vec3(cos(angle) * radius, climb * age, sin(angle) * radius);
}

void main() {
    float dt = max(deltaTime, 0.0);
    if (vKind[0] > 0.5 && vKind[0] < 1.5) {
        float now = vClock[0] + dt;
        emit(1.0, vPosition[0], vVector[0], now);
        float startAngle = now * 5.0;
        emit(2.0, onSpiral(startAngle, 0.0), vec3(startAngle, 0.0, 0.0), 0.0);
        emit(2.0, onSpiral(startAngle + 3.1415927, 0.0), vec3(startAngle + 3.1415927, 0.0, 0.0), 0.0);
    } else if (vKind[0] > 1.5) {
        float age = vClock[0] + dt;
        if (age < lifetime)
            emit(2.0, onSpiral(vVector[0].x, age), vVector[0], age);
    }
}
