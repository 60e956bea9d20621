// Test helper: loading and playing a level frame by frame.
#include "LevelPlay.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "LevelRun.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/World.h"
#include "scene/Transform.h"
#include "script/Compiler.h"
#include "script/Trigger.h"

namespace ScriptTest {

// The view keeps working from the camera's address, and env and the interpreter point at each
// other, so the members are wired here before anything is loaded.
LevelPlay::LevelPlay()
    : view(&camera, glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f), 800.0f, 600.0f),
      interpreter(std::make_unique<Interpreter>()), words(WordTable::language()) {
    Log::clearEntries();
    env.view = &view;
    env.interpreter = interpreter.get();
    interpreter->environment = &env;
    interpreter->physicsWorld = new Physics::World;
}

LevelPlay::LevelPlay(const std::string& name, const std::string& text) : LevelPlay() {
    load(name, text);
}

void LevelPlay::load(const std::string& name, const std::string& text) {
    {
        InFixtureFolder folder;
        Compiler compiler(*interpreter, words);
        // An empty text selects the file called name; otherwise name only labels the given text.
        if (text.empty())
            compiler.loadFile(name);
        else
            compiler.loadText(text, name);
        interpreter->runReporting(*interpreter->mainProgram);
    }
    interpreter->finishLoad();
    // Play starts at time 0, whatever loading did to the clock.
    view.time = 0.0f;
}

LevelPlay::~LevelPlay() {
    // Destroyed first, while the env and view it is wired to still exist. Clearing the log
    // afterwards also removes what the destruction logged.
    interpreter.reset();
    Log::clearEntries();
}

bool LevelPlay::frame(const FrameInput& input, float seconds) {
    camera.setPosition(input.camera.x, input.camera.y, input.camera.z);
    view.update(seconds);
    env.lookedAtCollider = input.lookedAt;
    env.shotFired = input.shot;
    // By position, re-reading the length: triggers made by a word are checked this frame.
    for (size_t i = 0; i < interpreter->triggers.size(); ++i) interpreter->triggers[i]->check(env);
    env.shotFired = false;
    // A requested level change ends the frame before physics. The request is not cleared here, so
    // later frames stop at this point too.
    if (!env.nextLevel.empty()) return false;
    // At most 10 steps of 1/240 s, about 0.042 s; Bullet drops the time of a longer frame beyond
    // that.
    interpreter->physicsWorld->dynamicsWorld()->stepSimulation(seconds, 10, 1.0f / 240.0f);
    for (Physics::Collider* collider : interpreter->colliders) collider->syncFromPhysics();
    return true;
}

void LevelPlay::frames(int count, const FrameInput& input, float seconds) {
    for (int i = 0; i < count; ++i) frame(input, seconds);
}

float LevelPlay::variable(const std::string& name) const {
    // The variable is stored as bytes at an offset, so it is copied out. An unknown name throws
    // from at().
    float value;
    std::memcpy(&value, interpreter->variableMemory.data() + interpreter->variables.at(name), sizeof value);
    return value;
}

void LevelPlay::runWord(const std::string& name) {
    interpreter->runReporting(*interpreter->words.at(name));
}

}  // namespace ScriptTest
