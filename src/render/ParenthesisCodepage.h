// Fonts::Parenthesis: the phase brackets. Byte 1 draws "(", byte 3 ")", bytes 0
// and 2 a space, so the bytes 1 2 2 3 read "(  )".
#pragma once

#include "render/Codepage.h"

namespace Fonts {

class Parenthesis : public Codepage {
public:
    void fill() override;
};

}  // namespace Fonts
