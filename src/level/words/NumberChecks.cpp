// Checks on the numbers a word takes, and the report of a refused one.
#include "level/words/NumberChecks.h"

#include <cmath>
#include <string>

#include "log/Log.h"
#include "script/Statement.h"

namespace LevelScript {

// Tests numbers for use as sizes and placements, and turns a refusal into a log entry. The vector
// and matrix checks build on the scalar ones, and both report functions hand the verdict back, so
// a word can test and report in one condition.
bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isFinite(const glm::mat4& m) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(m[column][row])) return false;
    return true;
}

// Infinity is greater than zero, so the comparison alone would let it through.
bool isPositiveSize(float value) { return std::isfinite(value) && value > 0.0f; }

bool isPositiveSize(const glm::vec3& v) { return isPositiveSize(v.x) && isPositiveSize(v.y) && isPositiveSize(v.z); }

bool isPlacement(const glm::mat4& m) {
    if (!isFinite(m)) return false;
    const float volume = glm::determinant(glm::mat3(m));
    // Finite entries can still overflow here: a scale of 1e20 on three axes gives 1e60, beyond a
    // float. A mirrored matrix has a negative determinant and passes.
    return std::isfinite(volume) && volume != 0.0f;
}

bool acceptOrReport(bool ok, const Ast::Statement& word, const char* what) {
    if (!ok) Log::error(word.label, word.detail + ": " + what);
    return ok;
}

bool acceptPlacementOrReport(const glm::mat4& placement, const Ast::Statement& word) {
    return acceptOrReport(isPlacement(placement), word, "placed at a NaN, infinite or zero-scaled matrix");
}

}  // namespace LevelScript
