// ResetSnapshot: the starting state of one rigid body, restored by reset-level.
#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct ResetSnapshot {
    glm::mat4 placement{1.0f};  // world matrix the body was created at
    glm::vec3 phase{0.0f};      // kept up to date by phase-collider!
    bool inertiaClearable = false;
    // A rebuilt body has its built mass and no kinematic flag again: what the
    // mass and kinematic words set is kept here and applied after the rebuild.
    std::optional<float> mass;
    bool kinematic = false;
};
