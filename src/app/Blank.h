// Tutorials::Blank: the smallest runnable game, a cleared screen. It keeps the
// program runnable end to end until the level game takes its place.
#pragma once

#include "app/Game.h"

namespace Tutorials {

class Blank : public Game {
public:
    void init(Window* window) override;
};

}  // namespace Tutorials
