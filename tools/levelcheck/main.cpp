// levelcheck LEVEL... [--data DIR]: checks levels the way the game would load
// them, without a window. Run in the game's folder, it takes level names as the
// game does ("gamma/level01.lvl"); --data points it at another data folder.
// Exit status 1 when any level has errors, 0 otherwise.
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "LevelChecker.h"
#include "log/Log.h"

namespace {

std::string plural(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    std::vector<std::string> levels;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--data" && k + 1 < argc) {
            dataDir = argv[++k];
        } else if (argument == "-h" || argument == "--help" || (!argument.empty() && argument[0] == '-')) {
            std::cerr << "usage: levelcheck LEVEL... [--data DIR]   (LEVEL as the game names it, e.g. gamma/level01.lvl)\n";
            return 2;
        } else {
            levels.push_back(argument);
        }
    }
    if (levels.empty()) {
        std::cerr << "usage: levelcheck LEVEL... [--data DIR]\n";
        return 2;
    }
    if (!dataDir.empty() && chdir(dataDir.c_str()) != 0) {
        std::cerr << "levelcheck: cannot enter data folder " << dataDir << "\n";
        return 2;
    }

    LevelChecker checker;
    for (const std::string& level : levels) {
        checker.check(level);
        Log::clearEntries();  // the compiler's own records; the reports say it all
    }
    for (const LevelChecker::Report& report : checker.reports()) std::cout << report.text() << "\n";
    std::cout << "levelcheck: " << plural(static_cast<int>(levels.size()), "level") << ", "
              << plural(checker.errors(), "error") << ", " << plural(checker.warnings(), "warning") << "\n";
    return checker.errors() > 0 ? 1 : 0;
}
