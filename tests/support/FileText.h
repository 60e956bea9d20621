// The whole of a file as the tests read it back: its bytes, or "" when it
// cannot be opened.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace TestSupport
