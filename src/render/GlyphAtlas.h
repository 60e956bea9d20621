// GlyphAtlas: lays the glyphs of a font out in one square texture and builds the
// per-glyph lookup rows the text shader reads. Pure data, no GL.
//
// Glyph i owns the cell at column i % perRow and row i / perRow; every cell is
// maxWidth x maxRows texels, and the atlas side is the next power of two that
// holds perRow cells either way. Texel row y holds the glyph's top bitmap row.
#pragma once

#include <cstddef>
#include <vector>

struct Glyph;

class GlyphAtlas {
public:
    // glyphs may contain nulls (glyphs that failed to load): empty cells.
    GlyphAtlas(const std::vector<Glyph*>& glyphs, int perRow);

    // ceil(sqrt(count)): the glyphs per atlas row.
    static int glyphsPerRow(std::size_t count);
    // Smallest power of two >= value; 1 for anything below 2.
    static int nextPowerOfTwo(int value);

    int perRow;
    int maxWidth = 0;
    int maxRows = 0;
    int side = 1;
    std::vector<unsigned char> pixels;  // side x side x 2 (RG)
    std::vector<float> coordinates;     // per glyph: uMin, vMax, uMax, vMin
    std::vector<unsigned char> sizes;   // per glyph: width, rows, advance, bottom + 128
};
