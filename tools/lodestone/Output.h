// Where the lodestone shows what it receives: the terminal (filtered, coloured
// when it is one) and, when asked, a file that gets every line unfiltered.
#pragma once

#include <cstdio>
#include <string>

#include "LogLine.h"

namespace Lodestone {

class Output {
public:
    Output(Level minimum, FILE* file);

    void record(const LogLine& line);
    // A receiver notice (sender connected, gone or dropped).
    void notice(const std::string& text);

private:
    static void write(FILE* out, const std::string& text);

    Level minimum;
    FILE* file;
    bool colour;
};

}  // namespace Lodestone
