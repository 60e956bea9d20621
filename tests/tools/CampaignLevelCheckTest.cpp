// The campaign's shared include checks clean: levels using every style, sound
// and shared word of gamma/common.lvl give levelcheck nothing to report.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LevelChecker.h"

namespace fs = std::filesystem;

namespace {

// The game's assets and gamma levels beside the fixtures as levels/art/, the
// working directory while it lives.
class CampaignData {
public:
    CampaignData() {
        char pattern[] = "/tmp/levelcheck-campaign-XXXXXX";
        root = mkdtemp(pattern);
        const fs::path data = fs::path(TURBINE_SOURCE_DIR) / "data";
        for (const char* folder : {"shaders", "models", "textures", "audio"})
            fs::create_directory_symlink(data / folder, root / folder);
        fs::create_directory(root / "levels");
        fs::create_directory_symlink(data / "levels" / "gamma", root / "levels" / "gamma");
        fs::create_directory_symlink(fs::path(TURBINE_TEST_DATA_DIR) / "campaign", root / "levels" / "art");
        previous = fs::current_path();
        fs::current_path(root);
    }
    ~CampaignData() {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    CampaignData(const CampaignData&) = delete;
    CampaignData& operator=(const CampaignData&) = delete;

private:
    fs::path root;
    fs::path previous;
};

}  // namespace

TEST(CampaignLevelCheck, LevelsUsingEverySharedWordGiveNoReports) {
    CampaignData data;
    for (const char* level : {"art/words.lvl", "art/four-words.lvl", "art/arrived.lvl", "art/tiles.lvl"}) {
        LevelChecker checker;
        checker.check(level);
        std::vector<std::string> lines;
        for (const auto& report : checker.reports()) lines.push_back(report.text());
        EXPECT_EQ(lines, std::vector<std::string>{}) << level;
    }
}
