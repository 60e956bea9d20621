// LevelEnvironment: the block the level game shares with the level's words and
// triggers. The level game owns it and refills it at every level load.
#pragma once

#include <string>

class View;
class Interpreter;
namespace Ast { class Trigger; }
namespace Physics { class Collider; }

struct LevelEnvironment {
    View* view = nullptr;                 // time, delta time and the sound player
    Interpreter* interpreter = nullptr;
    Ast::Trigger* currentTrigger = nullptr;  // the trigger whose word runs; target of stop-trigger
    bool shotFired = false;               // the player shot in this frame
    std::string nextLevel;                // set by load-level; loaded after the frame's triggers
    Physics::Collider* lookedAtCollider = nullptr;  // hit by the view ray this frame, or null
};
