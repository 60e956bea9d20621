// LevelEnvironment: the block a Level shares with its words and triggers. The
// level owns it and fills it when it is made (its view and interpreter), every
// frame in its step (the collider looked at, which the level game's crosshair
// reads as well), and its runner sets the shot flag. nextLevel is the one place
// a level is asked for: the load-level word, F12 and Level::askForLevel write
// it, the runner reads it.
#pragma once

#include <string>

class View;
class Interpreter;
namespace LevelScript { class Trigger; }
namespace Physics { class Collider; }

struct LevelEnvironment {
    View* view = nullptr;                 // time, delta time and the sound player
    Interpreter* interpreter = nullptr;
    LevelScript::Trigger* currentTrigger = nullptr;  // the trigger whose word runs; target of stop-trigger
    bool shotFired = false;               // the player shot in this frame
    std::string nextLevel;                // the level asked for; built at the runner's next update
    Physics::Collider* lookedAtCollider = nullptr;  // hit by the view ray this frame, or null
};
