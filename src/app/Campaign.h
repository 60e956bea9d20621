// Campaign: the game's levels in the order they are played, the first being
// where a new game starts.
#pragma once

#include <string>
#include <vector>

namespace Campaign {

// The campaign's levels (paths below levels/), in order.
const std::vector<std::string>& levels();
// Where a new game starts: levels().front().
const std::string& firstLevel();
// The level's place in levels(), or -1 for a level outside the campaign.
int indexOf(const std::string& level);

}  // namespace Campaign
