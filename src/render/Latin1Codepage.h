// Fonts::Latin1: code points 0..255, so a byte draws its ISO 8859-1 character:
// ASCII and the accented letters of the Western European layouts (É, È, À, Ç,
// Ü, ß). Text kept as UTF-8 (key labels from the keyboard's layout, paths) is
// turned into these bytes for drawing; a character past Latin-1 draws as "?".
#pragma once

#include <string>

#include "render/Codepage.h"

namespace Fonts {

class Latin1 : public Codepage {
public:
    void fill() override;

    // `utf8` as bytes of this set: `utf8` itself when it is plain ASCII (no copy),
    // else converted into `scratch` (its capacity reused) and that returned.
    // Malformed sequences and characters past U+00FF become "?".
    static const std::string& drawable(const std::string& utf8, std::string& scratch);
    // Whether every character of `utf8` is in the set (well-formed, none past U+00FF).
    static bool covers(const std::string& utf8);
};

}  // namespace Fonts
