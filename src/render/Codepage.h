// Fonts::Codepage: a glyph set, the list of Unicode code points a font is built
// over. The position of a code point in `codes` is the byte that draws it.
#pragma once

#include <vector>

namespace Fonts {

class Codepage {
public:
    virtual ~Codepage() = default;
    // Appends the set's code points in byte order.
    virtual void fill() = 0;

    std::vector<int> codes;
};

}  // namespace Fonts
