// Level benchmark: a generated level of 2,000 models in 200 styled, lit groups,
// 500 colliders (450 floor tiles, 50 ghost volumes), 500 rigid bodies (the
// models of the first 50 groups ride on them) and 200 triggers of all six
// kinds, compiled, run and torn down 10 times, as the level game loads and
// leaves a level.
//
// Reports the load time (compile, main program, finishLoad) and the teardown
// time (destroying the Interpreter), both as means of the 10 runs, and the heap
// allocations per frame made while the triggers run over 1,000 frames of the
// first run, after a 60-frame warm-up, with a moving camera, a changing
// looked-at collider and a shot every tenth frame (operator new and Bullet's
// allocator are counted in this binary).
#include <SDL.h>
#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/World.h"
#include "render/Group.h"
#include "render/Shader.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"
#include "level/Level.h"
#include "script/WordTable.h"

// ---- Allocation counting -------------------------------------------------
#include "support/AllocationCounter.h"
using BenchSupport::allocations;
using BenchSupport::bulletAlloc;
using BenchSupport::bulletFree;
using BenchSupport::counting;
using BenchSupport::median;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr int GROUPS = 200, MODELS_PER_GROUP = 10;
constexpr int BODY_GROUPS = 50;  // their models ride on rigid bodies: 500 bodies
constexpr int TILES = 450, GHOSTS = 50;
constexpr int TRIGGERS = 200;
constexpr int RUNS = 10;
// The first run plays its triggers for 1,000 frames after a warm-up; the others
// play the warm-up only, so each teardown meets a world with pairs and manifolds.
constexpr int WARM_UP_FRAMES = 60, FRAMES = 1000;
constexpr float FRAME = 1.0f / 60.0f;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string v3(float x, float y, float z) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g v3 ", x, y, z);
    return text;
}

// Where the i-th of `count` things stands on a 50 x 50 field around the origin.
glm::vec3 spot(int i, int count) {
    const int side = 1 + static_cast<int>(std::ceil(std::sqrt(double(count))));
    return glm::vec3(-25.0f + 50.0f * (i % side) / side, 0.0f, -25.0f + 50.0f * (i / side) / side);
}

// The six kinds: 50 collider triggers on ghosts over the bodies, 30 of each other kind.
enum Kind { PERMANENT, PROXIMITY, IN_OUT, RAYCAST, SHOT, KINDS_BESIDE_COLLIDER };
constexpr int PER_KIND = (TRIGGERS - GHOSTS) / KINDS_BESIDE_COLLIDER;

std::string generateLevel() {
    const char* materials[] = {"emerald", "jade", "ruby", "gold", "silver", "chrome", "copper", "pearl"};
    std::string level;
    level.reserve(1 << 20);
    level += "( generated: the level benchmark )\n";
    level += "fvariable hits fvariable touches fvariable near fvariable seen fvariable shots fvariable clock\n";
    level += "s\" lit\" s\" lit\" shader\n";
    level += "s\" debugXYZ.png\" s\" checker\" texture\n";
    // Trigger words: the work a level does every frame, without building anything.
    level += ": counted hits f@ 1 f+ hits f! 2.5 mod-time delta-time f+ clock f! ;\n";
    level += ": nearby near f@ delta-time f+ near f! ;\n";
    level += ": leaving near f@ 1 f- near f! stop-trigger ;\n";
    level += ": touched phase-collider@ v3drop touches f@ 1 f+ touches f! cdrop ;\n";
    level += ": looked seen f@ 1 f+ seen f! ;\n";
    level += ": shot shots f@ 1 f+ shots f! 0 0 0 v3 1 1 1 v3 v3+ v3drop ;\n";

    for (int s = 0; s < GROUPS; ++s) {
        level += "s\" style" + std::to_string(s) + "\" style s\" lit\" shader-style! s\" ";
        level += materials[s % 8];
        level += "\" material-style! s\" checker\" s\" diffuseSampler\" texture-style+!\n";
    }

    // A floor of overlapping tiles; the first ones are what the raycast and shot triggers watch.
    for (int t = 0; t < TILES; ++t) {
        const glm::vec3 at = spot(t, TILES);
        level += "push " + v3(at.x, -0.1f, at.z) + "translate " + v3(1.1f, 0.1f, 1.1f) + "box-collider ";
        if (t < PER_KIND)
            level += "s\" looked\" raycast-trigger ";
        else if (t < 2 * PER_KIND)
            level += "s\" shot\" shot-trigger ";
        else
            level += "cdrop ";
        level += "pop\n";
    }

    for (int g = 0; g < GROUPS; ++g) {
        const glm::vec3 at = spot(g, GROUPS);
        level += "group s\" style" + std::to_string(g) + "\" style-g! ";
        level += v3(0.2f, 0.2f, 0.2f) + v3(0.8f, 0.8f, 0.8f) + v3(0.5f, 0.5f, 0.5f) + v3(0.3f, -1.0f, 0.2f) +
                 "directional-light-g+!\n";
        level += "push " + v3(at.x, 0.0f, at.z) + "translate\n";
        for (int m = 0; m < MODELS_PER_GROUP; ++m) {
            level += "  push " + v3(0.3f * m, 0.4f, 0.3f * (m % 3)) + "translate ";
            if (g < BODY_GROUPS)
                level += v3(0.12f, 0.12f, 0.12f) + "box-rigid-body s\" debugXYZ.obj\" model cdrop pop\n";
            else
                level += "s\" debugXYZ.obj\" model pop\n";
        }
        level += "pop gdrop\n";
    }

    for (int t = 0; t < PER_KIND; ++t) {
        const glm::vec3 at = spot(t, PER_KIND);
        level += "s\" counted\" permanent-trigger ";
        level += "push " + v3(at.x, 1.0f, at.z) + "translate 2 s\" nearby\" proximity-trigger ";
        level += "1.5 4 s\" nearby\" s\" leaving\" in-out-trigger pop\n";
    }
    // Ghosts over the bodies of the first groups.
    for (int g = 0; g < GHOSTS; ++g) {
        const glm::vec3 at = spot(g, GROUPS);
        level += "push " + v3(at.x + 1.35f, 0.5f, at.z + 0.3f) + "translate " + v3(2.0f, 1.0f, 1.0f) +
                 "box-ghost-collider s\" touched\" collider-trigger pop\n";
    }
    return level;
}

struct Run {
    double compile = 0, mainProgram = 0, finishLoad = 0, teardown = 0;
    double load() const { return compile + mainProgram + finishLoad; }
};

}  // namespace

// Arguments, for profiling: [runs [measured frames]].
int main(int argc, char** argv) {
    const int runCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : RUNS;
    const int measuredFrames = argc > 2 ? std::max(0, std::atoi(argv[2])) : FRAMES;
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || (SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1), false) ||
        !SDL_SetVideoMode(WIDTH, HEIGHT, 0, SDL_OPENGL)) {
        std::printf("level benchmark: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::printf("level benchmark: GLEW failed\n");
        return 1;
    }
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);

    // The game compiles its own GUI and font shaders at start, before any level:
    // the GL driver's first compile (llvmpipe's JIT and the libraries it loads)
    // is paid there, not in a level load. Done here too, and shown.
    Clock::time_point warmUp = Clock::now();
    { Shader gui("Gui"); }
    const double driverWarmUp = millisecondsSince(warmUp);

    const std::string text = generateLevel();
    const WordTable& words = Level::vocabulary();
    Camera camera(glm::vec3(-25, 1.6f, -25), glm::vec3(0, 1.6f, 0), glm::vec3(0, 1, 0));
    View view(&camera, glm::perspective(glm::radians(60.0f), float(WIDTH) / HEIGHT, 0.1f, 100.0f), float(WIDTH),
              float(HEIGHT));

    std::vector<Run> runs;
    size_t models = 0, groups = 0, colliders = 0, bodies = 0, triggers = 0, errors = 0;
    unsigned long long warmUpAllocations = 0, frameAllocations = 0;
    double stepMilliseconds = 0;
    for (int r = 0; r < runCount; ++r) {
        Log::clearEntries();
        Run run;
        Level::Host host;
        host.view = &view;
        auto* level = new Level("generated.lvl", host, words);
        Interpreter* interpreter = &level->interpreter;
        LevelEnvironment& env = level->environment;

        Clock::time_point start = Clock::now();
        level->compileText(text);
        run.compile = millisecondsSince(start);
        start = Clock::now();
        level->runMainProgram();
        run.mainProgram = millisecondsSince(start);
        start = Clock::now();
        level->finishLoad();
        run.finishLoad = millisecondsSince(start);

        for (const LogEntry* entry : Log::entries())
            if (entry->level == LOG_ERROR) {
                if (errors++ < 5) std::printf("level error: %s: %s\n", entry->caption.c_str(), entry->message.c_str());
            }
        if (r == 0) {
            groups = level->rootGroups.size();
            triggers = level->triggers.size();
            colliders = level->colliders.size();
            bodies = level->resetSnapshots.size();
            for (const auto& group : level->rootGroups) models += group->models.size();
        }

        // The frames: the level's own frame step (triggers, world, groups),
        // with the camera moved and a collider looked at by hand.
        std::vector<Physics::Collider*> watched;
        for (const auto& collider : level->colliders)
            if (!level->resetSnapshots.count(collider.get())) watched.push_back(collider.get());
        for (int f = 0; f < WARM_UP_FRAMES + (r == 0 ? measuredFrames : 0); ++f) {
            camera.setPosition(-25.0f + 50.0f * (f % 600) / 600.0f, 1.6f, -25.0f + 0.05f * f);
            env.lookedAtCollider = watched[(f / 7) % watched.size()];
            env.shotFired = f % 10 == 0;
            const bool measured = f >= WARM_UP_FRAMES;
            const unsigned long long before = allocations;
            Clock::time_point stepStart = Clock::now();
            counting = true;
            level->step(FRAME);
            counting = false;
            if (measured) stepMilliseconds += millisecondsSince(stepStart);
            (measured ? frameAllocations : warmUpAllocations) += allocations - before;
        }

        if (r == 0) {
            // What the trigger words counted: proof that every kind fired and ran.
            auto variable = [&](const char* name) {
                float value;
                std::memcpy(&value, interpreter->variableMemory.data() + interpreter->variables.at(name), sizeof value);
                return value;
            };
            std::printf("trigger words ran, first run   hits %.0f, touches %.0f, near %.2f, seen %.0f, shots %.0f\n",
                        variable("hits"), variable("touches"), variable("near"), variable("seen"), variable("shots"));
        }

        start = Clock::now();
        delete level;
        run.teardown = millisecondsSince(start);
        runs.push_back(run);
        std::printf("run %2d: compile %7.2f ms, main program %7.2f ms, finishLoad %6.3f ms, load %7.2f ms, "
                    "teardown %6.2f ms\n",
                    r + 1, run.compile, run.mainProgram, run.finishLoad, run.load(), run.teardown);
    }

    auto mean = [&](double (*of)(const Run&)) {
        double sum = 0;
        for (const Run& run : runs) sum += of(run);
        return sum / runs.size();
    };
    auto worst = [&](double (*of)(const Run&)) {
        double most = 0;
        for (const Run& run : runs) most = std::max(most, of(run));
        return most;
    };
    const double load = mean([](const Run& r) { return r.load(); });
    const double teardown = mean([](const Run& r) { return r.teardown; });
    const double perFrame = measuredFrames ? double(frameAllocations) / measuredFrames : 0.0;

    std::printf("level                          %zu groups, %zu models, %zu colliders (%zu rigid bodies), %zu triggers\n",
                groups, models, colliders, bodies, triggers);
    std::printf("level text                     %zu bytes\n", text.size());
    std::printf("GL driver warm-up (GUI shader) %.2f ms, before the runs\n", driverWarmUp);
    std::printf("errors logged                  %zu\n", errors);
    std::printf("compile (mean of %d)            %.2f ms\n", runCount, mean([](const Run& r) { return r.compile; }));
    std::printf("main program (mean)            %.2f ms\n", mean([](const Run& r) { return r.mainProgram; }));
    std::printf("finishLoad (mean)              %.3f ms\n", mean([](const Run& r) { return r.finishLoad; }));
    // The first run also pays the GL driver's first mipmap generation (the
    // `texture` word; llvmpipe compiles its blit code then), once per process.
    std::printf("load, first run                %.2f ms\n", runs.front().load());
    std::printf("load (mean / worst)            %.2f / %.2f ms\n", load, worst([](const Run& r) { return r.load(); }));
    std::printf("teardown (mean / worst)        %.2f / %.2f ms\n", teardown,
                worst([](const Run& r) { return r.teardown; }));
    std::printf("frame step per frame           %.4f ms\n", stepMilliseconds / std::max(1, measuredFrames));
    std::printf("allocations, first %d frames   %llu (all runs)\n", WARM_UP_FRAMES, warmUpAllocations);
    std::printf("allocations, next %d frames  %llu (first run)\n", measuredFrames, frameAllocations);
    std::printf("target level/load-ms = %.2f (goal <= 250) %s\n", load, load <= 250 ? "met" : "missed");
    std::printf("target level/teardown-ms = %.2f (goal <= 50) %s\n", teardown, teardown <= 50 ? "met" : "missed");
    std::printf("target level/frame-allocations-per-frame = %.3f (goal <= 0) %s\n", perFrame,
                perFrame <= 0 ? "met" : "missed");
    SDL_Quit();
    return 0;
}
