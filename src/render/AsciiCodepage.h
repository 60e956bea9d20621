// Fonts::Ascii: code points 0..127, so a byte draws its ASCII character.
#pragma once

#include "render/Codepage.h"

namespace Fonts {

class Ascii : public Codepage {
public:
    void fill() override;
};

}  // namespace Fonts
