// Fonts::Ascii: the identity set over 7-bit ASCII.
#include "render/AsciiCodepage.h"

namespace Fonts {

void Ascii::fill() {
    for (int code = 0; code < 128; ++code) codes.push_back(code);
}

}  // namespace Fonts
