// The flags every executable of the game shares: --help and --version answered
// before anything else, and flags that take a value taken out of argv, so that
// what is left can be checked for flags the program does not know.
#pragma once

#include <string>

namespace CommandLine {

enum class Asked { Nothing, Help, Version };

// Whether the command line asks for the usage (--help, -h) or the version
// (--version); the first of them counts.
Asked asked(int argc, char** argv);

// Takes `flag` and the value after it (`what` it is, for the message) out of argv (argc shrinks). False with
// `error` set when the flag is given twice or has no value.
bool takeValue(int& argc, char** argv, const std::string& flag, const char* what, std::string& value,
               std::string& error);

// The first argument left that starts with '-' (an unknown flag), or empty.
std::string unknownFlag(int argc, char** argv);

}  // namespace CommandLine
