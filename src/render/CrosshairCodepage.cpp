// Fonts::Crosshair: two Font Awesome icons behind bytes 0..2.
#include "render/CrosshairCodepage.h"

namespace Fonts {

void Crosshair::fill() {
    codes.insert(codes.end(), {0xF055, 0xF055, 0xF05B});
}

}  // namespace Fonts
