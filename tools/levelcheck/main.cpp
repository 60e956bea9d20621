// levelcheck LEVEL... [--data DIR]: checks levels the way the game would load
// them, without a window. It takes level names as the game does
// ("gamma/level01.lvl"), from the game's data found beside the program; --data DIR
// is an author's folder looked in first for every file. Exit status 1 when any
// level has errors (or the command line is wrong), 0 otherwise.
#include <iostream>
#include <string>
#include <vector>

#include "LevelChecker.h"
#include "log/Log.h"
#include "platform/CommandLine.h"
#include "platform/DataFolder.h"
#include "recording/BuildVersion.h"

namespace {

const char* const USAGE =
    "usage: levelcheck LEVEL... [--data DIR]   (LEVEL as the game names it, e.g. gamma/level01.lvl)\n";
const char* const HELP =
    "Checks levels without a window: compiles each with the files it includes, then runs\n"
    "it headless for a few frames, and prints one line per finding.\n"
    "  --data DIR   an author's folder (levels/, and any of textures/, models/, ...)\n"
    "               looked in before the game's data for every file\n"
    "  --help       show this and exit\n"
    "  --version    show the build's version and exit\n";

std::string plural(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

int main(int argc, char** argv) {
    switch (CommandLine::asked(argc, argv)) {
    case CommandLine::Asked::Help: std::cout << USAGE << HELP; return 0;
    case CommandLine::Asked::Version: std::cout << "levelcheck " << buildVersion() << "\n"; return 0;
    case CommandLine::Asked::Nothing: break;
    }
    std::string dataFolder, error;
    if (!CommandLine::takeValue(argc, argv, "--data", "a folder", dataFolder, error)) {
        std::cerr << "levelcheck: " << error << "\n" << USAGE;
        return 1;
    }
    std::vector<std::string> levels;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument.empty() || argument[0] == '-') {
            std::cerr << "levelcheck: unknown flag " << argument << "\n" << USAGE;
            return 1;
        }
        levels.push_back(argument);
    }
    if (levels.empty()) {
        std::cerr << USAGE;
        return 1;
    }
    if (!Platform::DataFolder::setUp(dataFolder, Platform::DataFolder::Given::AuthorFolder, error)) {
        std::cerr << "levelcheck: " << error << "\n";
        return 1;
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
