// Progress: reaching levels, a new game, the start level and the Levels menu's list.
#include "app/Progress.h"

#include <algorithm>

#include "app/Campaign.h"

// With a and b reached and b last, reach(a) leaves the list alone, makes a the last and returns
// true; a second reach(a) returns false.
bool Progress::reach(const std::string& level) {
    bool changed = false;
    if (!hasReached(level)) {
        levels.push_back(level);
        changed = true;
    }
    if (lastLevel != level) {
        lastLevel = level;
        changed = true;
    }
    return changed;
}

bool Progress::newGame() { return reach(Campaign::firstLevel()); }

const std::string& Progress::startLevel() const {
    return lastLevel.empty() ? Campaign::firstLevel() : lastLevel;
}

bool Progress::hasReached(const std::string& level) const {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// With a campaign of a, b, c and levels reached as c, x, a, the first pass gives a, c and the
// second adds x.
std::vector<std::string> Progress::reachedInOrder() const {
    std::vector<std::string> ordered;
    for (const std::string& level : Campaign::levels())
        if (hasReached(level)) ordered.push_back(level);
    for (const std::string& level : levels)
        if (Campaign::indexOf(level) < 0) ordered.push_back(level);
    return ordered;
}

void Progress::restore(std::vector<std::string> reachedLevels, std::string lastReached) {
    levels = std::move(reachedLevels);
    lastLevel = std::move(lastReached);
    // Keeps the rule that reach also keeps: a last level that is not empty is among the reached
    // ones.
    if (!lastLevel.empty() && !hasReached(lastLevel)) levels.push_back(lastLevel);
}
