// Fonts::Crosshair: the head-up display's aiming icons from Font Awesome.
// Bytes 0 and 1 draw U+F055 (plus in a circle), byte 2 U+F05B (crosshairs).
#pragma once

#include "render/Codepage.h"

namespace Fonts {

class Crosshair : public Codepage {
public:
    void fill() override;
};

}  // namespace Fonts
