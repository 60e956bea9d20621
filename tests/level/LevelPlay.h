// Test helper: a level built as the level game builds it (a Level in a view,
// main program, finishLoad) and played through the level's own frame step with
// a scripted driver: each frame sets the camera, the looked-at collider and the
// shot flag, then runs Level::step, which stops before physics at a requested
// level switch.
#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "level/Level.h"
#include "render/View.h"
#include "scene/Camera.h"

namespace ScriptTest {

struct FrameInput {
    glm::vec3 camera{0.0f};
    Physics::Collider* lookedAt = nullptr;
    bool shot = false;
};

class LevelPlay {
public:
    // An empty level in the helper's view, before loading.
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
    template <class T> T* collider(int index) const { return dynamic_cast<T*>(level->colliders.at(index).get()); }

    Camera camera;
    View view;
    std::unique_ptr<Level> level;
    Interpreter* interpreter;    // the level's
    LevelEnvironment* env;       // the level's

private:
    bool loaded = false;
};

}  // namespace ScriptTest
