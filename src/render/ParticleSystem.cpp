// ParticleSystem: transform-feedback particle records, stepped and drawn on the GPU.
#include "render/ParticleSystem.h"

#include "log/Log.h"
#include "render/Shader.h"
#include "render/View.h"

#include <cstddef>
#include <string>
#include <utility>

namespace {
// Steps point records on the GPU and draws the newest set. step() reads the source buffer,
// captures into the destination buffer and asks a query how many records came out. That number
// becomes count, the vertex count for both draw() and the next step. Until the first step count is
// 0 and draw() shows nothing.
const GLsizei STRIDE = sizeof(ParticleSystem::Record);
const void* offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

// The array must have room for RECORDS entries. All are zeroed first, which leaves record 0 as the
// only one with non-zero values.
void ParticleSystem::initialRecords(Record* records) {
    for (int i = 0; i < RECORDS; ++i) records[i] = Record{0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    records[0] = Record{1.0f, {0.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f}, 0.0f};
}

ParticleSystem::ParticleSystem(Shader* updateShader) : Model(), updateShader(updateShader) {
    Record initial[RECORDS];
    initialRecords(initial);
    checkpoint("I100");
    glGenVertexArrays(1, &updateVertexArray);
    glGenVertexArrays(1, &drawVertexArray);
    glGenBuffers(2, buffers);
    glGenQueries(2, queries);
    checkpoint("I200");
    glBindBuffer(GL_ARRAY_BUFFER, buffers[source]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(initial), initial, GL_DYNAMIC_COPY);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[destination]);
    // Same size as the source, 256 * 32 = 8192 bytes, because the two swap roles. It needs no
    // contents, as a step writes it before anything reads it. Feedback stops at the end of the
    // buffer, so at most 256 records survive a step.
    glBufferData(GL_ARRAY_BUFFER, sizeof(initial), nullptr, GL_DYNAMIC_COPY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    checkpoint("I500");
    checkpoint("I600");
    firstStep = true;
}

ParticleSystem::~ParticleSystem() {
    glDeleteQueries(2, queries);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &updateVertexArray);
    glDeleteVertexArrays(1, &drawVertexArray);
}

void ParticleSystem::checkpoint(const char* label) {
    Log::info("Particles", label);
    Log::checkGLError();
}

void ParticleSystem::step(float deltaTime) {
    // Copied because firstStep is cleared halfway through, while the checkpoints after that point
    // must still be logged.
    const bool instrumented = firstStep;
    // The buffer written last time is read this time.
    if (stepped) std::swap(source, destination);

    // Only the captured vertex outputs are wanted, so no points reach the screen during a step.
    glEnable(GL_RASTERIZER_DISCARD);
    if (updateShader) {
        glUseProgram(updateShader->program());
        updateShader->setUniform("deltaTime", deltaTime);
    } else {
        glUseProgram(0);
    }
    // The capture target has to be bound before feedback begins, and it must differ from the
    // buffer the attributes read.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[destination]);
    glBindVertexArray(updateVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[source]);
    for (GLuint location = 0; location < 4; ++location) glEnableVertexAttribArray(location);
    if (instrumented) checkpoint("U100");
    // The offsets follow Record: 0, then 4 after one float, 4 + 12 = 16, 16 + 12 = 28, and 28 + 4
    // = 32 is the stride. A change to Record must be matched here and in draw().
    glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, STRIDE, offset(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, STRIDE, offset(4));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, STRIDE, offset(16));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, STRIDE, offset(28));
    if (instrumented) checkpoint("U150");
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, queries[0]);
    if (instrumented) checkpoint("U190");
    glBeginTransformFeedback(GL_POINTS);
    if (instrumented) checkpoint("U200");
    // The first step cannot use count, which is still 0, so it takes a fixed number of the initial
    // records. Later steps process exactly what the previous one wrote.
    glDrawArrays(GL_POINTS, 0, firstStep ? FIRST_STEP_RECORDS : count);
    firstStep = false;
    glEndTransformFeedback();
    // Runs 3, 2, 1, 0: the comparison uses the value before the decrement, so the unsigned counter
    // never wraps inside the body.
    for (GLuint location = 4; location-- > 0;) glDisableVertexAttribArray(location);
    if (instrumented) checkpoint("U300");
    glDisable(GL_RASTERIZER_DISCARD);
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);

    // Waits until the GPU has finished the step, because count is needed on the CPU for the next
    // draw call.
    GLint available = 0;
    while (!available) glGetQueryObjectiv(queries[0], GL_QUERY_RESULT_AVAILABLE, &available);
    GLuint written = 0;
    glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &written);
    count = static_cast<int>(written);
    stepped = true;

    // Back to the default vertex array, so that attribute calls made elsewhere, as in
    // Mesh::draw(), do not alter this system's arrays.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    if (instrumented) {
        checkpoint("U400");
        Log::warning("Rendered Vertices", std::to_string(count) + "/" + std::to_string(written));
    }
}

void ParticleSystem::draw(View& view, Shader* shader) {
    shader->setUniform("mvp", view.viewProjection * getWorldMatrix());
    shader->setUniform("height2", size);
    // With size 1 and an aspect of 2 the width is 0.5.
    shader->setUniform("width2", size / view.aspect);
    glBindVertexArray(drawVertexArray);
    // The swap happens at the start of a step, so between steps the destination holds the newest
    // records.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[destination]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, STRIDE, offset(4));
    glDrawArrays(GL_POINTS, 0, count);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// The depth shader therefore receives height2 and width2 as well as mvp. Neither path tests the
// frustum.
void ParticleSystem::drawDepth(View& view, Shader* shader) { draw(view, shader); }
