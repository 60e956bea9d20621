// The campaign's order: each level's exit loads the next (level03PlainParticles
// comes after level05; level06 leads back to level01).
#include "app/Campaign.h"

namespace Campaign {

const std::vector<std::string>& levels() {
    static const std::vector<std::string> order = {
        "gamma/level01.lvl", "gamma/level02.lvl", "gamma/level03.lvl",  "gamma/level04.lvl",
        "gamma/level05.lvl", "gamma/level03PlainParticles.lvl", "gamma/level06.lvl",
    };
    return order;
}

const std::string& firstLevel() { return levels().front(); }

int indexOf(const std::string& level) {
    const std::vector<std::string>& order = levels();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == level) return static_cast<int>(i);
    return -1;
}

}  // namespace Campaign
