// Font: FreeType glyphs packed into an atlas; strings drawn as one point each.
#include "render/Font.h"

#include "log/Log.h"
#include "platform/DataFolder.h"
#include "render/Codepage.h"
#include "render/Glyph.h"
#include "render/GlyphAtlas.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"

#include FT_GLYPH_H

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
// Shared by every font, made by the first one; lives as long as the process.
Shader* textShader = nullptr;
}  // namespace

Shader* Font::sharedShader() { return textShader; }

Font::Font(int size, Fonts::Codepage* glyphSet, std::string fileName) : glyphSet(glyphSet) {
    if (glyphSet->codes.empty()) glyphSet->fill();
    perRow = GlyphAtlas::glyphsPerRow(glyphSet->codes.size());

    FT_Library library;
    if (FT_Init_FreeType(&library)) Log::fatal("FreeType", "FT_Init_FreeType failed");
    const std::string path = Platform::DataFolder::locate("fonts/" + fileName);
    if (FT_New_Face(library, path.c_str(), 0, &face))
        Log::fatal("FreeType", "FT_New_face failed to load", path);
    FT_Set_Char_Size(face, size * 64, size * 64, 96, 96);
    // The face's own line spacing is the vertical anchor unit.
    lineHeight = static_cast<float>((face->size->metrics.height + 63) >> 6);

    for (int code : glyphSet->codes) glyphs.push_back(loadGlyph(code));
    buildTextures();

    if (!textShader) textShader = new Shader("Font3");
    FT_Done_Face(face);
    face = nullptr;
    FT_Done_FreeType(library);

    glGenBuffers(1, &positionBuffer);
    glGenBuffers(1, &indexBuffer);
    positions.reserve(MAX_CHARACTERS * 2);
    indices.reserve(MAX_CHARACTERS);

    shader = textShader;
    textureSamplerLocation = shader->uniformLocation("textureSampler");
    glyphCoordinatesLocation = shader->uniformLocation("glyphCoorinates");
    glyphSizesLocation = shader->uniformLocation("glyphSizes");
    textSamplerLocation = shader->uniformLocation("textSampler");
    textOffsetLocation = shader->uniformLocation("textOffset");
    textLengthLocation = shader->uniformLocation("textLength");
    textColorLocation = shader->uniformLocation("textColor");
    orthoLocation = shader->uniformLocation("ortho");
}

// Needs the GL context still current. The shader is left alone because other fonts may be using
// it.
Font::~Font() {
    glDeleteBuffers(1, &positionBuffer);
    glDeleteBuffers(1, &indexBuffer);
    delete atlas;
    delete glyphCoordinates;
    delete glyphSizes;
    for (Glyph* glyph : glyphs) delete glyph;
    delete glyphSet;
}

Glyph* Font::loadGlyph(int code) {
    // A code point the face lacks gives index 0, the face's missing-glyph shape, so it loads
    // normally and does not become null.
    FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) {
        Log::error("Font Load Glyph failed", "Check utf8Code");
        return nullptr;
    }
    // FT_Get_Glyph makes a copy apart from the face's slot. The conversion below replaces that
    // copy with a bitmap and frees the outline, so one FT_Done_Glyph at the end releases
    // everything.
    FT_Glyph outline;
    if (FT_Get_Glyph(face->glyph, &outline)) Log::fatal("Font Get Glyph failed", "Check Font");
    // A failed conversion leaves the outline in place: reading it as a bitmap
    // would copy from whatever memory its fields point at.
    if (FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1))
        Log::fatal("Font Glyph To Bitmap failed", "Check Font");
    const FT_BitmapGlyph rendered = reinterpret_cast<FT_BitmapGlyph>(outline);
    const FT_Bitmap& bitmap = rendered->bitmap;

    Glyph* glyph = new Glyph;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    // The slot's advance is in 64ths of a pixel and the shift drops the fraction: 672 is 10.5
    // pixels and becomes 10.
    glyph->advance = static_cast<int>(face->glyph->advance.x >> 6);
    // Distance from the baseline to the bitmap's lower edge: a top of 7 with 10 rows gives -3,
    // three pixels below the baseline.
    glyph->bottom = rendered->top - glyph->rows;
    glyph->code = code;
    glyph->pixels.resize(static_cast<std::size_t>(glyph->width) * glyph->rows * 2);
    // Rows may be padded: step by the pitch, not the width.
    const int pitch = std::abs(bitmap.pitch);
    for (int row = 0; row < glyph->rows; ++row)
        for (int col = 0; col < glyph->width; ++col) {
            const unsigned char coverage = bitmap.buffer[row * pitch + col];
            // Two bytes a pixel without row padding: in a glyph 5 wide, row 2, column 3 starts at
            // (2 * 5 + 3) * 2 = 26. Both bytes carry the coverage, matching the two-channel atlas.
            const std::size_t at = (static_cast<std::size_t>(row) * glyph->width + col) * 2;
            glyph->pixels[at] = coverage;
            glyph->pixels[at + 1] = coverage;
        }
    FT_Done_Glyph(outline);
    return glyph;
}

void Font::buildTextures() {
    const GlyphAtlas layout(glyphs, perRow);
    maxWidth = layout.maxWidth;
    maxRows = layout.maxRows;
    atlasSide = layout.side;
    // A byte can select only 256 glyphs, the size of both tables. Glyphs beyond that still go into
    // the textures.
    const int count = std::min(glyphCount(), 256);
    for (int i = 0; i < count; ++i) {
        advances[i] = glyphs[i] ? glyphs[i]->advance : 0;
        heights[i] = glyphs[i] ? glyphs[i]->rows : 0;
    }

    // The pixel rows are tightly packed. With GL's default alignment of 4, a row of 5 two-byte
    // pixels would be read as 12 bytes instead of 10 and the image would skew; the default is put
    // back after the uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    atlas = new Texture(atlasSide, atlasSide, layout.pixels.data(), GL_RG, GL_RG, GL_UNSIGNED_BYTE,
                        true, 16.0f);
    glyphCoordinates = new Texture(glyphCount(), layout.coordinates.data(), GL_RGBA16F, GL_RGBA,
                                   GL_FLOAT, 16.0f);
    // An integer format, so the shader reads sizes as whole numbers instead of fractions of 1.
    glyphSizes = new Texture(glyphCount(), layout.sizes.data(), GL_RGBA8UI, GL_RGBA_INTEGER,
                             GL_UNSIGNED_BYTE, 16.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glUseProgram(0);
}

Font::Extent Font::measure(const std::string& text) const {
    Extent extent{0, 0};
    const int count = glyphCount();
    for (unsigned char byte : text) {
        // Skips the same bytes as drawText, so an anchored string is shifted by the width of what
        // is drawn.
        if (byte >= count) continue;
        extent.total += advances[byte];
        extent.widest = std::max(extent.widest, advances[byte]);
    }
    return extent;
}

void Font::drawText(View& view, float anchorX, float anchorY, const std::string& text,
                    glm::vec4 colour, float x, float y) {
    // With a line height of 20, anchorY 0.5 lowers the baseline by 10; a text 80 wide with anchorX
    // 0.5 starts 40 further left.
    y -= lineHeight * anchorY;
    if (anchorX != 0.0f) x -= static_cast<float>(measure(text).total) * anchorX;
    if (!shader) return;

    // Uniforms go to the program in use, so it is bound before any of them is set.
    glUseProgram(shader->program());
    glUniformMatrix4fv(orthoLocation, 1, GL_FALSE, &view.screenMatrix[0][0]);
    glUniform4fv(textColorLocation, 1, &colour[0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(atlas->target, atlas->id);
    glUniform1i(textureSamplerLocation, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(glyphCoordinates->target, glyphCoordinates->id);
    glUniform1i(glyphCoordinatesLocation, 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(glyphSizes->target, glyphSizes->id);
    glUniform1i(glyphSizesLocation, 2);
    // Leaves unit 0 active, so that a later bind by other code does not land on unit 2.
    glActiveTexture(GL_TEXTURE0);

    // Only the on/off state of blending is restored at the end; the blend function set here stays
    // in force.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    positions.clear();
    indices.clear();
    const std::size_t length = std::min<std::size_t>(text.size(), MAX_CHARACTERS);
    const int count = glyphCount();
    float pen = x;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= count) continue;
        positions.push_back(pen);
        positions.push_back(y);
        indices.push_back(static_cast<float>(byte));
        // From x = 10, advances of 8 and 6 put the first three characters at 10, 18 and 24.
        pen += static_cast<float>(advances[byte]);
    }
    // Counted from what was pushed, since skipped bytes make no point; an empty text gives 0.
    const GLsizei points = static_cast<GLsizei>(indices.size());

    // glVertexAttribPointer records the buffer bound at that moment, so each buffer is bound and
    // filled before its own attribute is described.
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, positions.size() * sizeof(float), positions.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ARRAY_BUFFER, indices.size() * sizeof(float), indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_POINTS, 0, points);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);

    if (!blending) glDisable(GL_BLEND);
}
