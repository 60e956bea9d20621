// Fonts::Parenthesis: space, "(", space, ")".
#include "render/ParenthesisCodepage.h"

namespace Fonts {

void Parenthesis::fill() {
    codes.insert(codes.end(), {0x20, 0x28, 0x20, 0x29});
}

}  // namespace Fonts
