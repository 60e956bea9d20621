// Glyph: one rendered character of a font, as FreeType rasterised it.
#pragma once

#include <vector>

struct Glyph {
    int width = 0;    // bitmap width in pixels
    int rows = 0;     // bitmap height in pixels
    int advance = 0;  // pen advance in whole pixels
    int bottom = 0;   // height of the bitmap's lower edge above the baseline
    int code = 0;     // Unicode code point
    // width x rows x 2: two equal coverage channels per pixel, top row first.
    std::vector<unsigned char> pixels;
};
