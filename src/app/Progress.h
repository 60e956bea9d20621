// Progress: the levels the player has reached and the one the game goes on
// with. Any level built counts as reached, however it was (an exit, F12, the
// Levels menu, --level).
#pragma once

#include <string>
#include <vector>

class Progress {
public:
    // Notes `level` as reached and as the one to go on with; true when that
    // changed anything.
    bool reach(const std::string& level);
    // A new game: the campaign's first level is where the game goes on; the
    // levels reached stay reached (they stay in the Levels menu). True when
    // that changed anything.
    bool newGame();

    // The level to start with: the last one reached; the campaign's first when
    // none was.
    const std::string& startLevel() const;
    // The levels reached: the campaign's in its order, then any others in the
    // order they were reached.
    std::vector<std::string> reachedInOrder() const;
    bool hasReached(const std::string& level) const;
    // As reached, oldest first (what progress.cfg keeps).
    const std::vector<std::string>& reached() const { return levels; }
    const std::string& last() const { return lastLevel; }
    // Sets what was read from progress.cfg, as it stands.
    void restore(std::vector<std::string> reachedLevels, std::string lastReached);

    bool operator==(const Progress& other) const { return levels == other.levels && lastLevel == other.lastLevel; }
    bool operator!=(const Progress& other) const { return !(*this == other); }

private:
    std::vector<std::string> levels;
    std::string lastLevel;
};
