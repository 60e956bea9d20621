// INLAY: annotations inside GLSL comments that the shader loader reads before
// compiling a stage. The only kind understood declares transform-feedback varyings.
//
// A block looks like
//   /*: transform-feedback-varyings */
//   out vec3 position;
//   out vec3 velocity;
//   /*; */
// and yields the varyings "position" and "velocity".
#pragma once

#include <string>
#include <vector>

// Scans one stage's source text and appends the declared varyings to `varyings`.
// Unclosed blocks and unknown kinds are logged under stageCaption + " INLAY".
void scanInlay(const std::string& text, const std::string& stageCaption,
               std::vector<std::string>& varyings);
