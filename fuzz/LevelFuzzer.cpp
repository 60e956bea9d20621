// The level reader, compiler and runner on arbitrary level text, headless: the
// input is built as a level and a few frames of it run through the level's own
// frame step, as the level game runs them. Sounds play on the silent backend. The words that need a GL context
// (models, particles, shaders, textures, shadows, projectors) take their
// arguments and do nothing; the rest are the game's own.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "StackEffects.h"
#include "log/Log.h"
#include "level/Level.h"
#include "level/Vocabulary.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"
#include "script/Statement.h"
#include "script/WordTable.h"
#include "sound/SoundPlayer.h"

namespace {

const int FRAMES = 8;
const float FRAME_TIME = 1.0f / 60.0f;
// Small budgets keep a runaway input from taking the fuzzer's time; the
// bound itself is what is under test, not its size.
const std::int64_t MAIN_PROGRAM_BUDGET = 100'000;
const std::int64_t TRIGGER_RUN_BUDGET = 10'000;

// Stands in for a word that needs GL: takes what the word takes.
class TakesArguments : public Ast::Statement {
public:
    explicit TakesArguments(const StackEffects::Effect& effect) : effect(effect) {}
    int execute(Interpreter& interpreter) override {
        for (int n = 0; n < effect.pops[StackEffects::FLOAT]; ++n) interpreter.floatStack.pop();
        for (int n = 0; n < effect.pops[StackEffects::VEC3]; ++n) interpreter.vec3Stack.pop();
        for (int n = 0; n < effect.pops[StackEffects::STRING]; ++n) interpreter.stringStack.pop();
        return 0;
    }

private:
    const StackEffects::Effect& effect;
};

WordTable headlessWords() {
    WordTable words = levelVocabulary();
    for (const char* name : {"model", "particles", "shader", "texture", "shadow-g!", "projector-g!"}) {
        const StackEffects::Effect* effect = StackEffects::language().find(name);
        if (!effect) std::abort();
        words.add(name, [effect](Compiler& compiler) { appendStatement(compiler, new TakesArguments(*effect)); });
    }
    return words;
}

struct Headless {
    Headless() {
        // The silent backend unless the caller chose one.
        setenv("ALSOFT_CONF", TURBINE_SOURCE_DIR "/tests/data/openal-null.conf", 0);
        sounds = std::make_unique<SoundPlayer>();
        view = std::make_unique<View>(&camera, glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 0.1f, 100.0f),
                                      800.0f, 600.0f);
        view->sounds = sounds.get();
    }
    WordTable words = headlessWords();
    Camera camera;
    std::unique_ptr<SoundPlayer> sounds;
    std::unique_ptr<View> view;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Headless headless;
    const std::string text(reinterpret_cast<const char*>(data), size);

    {
        Level::Host host;
        host.view = headless.view.get();
        Level level("fuzz.lvl", host, headless.words);
        level.interpreter.mainProgramBudget = MAIN_PROGRAM_BUDGET;
        level.interpreter.triggerRunBudget = TRIGGER_RUN_BUDGET;
        level.buildText(text);
        for (int frame = 0; frame < FRAMES && level.environment.nextLevel.empty(); ++frame) {
            level.environment.shotFired = frame % 5 == 4;
            level.step(FRAME_TIME);
        }
        // The level takes every pointer into it out of the view and the sound player as it goes.
    }
    Log::clearEntries();
    return 0;
}
