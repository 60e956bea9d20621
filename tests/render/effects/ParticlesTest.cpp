// ParticleSystem: checkpoint entries, continuous transform-feedback steps, drawing.
#include "render/ParticleSystem.h"

#include "EffectsScene.h"
#include "log/Log.h"
#include "render/Shader.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using EffectsScene::MainView;

// Joins each entry as "level caption message", so a test can compare a whole log sequence at once.
// The strings are copies, so the result stays valid after a later Log::clearEntries().
std::vector<std::string> records() {
    std::vector<std::string> lines;
    for (const LogEntry* entry : Log::entries())
        lines.push_back(std::string(Log::levelName(entry->level)) + " " + entry->caption + " " + entry->message);
    return lines;
}

class ParticlesTest : public ::testing::Test {
protected:
    // The skip returns from SetUp before a shader is built, since GL calls need a current context,
    // and gtest then leaves the test body out as well.
    void SetUp() override {
        if (!TestSupport::GLContext::ensure()) GTEST_SKIP() << TestSupport::GLContext::error();
        update.reset(new Shader("particles/fountain"));
        sprite.reset(new Shader("particles/sprite"));
        // Drops whatever building the two shaders logged, so records() starts from the test's own
        // entries.
        Log::clearEntries();
    }
    // The tests hand these out as raw pointers. The fixture is destroyed after the test body, so
    // both shaders outlive the particle systems local to it.
    std::unique_ptr<Shader> update, sprite;
};

TEST_F(ParticlesTest, InitialRecordsSeedOneEmitter) {
    std::vector<ParticleSystem::Record> records(ParticleSystem::RECORDS);
    ParticleSystem::initialRecords(records.data());
    EXPECT_EQ(1.0f, records[0].first);
    EXPECT_EQ(0.1f, records[0].second[0]);
    EXPECT_EQ(1.0f, records[0].second[1]);
    // Record 0 is the emitter, marked by a first value of 1. The rest must hold 0, and the assert
    // stops at the first slot that doesn't.
    for (int i = 1; i < ParticleSystem::RECORDS; ++i) ASSERT_EQ(0.0f, records[i].first) << i;
}

TEST_F(ParticlesTest, OnlyCreationAndTheFirstStepWriteCheckpoints) {
    ParticleSystem particles(update.get());
    EXPECT_EQ((std::vector<std::string>{"info Particles I100", "info Particles I200", "info Particles I500",
                                        "info Particles I600"}),
              records());
    Log::clearEntries();

    particles.step(1.0f / 60.0f);
    // The first step reads records 0-9: the emitter keeps itself and sprays four.
    EXPECT_EQ((std::vector<std::string>{"info Particles U100", "info Particles U150", "info Particles U190",
                                        "info Particles U200", "info Particles U300", "info Particles U400",
                                        "warning Rendered Vertices 5/5"}),
              records());
    EXPECT_EQ(5, particles.count);

    Log::clearEntries();
    particles.step(1.0f / 60.0f);
    EXPECT_TRUE(records().empty());
    // The emitter again writes itself and four new particles, and the four from the first step are
    // carried over: 1 + 4 + 4 = 9.
    EXPECT_EQ(9, particles.count);  // every step reads what the last one wrote
}

TEST_F(ParticlesTest, TheRecordBufferCapsTheCount) {
    ParticleSystem particles(update.get());
    // At the four new records a step seen above, 120 steps reach at most 1 + 4 * 120 = 481, so
    // RECORDS must not exceed that if this loop is to fill the buffer.
    for (int i = 0; i < 120; ++i) particles.step(1.0f / 60.0f);
    EXPECT_EQ(ParticleSystem::RECORDS, particles.count);
    for (const std::string& line : records()) EXPECT_EQ(std::string::npos, line.find("OpenGL Error")) << line;
}

TEST_F(ParticlesTest, PointsMoveBetweenFrames) {
    MainView main(glm::vec3(0, 0.5f, 3), glm::vec3(0, 0.5f, 0));
    ParticleSystem particles(update.get());
    // No group updates the system in this test, so its world matrix is brought up to date by hand
    // before drawing.
    particles.updateWorldMatrix();
    // Each frame starts from a cleared screen; otherwise points of the earlier frame would remain
    // and distort the comparison.
    auto frame = [&]() {
        EffectsScene::clearScreen();
        glUseProgram(sprite->program());
        particles.draw(main.view, sprite.get());
        return TestSupport::GLContext::readPixels(0, 0, 800, 600);
    };
    for (int i = 0; i < 30; ++i) particles.step(1.0f / 60.0f);
    const auto first = frame();
    particles.step(1.0f / 60.0f);
    particles.step(1.0f / 60.0f);
    const auto second = frame();

    ASSERT_GT(particles.count, 0);
    int lit = 0, changed = 0;
    // Counts on the red channel alone: a pixel is lit above 40, and changed when it differs by
    // more than 40 in either direction, so faint differences don't count.
    for (size_t i = 0; i < first.size(); ++i) {
        lit += first[i].r > 40;
        changed += std::abs(first[i].r - second[i].r) > 40;
    }
    EXPECT_GT(lit, 100);
    EXPECT_GT(changed, 50);
    // Sprites rise from the emitter at the origin, above the window's lower third.
    EXPECT_EQ(0, EffectsScene::brightness(0, 0, 800, 150));
}

TEST_F(ParticlesTest, AProgramThatDoesNotLinkReportsGLErrorsAndDrawsNothing) {
    Shader broken("particles/missing");
    // Cleared after the shader is built, so an error found below comes from creating or stepping
    // the particle system.
    Log::clearEntries();
    ParticleSystem particles(&broken);
    particles.step(0.1f);
    EXPECT_EQ(0, particles.count);
    bool reported = false;
    for (const std::string& line : records()) reported |= line.find("OpenGL Error") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
