// The level reader, compiler and runner on arbitrary level text, headless: the
// input is built as a level and a few frames of it run through the level's own
// frame step, as the level game runs them. Sounds play on the silent backend;
// the words that need a GL context are levelcheck's headless ones.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "HeadlessWords.h"
#include "log/Log.h"
#include "level/Level.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/WordTable.h"
#include "sound/SoundPlayer.h"

namespace {

const int FRAMES = 8;
const float FRAME_TIME = 1.0f / 60.0f;
// Small budgets keep a runaway input from taking the fuzzer's time; the
// bound itself is what is under test, not its size.
const std::int64_t MAIN_PROGRAM_BUDGET = 100'000;
const std::int64_t TRIGGER_RUN_BUDGET = 10'000;
const std::int64_t TRIGGER_FRAME_BUDGET = 30'000;

struct Headless {
    Headless() {
        // The silent backend unless the caller chose one.
        setenv("ALSOFT_CONF", TURBINE_SOURCE_DIR "/tests/data/openal-null.conf", 0);
        sounds = std::make_unique<SoundPlayer>();
        view = std::make_unique<View>(&camera, glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 0.1f, 100.0f),
                                      800.0f, 600.0f);
        view->sounds = sounds.get();
    }
    const WordTable& words = HeadlessWords::table();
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
        level.interpreter.triggerFrameBudget = TRIGGER_FRAME_BUDGET;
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
