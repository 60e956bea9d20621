// Font: one TrueType/OpenType file under fonts/ turned into a glyph atlas and two
// 1-D lookup textures, drawing a single-line string with one draw call.
//
// A font is built over a glyph set: byte b of a drawn string selects the set's
// b-th code point. Each character becomes one point (pen position, glyph index);
// the shared "Font3" shader's geometry stage expands it into the glyph's quad.
// Bytes at or above the glyph count draw and advance nothing.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

class Shader;
class Texture;
class View;
struct Glyph;

namespace Fonts {
class Codepage;
}

class Font {
public:
    // Most characters one drawText call draws.
    static constexpr int MAX_CHARACTERS = 1024;

    // size: character size in points at 96 dpi. Takes ownership of glyphSet.
    // A missing font file or FreeType failure is fatal.
    Font(int size, Fonts::Codepage* glyphSet, std::string fileName);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct Extent {
        int total;   // summed advances
        int widest;  // largest single advance
    };
    Extent measure(const std::string& text) const;

    // Anchor (anchorX, anchorY) of the text at window pixel (x, y), y upward:
    // anchorX 0 left end, 0.5 centre, 1 right end; anchorY lowers the baseline
    // by anchorY line heights. Draws the first MAX_CHARACTERS bytes.
    void drawText(View& view, float anchorX, float anchorY, const std::string& text,
                  glm::vec4 colour, float x, float y);

    // The number of glyphs (code points of the set).
    int glyphCount() const { return static_cast<int>(glyphs.size()); }

    // The shared text shader, made by the first font (null before).
    static Shader* sharedShader();

    Texture* atlas = nullptr;
    Texture* glyphCoordinates = nullptr;
    Texture* glyphSizes = nullptr;
    std::vector<Glyph*> glyphs;  // glyph-set order; null where loading failed
    Fonts::Codepage* glyphSet;
    FT_Face face = nullptr;  // only during construction
    float lineHeight = 0.0f;
    GLuint positionBuffer = 0;
    GLuint indexBuffer = 0;
    GLint textureSamplerLocation = -1;
    GLint glyphCoordinatesLocation = -1;
    GLint glyphSizesLocation = -1;
    GLint textSamplerLocation = -1;
    GLint textOffsetLocation = -1;
    GLint textLengthLocation = -1;
    GLint textColorLocation = -1;
    int maxWidth = 0;
    int maxRows = 0;
    int atlasSide = 0;
    int perRow = 0;
    int advances[256] = {};
    int heights[256] = {};
    Shader* shader = nullptr;
    std::vector<float> positions;  // scratch: 2 floats per character of one draw
    std::vector<float> indices;    // scratch: 1 float per character of one draw

private:
    Glyph* loadGlyph(int code);
    void buildTextures();

    GLint orthoLocation = -1;
};
