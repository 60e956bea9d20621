// ParticleSystem: a GPU particle system. Records live in two GL buffers; each step an
// update program reads every record of one buffer and transform feedback writes
// its outputs into the other (rasterisation off), then the two swap roles. The
// records are drawn as points through the owning group's style shader.
//
// Only a system's first step is instrumented (six "Particles" checkpoints with
// a GL error check and a "Rendered Vertices" warning), so a running level does
// not add log records every frame.
#pragma once

#include "render/Model.h"

#include <GL/glew.h>

class Shader;
class View;

class ParticleSystem : public Model {
public:
    // Record layout: 32 bytes, interleaved, also the feedback output layout.
    struct Record {
        float first;      // location 0
        float position[3];  // location 1; the draw's attribute 0
        float second[3];  // location 2
        float last;       // location 3
    };
    static_assert(sizeof(Record) == 32, "particle records are 32 bytes");
    static constexpr int RECORDS = 256;
    static constexpr int FIRST_STEP_RECORDS = 10;

    // updateShader is not owned (it belongs to whoever created the system).
    explicit ParticleSystem(Shader* updateShader);
    ~ParticleSystem() override;

    void draw(View& view, Shader* shader) override;
    void drawDepth(View& view, Shader* shader) override;
    // The records move every step.
    bool changesOnItsOwn() const override { return true; }

    // One transform-feedback update over the live records.
    void step(float deltaTime);

    // The 256 records a system starts from: record 0 is the emitter seed.
    static void initialRecords(Record* records);

    GLuint buffers[2] = {0, 0};
    GLuint updateVertexArray = 0;
    GLuint drawVertexArray = 0;
    int count = 0;
    int source = 1;
    int destination = 0;
    float size = 1.0f;
    bool firstStep = false;
    Shader* updateShader;

private:
    void checkpoint(const char* label);

    GLuint queries[2] = {0, 0};
    bool stepped = false;  // a step has written `destination`
};
