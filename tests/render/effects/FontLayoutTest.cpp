// Glyph sets and the atlas layout, without GL.
#include "render/AsciiCodepage.h"
#include "render/CrosshairCodepage.h"
#include "render/Glyph.h"
#include "render/GlyphAtlas.h"
#include "render/ParenthesisCodepage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(GlyphSets, HoldTheirCodePointsInByteOrder) {
    Fonts::Ascii ascii;
    ascii.fill();
    ASSERT_EQ(128u, ascii.codes.size());
    for (int i = 0; i < 128; ++i) EXPECT_EQ(i, ascii.codes[i]);

    Fonts::Crosshair crosshair;
    crosshair.fill();
    EXPECT_EQ((std::vector<int>{0xF055, 0xF055, 0xF05B}), crosshair.codes);

    Fonts::Parenthesis parenthesis;
    parenthesis.fill();
    EXPECT_EQ((std::vector<int>{' ', '(', ' ', ')'}), parenthesis.codes);
}

TEST(GlyphAtlas, RowLengthAndSideRounding) {
    const std::pair<size_t, int> rows[] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {128, 12}, {144, 12}, {145, 13}};
    for (const auto& [count, perRow] : rows) EXPECT_EQ(perRow, GlyphAtlas::glyphsPerRow(count)) << count;
    const std::pair<int, int> powers[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {252, 256}, {256, 256}, {257, 512}};
    for (const auto& [value, power] : powers) EXPECT_EQ(power, GlyphAtlas::nextPowerOfTwo(value)) << value;
}

std::unique_ptr<Glyph> glyph(int width, int rows, int advance, int bottom, unsigned char shade) {
    std::unique_ptr<Glyph> g(new Glyph);
    g->width = width;
    g->rows = rows;
    g->advance = advance;
    g->bottom = bottom;
    g->pixels.assign(static_cast<size_t>(width) * rows * 2, shade);
    if (width && rows) g->pixels[0] = g->pixels[1] = 1;  // marks the top-left pixel
    return g;
}

TEST(GlyphAtlas, CellsByRowAndColumnWithEmptyCellsForMissingGlyphs) {
    // Five glyphs: three per row, cells 6 x 10 (widest 6, tallest 10), side 32.
    std::unique_ptr<Glyph> a = glyph(4, 10, 5, -2, 200), b = glyph(6, 3, 7, 4, 100), d = glyph(2, 2, 3, 0, 50),
                           e = glyph(0, 0, 4, 0, 0);
    std::vector<Glyph*> glyphs = {a.get(), b.get(), nullptr, d.get(), e.get()};
    GlyphAtlas atlas(glyphs, GlyphAtlas::glyphsPerRow(glyphs.size()));

    EXPECT_EQ(3, atlas.perRow);
    EXPECT_EQ(6, atlas.maxWidth);
    EXPECT_EQ(10, atlas.maxRows);
    EXPECT_EQ(32, atlas.side);  // next power of two of max(6 * 3, 10 * 3)
    ASSERT_EQ(32u * 32 * 2, atlas.pixels.size());

    auto texel = [&](int x, int y) { return atlas.pixels[(static_cast<size_t>(y) * 32 + x) * 2]; };
    EXPECT_EQ(1, texel(0, 0));    // a: column 0, row 0, its top row at texel row 0
    EXPECT_EQ(200, texel(3, 9));
    EXPECT_EQ(0, texel(4, 0));    // right of a's bitmap, still its cell
    EXPECT_EQ(1, texel(6, 0));    // b: column 1
    EXPECT_EQ(100, texel(11, 2));
    EXPECT_EQ(0, texel(12, 0));   // the missing glyph's cell stays empty
    EXPECT_EQ(1, texel(0, 10));   // d: column 0 of row 1
    EXPECT_EQ(atlas.pixels[1], atlas.pixels[0]);  // two equal channels

    const float s = 1.0f / 32.0f;
    const std::vector<float> expectedCoordinates = {
        0, 10 * s, 4 * s, 0,            // a: uMin, vMax, uMax, vMin
        6 * s, 3 * s, 12 * s, 0,        // b
        0, 0, 0, 0,                     // missing
        0, 12 * s, 2 * s, 10 * s,       // d
        6 * s, 10 * s, 6 * s, 10 * s};  // e: empty bitmap in its cell
    EXPECT_EQ(expectedCoordinates, atlas.coordinates);
    const std::vector<unsigned char> expectedSizes = {4, 10, 5, 126, 6, 3, 7, 132, 0, 0, 0, 0,
                                                      2, 2, 3, 128, 0, 0, 4, 128};
    EXPECT_EQ(expectedSizes, atlas.sizes);
}

}  // namespace
