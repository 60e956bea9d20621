#include "platform/MessageBox.h"

#include <cstdio>

namespace Platform {

void showMessageBox(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace Platform
