// The shared flags: asked for help or version, values taken out, unknown flags found.
#include "platform/CommandLine.h"

namespace CommandLine {

Asked asked(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        // Values are scanned like flags, so `--data --help` answers Help instead of taking --help
        // as a folder.
        if (argument == "--help" || argument == "-h") return Asked::Help;
        if (argument == "--version") return Asked::Version;
    }
    return Asked::Nothing;
}

bool takeValue(int& argc, char** argv, const std::string& flag, const char* what, std::string& value,
               std::string& error) {
    int kept = 1;
    bool given = false;
    // Arguments kept slide down over those taken out: {prog, --data, d, x} ends as {prog, x} with
    // argc 4 turned to 2. A failure returns before argc shrinks, though argv may already have
    // shifted.
    for (int k = 1; k < argc; ++k) {
        if (argv[k] != flag) {
            argv[kept++] = argv[k];
            continue;
        }
        if (given) {
            error = flag + " given twice";
            return false;
        }
        if (k + 1 >= argc || argv[k + 1][0] == '\0') {
            error = flag + " wants " + what;
            return false;
        }
        value = argv[++k];
        given = true;
    }
    argc = kept;
    return true;
}

std::string unknownFlag(int argc, char** argv) {
    // Runs after each takeValue, or their flags would be reported here; a lone "-" passes as a
    // plain argument.
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] == '-' && argv[k][1] != '\0') return argv[k];
    return std::string();
}

}  // namespace CommandLine
