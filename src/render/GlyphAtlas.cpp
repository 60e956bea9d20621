// GlyphAtlas: cell layout, pixel copy and lookup rows of a font's glyphs.
#include "render/GlyphAtlas.h"

#include "render/Glyph.h"

#include <algorithm>
#include <cstring>

// Measures the largest glyph first, since cell size and side follow from it, then copies each
// bitmap into its cell and fills its lookup rows. Index i ties a glyph to both, so a null leaves
// zeros and shifts nothing. The cells fit while the count stays within perRow squared, as
// glyphsPerRow ensures.
GlyphAtlas::GlyphAtlas(const std::vector<Glyph*>& glyphs, int perRow) : perRow(perRow) {
    for (const Glyph* glyph : glyphs) {
        if (!glyph) continue;
        maxWidth = std::max(maxWidth, glyph->width);
        maxRows = std::max(maxRows, glyph->rows);
    }
    // Cells of 12 x 20 at 10 per row need max(120, 200), so side becomes 256.
    side = nextPowerOfTwo(std::max(maxWidth * perRow, maxRows * perRow));
    pixels.assign(static_cast<std::size_t>(side) * side * 2, 0);
    coordinates.assign(glyphs.size() * 4, 0.0f);
    sizes.assign(glyphs.size() * 4, 0);

    const float scale = 1.0f / static_cast<float>(side);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph* glyph = glyphs[i];
        if (!glyph) continue;
        const int x = maxWidth * static_cast<int>(i % perRow);
        const int y = maxRows * static_cast<int>(i / perRow);
        const std::size_t rowBytes = static_cast<std::size_t>(glyph->width) * 2;
        // Bitmap rows are packed, atlas rows lie side texels apart: one copy per row.
        for (int row = 0; row < glyph->rows; ++row)
            std::memcpy(&pixels[(static_cast<std::size_t>(y + row) * side + x) * 2],
                        &glyph->pixels[row * rowBytes], rowBytes);
        float* cell = &coordinates[i * 4];
        cell[0] = x * scale;
        cell[1] = (y + glyph->rows) * scale;
        cell[2] = (x + glyph->width) * scale;
        cell[3] = y * scale;
        unsigned char* size = &sizes[i * 4];
        size[0] = static_cast<unsigned char>(glyph->width);
        size[1] = static_cast<unsigned char>(glyph->rows);
        size[2] = static_cast<unsigned char>(glyph->advance);
        // Descenders make bottom negative; the offset fits it into an unsigned byte, -5 as 123.
        size[3] = static_cast<unsigned char>(glyph->bottom + 128);
    }
}

int GlyphAtlas::glyphsPerRow(std::size_t count) {
    // Ten glyphs give 4.
    std::size_t root = 0;
    while (root * root < count) ++root;
    return static_cast<int>(root);
}

int GlyphAtlas::nextPowerOfTwo(int value) {
    int power = 1;
    while (power < value) power *= 2;
    return power;
}
