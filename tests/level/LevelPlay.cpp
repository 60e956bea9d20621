// Test helper: loading and playing a level frame by frame.
#include "LevelPlay.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "LevelRun.h"
#include "log/Log.h"

namespace ScriptTest {

namespace {

// Keeps the address of the view, so the view has to outlive every level built from this host.
Level::Host hostOf(View& view) {
    Level::Host host;
    host.view = &view;
    return host;
}

}  // namespace

LevelPlay::LevelPlay()
    : view(&camera, glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f), 800.0f, 600.0f),
      level(std::make_unique<Level>("<text>", hostOf(view))), interpreter(&level->interpreter),
      env(&level->environment) {
    Log::clearEntries();
}

LevelPlay::LevelPlay(const std::string& name, const std::string& text) : LevelPlay() {
    load(name, text);
}

void LevelPlay::load(const std::string& name, const std::string& text) {
    // A second load plays a new level; the first one fills the level made
    // empty, which a test may have prepared (its stacks).
    if (loaded || level->name() != name) {
        // Released before its replacement is built, so two levels never share the view.
        // interpreter and env point into the old level and must be set again below.
        level.reset();
        level = std::make_unique<Level>(name, hostOf(view));
        interpreter = &level->interpreter;
        env = &level->environment;
    }
    loaded = true;
    // Level names are relative to the fixture folder; the old working directory returns when load
    // ends.
    InFixtureFolder folder;
    if (text.empty())
        level->build();
    else
        level->buildText(text);
}

LevelPlay::~LevelPlay() {
    // Done while the view it points to still exists, and before the log is cleared, so records
    // made during the release go too.
    level.reset();
    Log::clearEntries();
}

bool LevelPlay::frame(const FrameInput& input, float seconds) {
    camera.setPosition(input.camera.x, input.camera.y, input.camera.z);
    env->lookedAtCollider = input.lookedAt;
    env->shotFired = input.shot;
    level->step(seconds);
    return env->nextLevel.empty();
}

void LevelPlay::frames(int count, const FrameInput& input, float seconds) {
    for (int i = 0; i < count; ++i) frame(input, seconds);
}

float LevelPlay::variable(const std::string& name) const {
    float value;
    // Copied bytewise from the variable's offset, so the stored value need not be aligned as a
    // float.
    std::memcpy(&value, interpreter->variableMemory.data() + interpreter->variables.at(name), sizeof value);
    return value;
}

void LevelPlay::runWord(const std::string& name) {
    interpreter->runReporting(*interpreter->words.at(name));
}

}  // namespace ScriptTest
