// Test helper: a level loaded the way the level game loads it (environment,
// world, main program, finishLoad) and played with a scripted frame driver:
// each frame sets the camera, the looked-at collider and the shot flag, runs
// the triggers, then steps the world and syncs the bodies, or stops at a
// requested level switch.
#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "render/View.h"
#include "scene/Camera.h"
#include "script/Interpreter.h"
#include "script/WordTable.h"

namespace ScriptTest {

struct FrameInput {
    glm::vec3 camera{0.0f};
    Physics::Collider* lookedAt = nullptr;
    bool shot = false;
};

class LevelPlay {
public:
    // A fresh Interpreter in its environment, with a physics world, before loading.
    LevelPlay();
    // Loads levels/<name> from the script fixture folder (level text, when given,
    // instead) and finishes the load as the level game does.
    explicit LevelPlay(const std::string& name, const std::string& text = "");
    ~LevelPlay();

    void load(const std::string& name, const std::string& text = "");

    // One frame of `seconds`. False when a trigger asked for another level (the
    // world is then not stepped, as in the level game).
    bool frame(const FrameInput& input, float seconds = 1.0f / 60.0f);
    // `count` frames with the same input.
    void frames(int count, const FrameInput& input = {}, float seconds = 1.0f / 60.0f);

    // The float variable `name`, or of a user word run by name (both must exist).
    float variable(const std::string& name) const;
    void runWord(const std::string& name);
    // The index-th collider the level made (in creation order), as T.
    template <class T> T* collider(int index) const { return dynamic_cast<T*>(interpreter->colliders.at(index)); }

    Camera camera;
    View view;
    LevelEnvironment env;
    std::unique_ptr<Interpreter> interpreter;
    WordTable words;
};

}  // namespace ScriptTest
