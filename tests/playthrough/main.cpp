// playthrough SCRIPT|RECORDING [--expect LEVEL] [--data DIR] [--trace] [--screenshot PNG]
//             [--shots DIR] [--render-every N] [--size WxH] [--record FILE] [--graphics full|fast|custom]
// playthrough --convert RECORDING [--expect LEVEL] [--merge-looks]
// Plays an input script, or a recording of play, in the level game; exit code 0
// when the level's exit asked for the expected level, 1 when the run failed, 2 on
// a usage fault. A recording plays its first level frame by frame at its recorded
// frame times; the level it must reach is --expect or the next one it names.
// --convert writes a recording out as a script instead (RecordedPlaythrough).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "playthrough/PlayScript.h"
#include "playthrough/PlaythroughRunner.h"
#include "playthrough/RecordedPlaythrough.h"
#include "platform/CommandLine.h"
#include "recording/BuildVersion.h"

namespace {

const char* const USAGE =
    "usage: playthrough SCRIPT|RECORDING [--expect LEVEL] [--data DIR] [--trace] [--screenshot PNG]\n"
    "                   [--shots DIR] [--render-every N] [--size WIDTHxHEIGHT] [--record FILE]\n"
    "                   [--graphics full|fast|custom]\n"
    "       playthrough --convert RECORDING [--expect LEVEL] [--merge-looks] > SCRIPT.play\n"
    "       playthrough --help | --version\n";

int usage(const std::string& problem) {
    std::cout << "playthrough: " << problem << "\n" << USAGE;
    return 2;
}

// Paths given on the command line are meant from where the runner was started.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char* cwd = getcwd(nullptr, 0);
    const std::string result = std::string(cwd ? cwd : ".") + "/" + path;
    std::free(cwd);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    switch (CommandLine::asked(argc, argv)) {
    case CommandLine::Asked::Help: std::cout << USAGE; return 0;
    case CommandLine::Asked::Version: std::cout << "playthrough " << buildVersion() << "\n"; return 0;
    case CommandLine::Asked::Nothing: break;
    }
    Playthrough::RunOptions options;
    std::string scriptPath;
    std::string expect;
    bool convert = false, mergeLooks = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--convert") {
            convert = true;
        } else if (arg == "--merge-looks") {
            mergeLooks = true;
        } else if (arg == "--expect" && hasValue) {
            expect = argv[++i];
        } else if (arg == "--record" && hasValue) {
            options.recordPath = absolute(argv[++i]);
        } else if (arg == "--data" && hasValue) {
            options.dataDir = absolute(argv[++i]);
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = absolute(argv[++i]);
        } else if (arg == "--graphics" && hasValue) {
            options.graphics = argv[++i];
        } else if (arg == "--shots" && hasValue) {
            options.shotsDir = absolute(argv[++i]);
        } else if (arg == "--render-every" && hasValue) {
            options.renderEvery = std::atoi(argv[++i]);
            if (options.renderEvery < 1) return usage("--render-every wants a whole number of frames from 1");
        } else if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width < 16 ||
                options.height < 16 || options.width > 4096 || options.height > 4096)
                return usage("--size wants WIDTHxHEIGHT, e.g. 640x360");
        } else if (arg.rfind("--", 0) == 0 || !scriptPath.empty()) {
            return usage("unknown or incomplete argument \"" + arg + "\"");
        } else {
            scriptPath = arg;
        }
    }
    if (scriptPath.empty()) return usage(convert ? "no recording given" : "no script given");
    if (mergeLooks && !convert) return usage("--merge-looks belongs to --convert");

    Playthrough::PlayScript script;
    if (convert || Playthrough::RecordedPlaythrough::isRecording(scriptPath)) {
        Playthrough::RecordedPlaythrough recorded;
        if (!recorded.load(scriptPath, expect)) {
            (convert ? std::cerr : std::cout) << "FAILED: " << recorded.error() << std::endl;
            return 1;
        }
        if (convert) {
            std::cout << recorded.playText(mergeLooks);
            return std::cout.flush() ? 0 : 1;
        }
        script = recorded.script();
    } else if (!script.load(scriptPath)) {
        std::cout << "FAILED: " << script.error() << std::endl;
        return 1;
    } else if (!expect.empty()) {
        if (expect == script.level) return usage("--expect names the played level itself");
        script.expect = expect;
    }
    bool passed = false;
    {
        Playthrough::PlaythroughRunner runner(script, options, std::cout);
        passed = runner.run();
    }
    std::cout.flush();
    return passed ? 0 : 1;
}
