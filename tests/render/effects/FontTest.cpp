// Font: FreeType glyphs in an atlas, and strings drawn where drawText puts them.
#include "render/Font.h"

#include "EffectsScene.h"
#include "render/AsciiCodepage.h"
#include "render/CrosshairCodepage.h"
#include "render/Glyph.h"
#include "render/GlyphAtlas.h"
#include "render/ParenthesisCodepage.h"
#include "render/Texture.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using EffectsScene::MainView;

// Draws text into the 800 x 600 window and checks where the pixels land. expectedGlyphBoxes works
// out the layout from the font's metrics, litBox collects the bright pixels in a Box, and
// expectNear compares the two. clear must come before each drawText that is measured, since litBox
// scans the whole window and would take in earlier text. A new Box is inverted, so it reads as
// empty and its first add sets all four edges. The bytes of a string are indices into the font's
// glyph set, which match the characters for Ascii only.
struct Box {
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;  // inclusive pixels
    bool empty() const { return right < left; }
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
};

// Pixels of the window brighter than half in red.
Box litBox() {
    Box box;
    const auto pixels = TestSupport::GLContext::readPixels(0, 0, 800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (pixels[static_cast<size_t>(y) * 800 + x].r > 128) box.add(x, y);
    return box;
}

// Where each glyph's quad must land: pen from the anchor, quads at pen.x and
// baseline + bottom.
std::vector<Box> expectedGlyphBoxes(const Font& font, const std::string& text, float ax, float ay, float x,
                                    float y) {
    std::vector<Box> boxes;
    // An anchor is a fraction of the text's size: with ax = 0.5, x = 405 and a total of 100, the
    // pen starts at 355. Vertically it is a fraction of the line height, not of the glyphs' own
    // height.
    float pen = x - font.measure(text).total * ax;
    const float baseline = y - font.lineHeight * ay;
    // unsigned char keeps 0xff at 255. As a signed -1 it could pass the check below and index
    // before the first glyph.
    for (unsigned char byte : text) {
        if (byte >= font.glyphCount()) continue;
        const Glyph* glyph = font.glyphs[byte];
        // A blank adds no box but still moves the pen.
        if (glyph->width > 0) {
            Box box;
            box.add(static_cast<int>(pen), static_cast<int>(baseline) + glyph->bottom);
            // Box edges are inclusive, hence the - 1: a glyph 10 wide at pen 355 covers 355 to
            // 364.
            box.add(static_cast<int>(pen) + glyph->width - 1, static_cast<int>(baseline) + glyph->bottom + glyph->rows - 1);
            boxes.push_back(box);
        }
        pen += font.advances[byte];
    }
    return boxes;
}

// Two pixels of slack allow for the cut to whole pixels in the expected boxes and for glyph edges
// too faint to count as lit.
void expectNear(const Box& expected, const Box& actual, const std::string& what) {
    EXPECT_NEAR(expected.left, actual.left, 2) << what;
    EXPECT_NEAR(expected.right, actual.right, 2) << what;
    EXPECT_NEAR(expected.bottom, actual.bottom, 2) << what;
    EXPECT_NEAR(expected.top, actual.top, 2) << what;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so it makes no GL call without a
        // context. The member main is built before this point, which works because a View needs no
        // GL.
        if (!TestSupport::GLContext::ensure()) GTEST_SKIP() << TestSupport::GLContext::error();
        glDisable(GL_DEPTH_TEST);
    }
    // Unlike EffectsScene::clearScreen, this leaves depth testing off, as SetUp set it.
    void clear() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 800, 600);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    MainView main{glm::vec3(0, 0, 5), glm::vec3(0, 0, 0)};
    const glm::vec4 white{1, 1, 1, 1};
};

TEST_F(FontTest, AsciiAtlasLayoutAndMetrics) {
    Font font(16, new Fonts::Ascii, "Michroma.ttf");
    EXPECT_EQ(128, font.glyphCount());
    // The smallest square that holds 128 glyphs: 11 * 11 = 121 is too few, 12 * 12 = 144 is
    // enough.
    EXPECT_EQ(12, font.perRow);
    EXPECT_EQ(GlyphAtlas::nextPowerOfTwo(12 * std::max(font.maxWidth, font.maxRows)), font.atlasSide);
    EXPECT_EQ(font.atlasSide, font.atlas->width);
    EXPECT_EQ(128, font.glyphCoordinates->width);
    EXPECT_EQ(128, font.glyphSizes->width);
    EXPECT_FLOAT_EQ(30.0f, font.lineHeight);  // Michroma's line spacing at 16 pt, 96 dpi
    ASSERT_NE(nullptr, font.glyphs['W']);
    EXPECT_EQ('W', font.glyphs['W']->code);
    EXPECT_GT(font.glyphs['W']->width, 10);

    const Font::Extent extent = font.measure("iWi");
    EXPECT_EQ(2 * font.advances['i'] + font.advances['W'], extent.total);
    EXPECT_EQ(font.advances['W'], extent.widest);
}

TEST_F(FontTest, CrosshairSetMapsBytesZeroAndOneToTheSameIcon) {
    Font font(48, new Fonts::Crosshair, "fontawesome.ttf");
    ASSERT_EQ(3, font.glyphCount());
    for (int i = 0; i < 3; ++i) ASSERT_NE(nullptr, font.glyphs[i]);
    EXPECT_EQ(0xF055, font.glyphs[0]->code);
    EXPECT_EQ(font.glyphs[0]->pixels, font.glyphs[1]->pixels);
    EXPECT_EQ(0xF05B, font.glyphs[2]->code);
    EXPECT_GT(font.glyphs[2]->width, 20);
    EXPECT_EQ(2, font.perRow);
}

TEST_F(FontTest, BracketGlyphsLandWhereEachAnchorPutsThem) {
    Font font(48, new Fonts::Parenthesis, "DejaVuSans-Bold.ttf");
    // The bytes index the set: 1 is the opening bracket, 2 a space, 3 the closing bracket. Index 0
    // is a space too, but a zero byte would end the literal.
    const std::string brackets = "\x01\x02\x02\x03";  // "(  )"
    ASSERT_GT(font.glyphs[1]->width, 0);
    EXPECT_EQ(0, font.glyphs[2]->width);  // a space: advance only
    const float anchors[][2] = {{0, 0}, {0.5f, 0.5f}, {1, 0}, {1, 1}, {0.5f, 0}};
    for (const auto& anchor : anchors) {
        const std::string what = "anchor " + std::to_string(anchor[0]) + ", " + std::to_string(anchor[1]);
        clear();
        font.drawText(main.view, anchor[0], anchor[1], brackets, white, 405, 280);
        const std::vector<Box> glyphs = expectedGlyphBoxes(font, brackets, anchor[0], anchor[1], 405, 280);
        ASSERT_EQ(2u, glyphs.size());
        Box both = glyphs[0];
        // Two opposite corners of the second box are enough to stretch all four edges of the
        // union.
        both.add(glyphs[1].right, glyphs[1].top);
        both.add(glyphs[1].left, glyphs[1].bottom);
        expectNear(both, litBox(), what);
        // Each bracket is on its own side of the gap the two spaces leave.
        const int gap = (glyphs[0].right + glyphs[1].left) / 2;
        EXPECT_GT(EffectsScene::brightness(glyphs[0].left, glyphs[0].bottom, gap - glyphs[0].left,
                                           glyphs[0].top - glyphs[0].bottom), 0) << what;
        EXPECT_GT(EffectsScene::brightness(gap, glyphs[1].bottom, glyphs[1].right - gap,
                                           glyphs[1].top - glyphs[1].bottom), 0) << what;
        // The columns between the brackets must be black over the full height. Three pixels are
        // left out on each side, one more than expectNear's slack.
        EXPECT_EQ(0, EffectsScene::brightness(glyphs[0].right + 3, 0, glyphs[1].left - glyphs[0].right - 6, 600))
            << what;
    }
}

TEST_F(FontTest, CrosshairGlyphCentredOnItsPoint) {
    Font font(48, new Fonts::Crosshair, "fontawesome.ttf");
    // Byte 0 shows the same icon as byte 1 but would end a C string, so only 1 is drawn.
    for (const char* glyph : {"\x02", "\x01"}) {
        clear();
        font.drawText(main.view, 0.5f, 0.5f, glyph, white, 400, 278);
        const std::vector<Box> expected = expectedGlyphBoxes(font, glyph, 0.5f, 0.5f, 400, 278);
        ASSERT_EQ(1u, expected.size());
        expectNear(expected[0], litBox(), std::string("byte ") + std::to_string(int(glyph[0])));
    }
}

TEST_F(FontTest, BytesBeyondTheGlyphSetDrawAndAdvanceNothing) {
    Font font(48, new Fonts::Parenthesis, "DejaVuSans-Bold.ttf");
    const std::string clean = "\x01\x03", noisy = std::string("\x01\x07\xff\x03", 4);
    EXPECT_EQ(font.measure(clean).total, font.measure(noisy).total);
    clear();
    font.drawText(main.view, 0.5f, 0.5f, clean, white, 400, 300);
    const Box cleanBox = litBox();
    clear();
    font.drawText(main.view, 0.5f, 0.5f, noisy, white, 400, 300);
    const Box noisyBox = litBox();
    // Two blank pictures would give equal boxes, so something must have been drawn for the
    // comparison to mean anything.
    ASSERT_FALSE(cleanBox.empty());
    EXPECT_EQ(cleanBox.left, noisyBox.left);
    EXPECT_EQ(cleanBox.right, noisyBox.right);
    EXPECT_EQ(cleanBox.top, noisyBox.top);
}

TEST_F(FontTest, ALongStringDrawsItsFirst1024Characters) {
    Font font(12, new Fonts::Ascii, "Michroma.ttf");
    GLuint query = 0;
    glGenQueries(1, &query);
    auto quadsDrawn = [&](const std::string& text) {
        // The query counts primitives before clipping, so quads that run off the right edge of the
        // window still count.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        font.drawText(main.view, 0, 0, text, white, 0, 300);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint triangles = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
        return triangles / 2;  // two triangles per glyph quad
    };
    clear();
    EXPECT_EQ(7u, quadsDrawn("MMM MMMM"));  // the blank has no quad
    EXPECT_EQ(1024u, quadsDrawn(std::string(1500, 'M')));
    EXPECT_EQ(1024u, quadsDrawn(std::string(1024, 'M')));
    glDeleteQueries(1, &query);
}

TEST_F(FontTest, LeavesBlendingAsItFoundIt) {
    Font font(12, new Fonts::Ascii, "Michroma.ttf");
    // Both starting states are tried: code that simply turned blending off at the end would pass
    // the second one alone.
    glEnable(GL_BLEND);
    font.drawText(main.view, 0, 0, "on", white, 10, 10);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    font.drawText(main.view, 0, 0, "off", white, 10, 10);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
