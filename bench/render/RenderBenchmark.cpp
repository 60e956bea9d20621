// Rendering-core benchmark: 1,000 models sharing three meshes in 20 styled,
// lit groups, drawn through the main view at 800 x 600.
//
// Reports frames per second with the real driver, heap allocations per
// steady-state frame (operator new is counted in this binary), and our own CPU
// time per model draw: frames run again with every GL call the frame makes
// replaced by an empty function, so what remains is the engine's own work.
#include "log/Log.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "render/Group.h"
#include "render/Light.h"

#include <SDL.h>
#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// ---- Allocation counting -------------------------------------------------
static unsigned long long allocationCount = 0;

// Replaces the global allocator for the whole program; the default array form calls this one, so
// new[] is counted too. A zero size becomes 1 because malloc(0) may return null, which would be
// taken here for running out of memory.
void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete must hand it to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// ---- Skipping the driver -------------------------------------------------
// GL 1.1 entry points are plain symbols: this binary's definitions win over
// libGL's, and forward to the real ones unless skipping.
static bool skipDriver = false;
// Goes up in skipped frames as well, because the time per draw is divided by it.
static unsigned long long drawCalls = 0;

// The count comes before the skip test, so frames without the driver still report how many draws
// they asked for.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++drawCalls;
    if (skipDriver) return;
    using Real = void (*)(GLenum, GLint, GLsizei);
    // RTLD_NEXT looks past this binary's own definition; calling glDrawArrays by name here would
    // recurse forever. The lookup runs once, on the first forwarded call, which the warm-up frames
    // make before anything is measured.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glDrawArrays"));
    real(mode, first, count);
}

extern "C" void glBindTexture(GLenum target, GLuint texture) {
    if (skipDriver) return;
    using Real = void (*)(GLenum, GLuint);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glBindTexture"));
    real(target, texture);
}

// Later entry points go through GLEW's function pointers: swap in empty ones.
template <typename Pointer>
struct Empty;
// Matches a pointer to any function returning void and deduces its parameters, so call has exactly
// the signature and calling convention of the entry it replaces. An entry point that returns a
// value finds only the undefined primary template and does not compile.
template <typename... Arguments>
struct Empty<void(GLAPIENTRY*)(Arguments...)> {
    static void GLAPIENTRY call(Arguments...) {}
};

// One replaced entry: slot is the address of GLEW's pointer variable, saved the driver function it
// held.
struct SwappedEntry {
    void** slot;
    void* saved;
};
// Empty while the driver is in use; filled when skipping starts and cleared once the entries are
// restored.
static std::vector<SwappedEntry> swapped;

// The old pointer has to be saved before the slot is overwritten, or there would be nothing to
// restore.
template <typename Pointer>
static void swapOut(Pointer& entry) {
    swapped.push_back({reinterpret_cast<void**>(&entry), reinterpret_cast<void*>(entry)});
    entry = &Empty<Pointer>::call;
}

// Calls must alternate between true and false. A second true in a row would save the empty
// functions as if they were the driver's, and restoring in list order would leave those in place.
static void setDriverSkipped(bool skip) {
    skipDriver = skip;
    if (!skip) {
        for (const SwappedEntry& entry : swapped) *entry.slot = entry.saved;
        swapped.clear();
        return;
    }
    // Needs glewInit to have filled these pointers. An entry point that a frame calls but that is
    // not swapped still reaches the driver, and its time is then counted as the engine's.
    swapOut(__glewUseProgram);
    swapOut(__glewUniform1i);
    swapOut(__glewUniform1f);
    swapOut(__glewUniform1fv);
    swapOut(__glewUniform2fv);
    swapOut(__glewUniform3fv);
    swapOut(__glewUniform4fv);
    swapOut(__glewUniformMatrix3fv);
    swapOut(__glewUniformMatrix4fv);
    swapOut(__glewActiveTexture);
    swapOut(__glewBindBuffer);
    swapOut(__glewVertexAttribPointer);
    swapOut(__glewEnableVertexAttribArray);
    swapOut(__glewDisableVertexAttribArray);
}

// ---- The scene -------------------------------------------------------------
namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
// The product, 1,000, fills the 40 x 25 grid in main exactly; changing either number changes the
// grid's rows.
constexpr int GROUPS = 20, MODELS_PER_GROUP = 50;

// Builds 36 vertices without sharing corners between faces, since each face needs its own normal
// and texture coordinates. Corners run counter-clockwise seen from outside, which back-face
// culling relies on.
std::unique_ptr<Mesh> makeBox() {
    auto mesh = std::make_unique<Mesh>();
    const glm::vec3 corners[8] = {{-.3f, -.3f, -.3f}, {.3f, -.3f, -.3f}, {.3f, .3f, -.3f}, {-.3f, .3f, -.3f},
                                  {-.3f, -.3f, .3f},  {.3f, -.3f, .3f},  {.3f, .3f, .3f},  {-.3f, .3f, .3f}};
    const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
    const glm::vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Splits each four-cornered face into two triangles: face 0, {4, 5, 6, 7}, gives corners 4, 5,
    // 6 and then 4, 6, 7.
    for (int f = 0; f < 6; ++f)
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            mesh->positions.push_back(corners[faces[f][corner]]);
            mesh->texCoords.push_back(uv[corner]);
            mesh->normals.push_back(normals[f]);
        }
    mesh->upload();
    return mesh;
}

// Two counter-clockwise triangles facing +z; with culling on, nothing shows from behind.
std::unique_ptr<Mesh> makeSquare() {
    auto mesh = std::make_unique<Mesh>();
    const float h = 0.4f;
    mesh->positions = {{-h, -h, 0}, {h, h, 0}, {-h, h, 0}, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}};
    mesh->texCoords = {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
    mesh->normals.assign(6, glm::vec3(0, 0, 1));
    mesh->upload();
    return mesh;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int, char**) {
    // The comma expression sets the attribute and then yields false, so it runs after SDL_Init and
    // before the window is made, when SDL needs it, without its result deciding anything.
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || (SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1), false) ||
        !SDL_SetVideoMode(WIDTH, HEIGHT, 0, SDL_OPENGL)) {
        std::printf("render benchmark: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    // Must be set before glewInit, so that GLEW loads entry points the driver does not advertise
    // as extensions. glewInit itself needs the context made above.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::printf("render benchmark: GLEW failed\n");
        return 1;
    }
    glViewport(0, 0, WIDTH, HEIGHT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    // At distance 32 a 60 degree view reaches about 18.5 units up and 24.6 sideways, so the grid,
    // 19.5 by 12 from its centre, lies wholly in view.
    Camera camera(glm::vec3(0, 0, 32), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    View view(&camera, glm::perspective(glm::radians(60.0f), float(WIDTH) / HEIGHT, 0.1f, 100.0f),
              float(WIDTH), float(HEIGHT));
    Shader lit("lit");
    Shader litAgain("lit");  // two programs, so groups switch between them
    std::unique_ptr<Model> gizmo(loadModel("debugXYZ.obj"));
    auto box = makeBox();
    auto square = makeSquare();
    // If the model file fails to load, the box stands in for it and the scene uses two meshes.
    Mesh* meshes[3] = {gizmo ? gizmo->mesh : box.get(), box.get(), square.get()};

    const char* materialNames[] = {"emerald", "jade", "ruby", "gold", "silver", "chrome", "copper", "pearl"};
    std::vector<std::unique_ptr<Texture>> textures;
    for (int i = 0; i < 4; ++i) {
        unsigned char pixels[4 * 4 * 4];
        for (int p = 0; p < 16; ++p) {
            pixels[p * 4 + 0] = static_cast<unsigned char>(255 - 60 * i);
            pixels[p * 4 + 1] = static_cast<unsigned char>((p % 2) ? 255 : 120);
            pixels[p * 4 + 2] = static_cast<unsigned char>(60 * i);
            pixels[p * 4 + 3] = 255;
        }
        textures.push_back(std::make_unique<Texture>(4, 4, pixels, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true, 16.0f));
    }
    std::vector<std::unique_ptr<Style>> styles;
    std::vector<std::unique_ptr<Light>> lights;
    std::vector<std::unique_ptr<Group>> groups;
    for (int g = 0; g < GROUPS; ++g) {
        auto style = std::make_unique<Style>();
        // Shader, material and texture repeat every 2, 8 and 4 groups, so neighbouring groups
        // differ in all three. Group 9 gets litAgain, jade and texture 1.
        style->setShader(g % 2 ? &litAgain : &lit);
        style->setMaterial(materialNames[g % 8]);
        style->addTexture("diffuseSampler", textures[g % 4].get());
        auto light = std::make_unique<Light>(glm::vec3(0.2f), glm::vec3(0.9f), glm::vec3(0.5f), glm::vec3(0.3f, 0.5f, 1));
        auto group = std::make_unique<Group>(nullptr);
        group->setStyle(style.get());
        group->addLight(light.get());
        for (int m = 0; m < MODELS_PER_GROUP; ++m) {
            // Group 3, model 10 is index 160: column 0, row 4, so x = -19.5 and y = -8, with mesh
            // 160 % 3 = 1, the box.
            int index = g * MODELS_PER_GROUP + m;  // a 40 x 25 grid
            Model* model = new Model(meshes[index % 3]);
            model->setPosition(-19.5f + index % 40, -12.0f + index / 40, 0.0f);
            model->rotate(20.0f * (index % 7), 10.0f * (index % 5), 0.0f, Transform::SPACE_LOCAL);
            group->addModel(model);
        }
        // The group keeps using raw pointers to the style and light; moving a unique_ptr leaves
        // the object where it is, so they stay valid.
        styles.push_back(std::move(style));
        lights.push_back(std::move(light));
        groups.push_back(std::move(group));
    }

    // The view is updated before its frustum planes are computed, and both before the groups use
    // it. Clearing and swapping are not emptied by setDriverSkipped, so present is false in the
    // CPU frames to keep them out of the timing.
    auto frame = [&](float deltaTime, bool present) {
        view.update(deltaTime);
        view.computeFrustumPlanes();
        for (auto& group : groups) group->update(view);
        if (present) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (auto& group : groups) group->render(view, nullptr, nullptr);
        view.drawTransparent();
        if (present) SDL_GL_SwapBuffers();
    };

    // Warm up, then the real frames.
    for (int i = 0; i < 20; ++i) frame(0.016f, true);
    const int realFrames = 100;
    drawCalls = 0;
    unsigned long long allocationsBefore = allocationCount;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < realFrames; ++i) frame(0.016f, true);
    // Waits for the driver to finish queued work, which would otherwise fall outside the measured
    // time.
    glFinish();
    double realSeconds = seconds(std::chrono::steady_clock::now() - start);
    double allocationsPerFrame = double(allocationCount - allocationsBefore) / realFrames;
    double drawsPerFrame = double(drawCalls) / realFrames;

    // Our own work: the same frames with the GL entry points emptied.
    const int cpuFrames = 2000;
    setDriverSkipped(true);
    for (int i = 0; i < 50; ++i) frame(0.016f, false);
    // Reset after the 50 untimed frames, so the divisor covers the same frames as the clock.
    drawCalls = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < cpuFrames; ++i) frame(0.016f, false);
    double cpuSeconds = seconds(std::chrono::steady_clock::now() - start);
    setDriverSkipped(false);
    double cpuDraws = double(drawCalls);
    // For example, 2 s over 2,000 frames of 1,000 draws is 1.0 us per draw. With no draws the
    // result is infinite and the goal is missed.
    double usPerDraw = cpuSeconds * 1e6 / cpuDraws;

    std::printf("render: %d models in %d styled groups, %d x %d, llvmpipe\n", GROUPS * MODELS_PER_GROUP, GROUPS,
                WIDTH, HEIGHT);
    std::printf("  frames per second            %8.1f   (%.2f ms per frame, %d frames)\n", realFrames / realSeconds,
                realSeconds * 1000.0 / realFrames, realFrames);
    std::printf("  model draws per frame        %8.0f\n", drawsPerFrame);
    std::printf("  our CPU time per frame       %8.3f ms (GL entry points emptied, %d frames)\n",
                cpuSeconds * 1000.0 / cpuFrames, cpuFrames);
    // Compares averages per frame, as the two runs differ in length: 2 ms against 10 ms prints 20
    // %.
    std::printf("  share of the frame in our code %6.1f %%\n",
                100.0 * (cpuSeconds / cpuFrames) / (realSeconds / realFrames));
    std::printf("  heap allocations per frame   %8.2f\n", allocationsPerFrame);
    // The test uses the unrounded value: a single allocation in 100 frames prints as 0 but is
    // still missed. The line above shows it as 0.01.
    std::printf("target render/allocations-per-frame = %.0f (goal <= 0) %s\n", allocationsPerFrame,
                allocationsPerFrame <= 0.0 ? "met" : "missed");
    std::printf("target render/cpu-us-per-draw = %.3f (goal < 2.0) %s\n", usPerDraw, usPerDraw < 2.0 ? "met" : "missed");

    // Groups go first, while the styles, lights and GL context they refer to still exist.
    groups.clear();
    Log::clearEntries();
    SDL_Quit();
    return 0;
}
