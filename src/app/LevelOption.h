// LevelOption: the level the game starts with. `--level PATH` names one below
// levels/ (checked before the window opens: a path outside levels/ or a missing
// file is refused); without it the game goes on with the last level reached.
#pragma once

#include <string>

class Progress;

namespace LevelOption {

// Takes `--level PATH` out of argv (argc shrinks); false with `error` set when
// the flag has no path or is given twice. `level` stays empty without the flag.
bool take(int& argc, char** argv, std::string& level, std::string& error);
// Whether `level` names a level file below levels/; false with `error` set
// (one line for the player). A leading "levels/" is taken off `level`.
bool check(std::string& level, std::string& error);
// The level to go on with: the last reached, when its file is still there
// (else a warning, and the campaign's first).
std::string resumeLevel(const Progress& progress);

}  // namespace LevelOption
