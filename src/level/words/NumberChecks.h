// The checks a word makes on the numbers it takes before it builds anything
// from them: a NaN, an infinity or a size of zero handed on to Bullet, the
// shadow camera or a placement spoils the level silently, so the word refuses
// it where it enters and names itself and its place in the level file.
#pragma once

#include <glm/glm.hpp>

namespace Ast { class Statement; }

namespace LevelScript {

bool isFinite(const glm::vec3& v);
bool isFinite(const glm::mat4& m);
// Finite and greater than zero: a radius, a half extent, a map side.
bool isPositiveSize(float value);
bool isPositiveSize(const glm::vec3& v);
// A world matrix something can stand at: finite, and no axis scaled to nothing.
bool isPlacement(const glm::mat4& m);

// When `ok` is false: logs an error with the word as caption and
// "<file>:<line>: <what>" as message. Returns `ok`.
bool acceptOrReport(bool ok, const Ast::Statement& word, const char* what);
// isPlacement(placement), reported as above when not: where a collider, a body,
// a trigger, a light, a shadow or a projector takes its place, position and
// rotation are read off the axes, and an axis scaled to nothing has none.
bool acceptPlacementOrReport(const glm::mat4& placement, const Ast::Statement& word);

}  // namespace LevelScript
