// Effects benchmark: one level-like frame at 800 x 600 with 4x multisampling
// under llvmpipe, timed pass by pass: the variance shadow map of one shadowed
// group (1024 x 1024), rendered as when a caster moved and kept as when all
// rest; the glow pass and its composite, with the blurs at half size as the
// game runs them and at full size, alternating in the same frames; a
// 256-record particle step; the main scene pass and a 60-character line of
// text. Every pass ends with glFinish, so the time is the driver's rendering,
// not just the submission.
//
// The main pass is the groups' render as the level game runs it; the shadowed
// group's map, rendered just before, is kept inside it.
#include "SceneMeshes.h"
#include "render/Font.h"
#include "render/AsciiCodepage.h"
#include "render/Glow.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/Shader.h"
#include "render/Shadow.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "render/Group.h"
#include "render/Light.h"

#include <GL/glew.h>
#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "support/Median.h"

namespace {

using Clock = std::chrono::steady_clock;
const int WARM_UP_FRAMES = 10;
const int FRAMES = 60;
const float FRAME_TIME = 1.0f / 60.0f;

using BenchSupport::median;

// Milliseconds the GL needs for what `pass` issues.
template <typename Pass>
double timed(Pass pass) {
    glFinish();
    const Clock::time_point start = Clock::now();
    pass();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Model* placed(Mesh* mesh, glm::vec3 at) {
    Model* model = new Model(mesh);
    model->setPosition(at.x, at.y, at.z);
    return model;
}

bool openWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(800, 600, 0, SDL_OPENGL)) return false;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

}  // namespace

int main() {
    if (!openWindow()) {
        std::printf("effects benchmark: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    {
        Camera camera(glm::vec3(0, 5, 12), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
        View view(&camera, glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f), 800, 600);
        std::unique_ptr<Mesh> box(EffectsScene::box(glm::vec3(-0.5f), glm::vec3(0.5f)));
        std::unique_ptr<Mesh> floor(EffectsScene::floor(12.0f, 0.0f));
        std::unique_ptr<Texture> grey(EffectsScene::solidTexture(200, 200, 200));
        std::unique_ptr<Texture> orange(EffectsScene::solidTexture(255, 140, 30));
        Shader lit("lit"), sprite("particles/sprite"), fountain("particles/fountain");
        Light sun(glm::vec3(0.2f), glm::vec3(0.9f), glm::vec3(0.5f), glm::vec3(0.3f, 1.0f, 0.4f));

        Style stone, glowing, sparks;
        stone.setShader(&lit);
        stone.setMaterial("white-plastic");
        stone.addTexture("diffuseSampler", grey.get());
        glowing.setShader(&lit);
        glowing.setMaterial("white-plastic");
        glowing.addTexture("diffuseSampler", orange.get());
        glowing.addTexture("glowSampler", orange.get());
        sparks.setShader(&sprite);

        // The shadowed group: a floor and 40 boxes; a glowing group of 6 boxes;
        // the particle system in a group of its own.
        std::vector<std::unique_ptr<Group>> groups;
        Group* shadowed = new Group(nullptr);
        shadowed->setStyle(&stone);
        shadowed->addLight(&sun);
        shadowed->addModel(placed(floor.get(), glm::vec3(0)));
        for (int i = 0; i < 40; ++i)
            shadowed->addModel(placed(box.get(), glm::vec3((i % 8) * 2.5f - 8.75f, 0.5f, (i / 8) * 2.5f - 6.0f)));
        std::unique_ptr<Shadow> shadow(new Shadow(shadowed, 90.0f, 1024.0f, 1024.0f));
        shadow->lookAt(glm::vec3(3, 12, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        shadowed->setShadow(shadow.get());
        groups.emplace_back(shadowed);

        Group* glowGroup = new Group(nullptr);
        glowGroup->setStyle(&glowing);
        glowGroup->addLight(&sun);
        for (int i = 0; i < 6; ++i) glowGroup->addModel(placed(box.get(), glm::vec3(i * 2.0f - 5.0f, 2.0f, 2.0f)));
        groups.emplace_back(glowGroup);

        Group* sparkGroup = new Group(nullptr);
        sparkGroup->setStyle(&sparks);
        ParticleSystem* particles = new ParticleSystem(&fountain);
        particles->setPosition(0, 1, 3);
        sparkGroup->addModel(particles);
        groups.emplace_back(sparkGroup);

        Glow glow(&groups, &view, 800, 600);
        Glow fullSizeGlow(&groups, &view, 800, 600, 1);
        Font font(16, new Fonts::Ascii, "Michroma.ttf");
        const std::string line(  // 60 characters
            "TOT: 16 UPDT: 2 GLOW: 5 3D: 7 2D: 1 FPS 60 (phase) [ok] 0123");

        std::vector<double> shadowMs, keptShadowMs, glowMs, fullGlowMs, compositeMs, fullCompositeMs, particleMs,
            sceneMs, textMs, frameMs;
        int particleCount = 0;
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; ++frame) {
            const Clock::time_point start = Clock::now();
            view.update(FRAME_TIME);
            view.computeFrustumPlanes();
            for (const std::unique_ptr<Group>& group : groups) group->update(view);
            const double particle = timed([&] {
                particles->step(FRAME_TIME);
                glUseProgram(sprite.program());
                particles->draw(view, &sprite);
            });
            particleCount = particles->count;
            // The full-size glow first, so the one the frame shows is the game's.
            const double fullGlowTime = timed([&] { fullSizeGlow.render(); });
            const double glowTime = timed([&] { glow.render(); });
            glViewport(0, 0, 800, 600);
            // As in a frame after a caster moved, then as in one where all rest.
            shadow->invalidateMap();
            const double map = timed([&] { shadow->renderMap(); });
            const double keptMap = timed([&] { shadow->renderMap(); });
            glViewport(0, 0, 800, 600);
            glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const double scene = timed([&] {
                for (const std::unique_ptr<Group>& group : groups)
                    if (group.get() != sparkGroup) group->render(view, nullptr, nullptr);
            });
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            // Both composites add the same glow: the second one adds it twice.
            const double fullComposite = timed([&] { fullSizeGlow.drawComposite(); });
            const double composite = timed([&] { glow.drawComposite(); });
            glDisable(GL_BLEND);
            const double text = timed([&] {
                font.drawText(view, 0.0f, 1.0f, line, glm::vec4(1), 10.0f, 590.0f);
            });
            glEnable(GL_DEPTH_TEST);
            SDL_GL_SwapBuffers();
            const double whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (frame < WARM_UP_FRAMES) continue;
            shadowMs.push_back(map);
            keptShadowMs.push_back(keptMap);
            glowMs.push_back(glowTime);
            fullGlowMs.push_back(fullGlowTime);
            compositeMs.push_back(composite);
            fullCompositeMs.push_back(fullComposite);
            particleMs.push_back(particle);
            sceneMs.push_back(scene);
            textMs.push_back(text);
            // The frame as the game runs it with every caster at rest: no map
            // rendered, the half-size glow alone.
            frameMs.push_back(whole - map - fullGlowTime - fullComposite);
        }

        const double shadowTime = median(shadowMs), glowTime = median(glowMs), particleTime = median(particleMs);
        const double sceneTime = median(sceneMs), textTime = median(textMs), frameTime = median(frameMs);
        std::printf("effects: %d frames at 800 x 600, 4x multisampling, median milliseconds per pass\n", FRAMES);
        std::printf("  shadow map 1024 x 1024 (depth, two blurs, mipmaps)  %8.2f ms\n", shadowTime);
        std::printf("  shadow map kept (no caster moved)                   %8.2f ms\n", median(keptShadowMs));
        std::printf("  glow, blurs 400 x 300 (flat pass, blurs, mipmaps)   %8.2f ms\n", glowTime);
        std::printf("  glow, blurs 800 x 600                               %8.2f ms\n", median(fullGlowMs));
        std::printf("  glow composite, blurs 400 x 300 / 800 x 600          %5.2f / %5.2f ms\n", median(compositeMs),
                    median(fullCompositeMs));
        std::printf("  particles (step + draw, %3d records)               %8.2f ms\n", particleCount, particleTime);
        std::printf("  main scene pass (47 models, lit, shadowed)          %8.2f ms\n", sceneTime);
        std::printf("  text (60 characters)                                %8.2f ms\n", textTime);
        std::printf("  whole frame, casters at rest                        %8.2f ms  (%.1f frames per second)\n",
                    frameTime, 1000.0 / frameTime);
        std::printf("  ratios to the main pass: shadow %.2f, glow %.2f, particles %.2f\n", shadowTime / sceneTime,
                    glowTime / sceneTime, particleTime / sceneTime);
        const double ratio = (shadowTime + glowTime + particleTime) / sceneTime;
        std::printf("target effects/offscreen-vs-main-ratio = %.2f (goal <= 1.5) %s\n", ratio,
                    ratio <= 1.5 ? "met" : "missed");
        groups.clear();
    }
    SDL_Quit();
    return 0;
}
