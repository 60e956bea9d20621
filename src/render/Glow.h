// Glow: the post-process that makes textured surfaces shine. The models of the
// level's normal top-level groups whose style has a "glowSampler" texture are
// drawn once more off screen with the "frameBuffer/Glow" shader; the result is
// blurred both ways and added over the finished scene by the level
// (Level::render) through `composite`.
//
// Models whose groups have no "glowSampler" are drawn for their depth alone:
// they hide glowing models behind them but never glow themselves.
//
// The flat colours are drawn at the screen's size, so the glowing surfaces keep
// every detail; the blurs run at a fraction of it (half by default), where the
// halo, being a blur, loses nothing a player sees: they read a mip level the
// less, so the halo keeps its size on screen. The composite adds the larger
// of the sharp flat colour and the blurred halo.
//
// Beyond BLUR_REACH of every glowing model the glow is black: the blurs, the
// mip levels they read and the composite cover only the screen tiles within
// that reach of some model (a glowing gun in a corner and a far exit leave the
// rest of the screen out), which changes no pixel.
//
// The off-screen part draws again only when its picture may differ from the
// last one: the view, a drawn model (which, in what order, its mesh, its
// placement, its glow texture), the textures' filtering or the polygon and
// culling state changed, or a model changes on its own (particles). A model
// that does not glow moving clear of every glowing one on screen is no
// change: it hides nothing where they draw. Otherwise the last
// result stands, bit for bit what drawing again would give: a player standing
// still, or a paused level, pays for the composite alone.
//
// In one pass (the cheap looks) the composite blurs as it adds: it reads a
// small texture of the flat colours' 8 x 8 means, made by one draw, in place
// of their mip levels (a blit per level) and of the blur target (a pass of its
// own). On a software rasterizer a pass costs about 0.3 ms whatever its size:
// the composite's few reads per scene pixel cost less. And when the scene is
// drawn off screen at the glow's size without multisampling, the flat pass
// may test against the scene's own depth (testSceneDepth): the models that do
// not glow are not drawn again, and the pass runs once the scene is drawn,
// where that depth is whole.
#pragma once

#include "render/FrameBuffer.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Group;
class Mesh;
class Model;
class Shader;
class Texture;
class View;

class Glow : public FrameBuffer {
public:
    // The mip level the blur shaders' wide taps read at full size ("screen/gauss*").
    static constexpr int FULL_SIZE_BLUR_LEVEL = 3;
    // A drawn model's world matrix and the view's projection may move this far
    // in any entry without the glow drawing again: a body the physics keeps
    // awake (the gun on its constraint) trembles by 1e-8 to 3e-8 in its
    // rotation, the last place of a float. Drawn again, a move this small
    // changes a few pixels by one level at most, by rounding (the next real
    // move draws them anyway).
    static constexpr float PLACE_TOLERANCE = 1e-6f;
    // Screen pixels a glowing pixel's light spreads through both blurs, with room
    // to spare. A linear read of an 8-pixel texel gathers pixels less than 12
    // away; the wide taps sit 9.6 out: the horizontal pass reaches 21.6 across
    // and 12 along, the vertical one adds 21.6 along and 12 across (33.6 both
    // ways), the composite's read of the blur target up to one target pixel
    // (4 at scale 4). Sizes that do not halve evenly shift a level-3 texel by
    // up to 7 pixels, the target's rounding by up to a scale: 48 covers it all.
    static constexpr int BLUR_REACH = 48;
    // Screen pixels per target pixel along each axis, unless the caller says otherwise.
    static constexpr int DEFAULT_SCALE = 2;
    // Side of the screen tiles the blurs and the composite are limited to, in
    // screen pixels: a multiple of every scale, so a tile is whole target pixels.
    static constexpr int TILE = 16;
    // Screen pixels beyond the glowing area whose mip levels the blurs read:
    // a wide tap's linear read (21.6, see BLUR_REACH) and a target pixel.
    static constexpr int MIPMAP_MARGIN = 32;

    // groups: the level's normal top-level groups (not owned; re-pointed on every
    // level load). width x height (this frame buffer's, which holds the flat
    // colours) is the main view's size, kept for the glow's whole life; the blur
    // target is that divided by `scale` (1, 2 or 4), rounded up. onePass: both
    // blurs in the composite, over the wide means (see wideTarget); the blur
    // target then holds nothing and `scale` has no part.
    Glow(const std::vector<std::unique_ptr<Group>>* groups, View* view, int width, int height,
         int scale = DEFAULT_SCALE, bool onePass = false);
    ~Glow() override;

    // The off-screen part: glow colours, blurred (in one pass their wide
    // means), unless the last result still shows them (see drawnChanged).
    // Leaves blending off and the framebuffer bound before it bound; after
    // drawing, a viewport of its own. True when it drew. Testing the scene's
    // depth, it runs after the scene's opaque and transparent passes (their
    // depth, that is, hides the glow) with depth testing on, and leaves that
    // depth as it was.
    bool render();
    // The next render draws whatever it finds (new groups, a level switch).
    void invalidate() { resultCurrent = false; }
    // Points the glow at other groups (or none); the next render draws.
    void showGroups(const std::vector<std::unique_ptr<Group>>* shown) {
        groups = shown;
        resultCurrent = false;
    }
    // The depth renderbuffer the flat pass tests against: the scene's, of this
    // frame buffer's size and one sample (0: the glow's own, with every model
    // that does not glow drawn into it first). Glowing surfaces pass where
    // their depth equals the scene's: both programs put `mvp * position` out.
    void testSceneDepth(GLuint sceneDepthBuffer);
    bool testsSceneDepth() const { return sceneDepth != 0; }
    // Adds the blurred glow over what is drawn (the caller sets the blending):
    // only over the area the last render could leave glow in, since the rest of
    // the result is black and adding it changes no pixel.
    void drawComposite();

    // The part of the screen (x, y, width, height in screen pixels) the blurred
    // glow can cover: the screen extent of every model drawn with a glow
    // texture (its mesh's box, cut by the near plane), widened by BLUR_REACH.
    // The whole screen when one of them cannot be bounded (no mesh); empty when
    // nothing glows. Also finds glowingRects.
    glm::ivec4 glowingArea();

    const std::vector<std::unique_ptr<Group>>* groups;  // set through showGroups
    View* view;
    Shader* glowShader;
    GLint glowSamplerLocation;
    Texture* flat;    // this frame buffer's colour texture: the glowing models' colours
    FrameBuffer blurTarget;  // width / scale x height / scale: the two blur passes (none in one pass)
    Texture* result = nullptr;  // the blur target's second texture: the blurred glow (none in one pass)
    Model* horizontalBlur = nullptr;  // reads flat, writes the blur target's first texture
    Model* verticalBlur = nullptr;    // reads that and flat, writes result
    // One pass: wideTarget holds one texel per 8 x 8 flat texels, their mean
    // (the level FULL_SIZE_BLUR_LEVEL would hold), drawn by wideAverage; the
    // flat colours get no mip levels. The composite reads `wide` on a 3 x 3
    // grid of the two passes' kernel: the same halo, box-filtered at other
    // points and never through a coarser target.
    std::unique_ptr<FrameBuffer> wideTarget;
    Texture* wide = nullptr;
    Model* wideAverage = nullptr;
    // Drawn with drawPlain by drawComposite, additively: reads result (in one
    // pass wide) and flat.
    Model* composite;
    int scale;
    bool onePass;
    // Read and draw framebuffers of the mipmap blits, one level each.
    GLuint mipmapFramebuffers[2] = {0, 0};
    // Uniforms of the quads, each bound only where its shader has it.
    glm::vec2 texelOffset;    // "texelOffset": (1 / width, 1 / height), one screen pixel
    float flatBlurLevel;      // "blurLevel" of the horizontal pass, "flatBlurLevel" of the vertical
    float targetBlurLevel;    // "blurLevel" of the vertical pass: the same texel size in the blur target
    float targetPixelLevel;   // "coreLevel" of the horizontal pass: the flat level one target pixel covers
    // glowingArea as the last render found it.
    glm::ivec4 lastArea{0};
    // The glowing models' own screen extent (not widened) as glowingArea last found it.
    glm::ivec4 glowingBounds{0};
    // The same area cut down to the tiles some glowing model's widened extent
    // reaches, as disjoint rectangles (x, y, width, height in screen pixels),
    // as glowingArea last found them: models far apart (the gun and the far
    // end of a hall) leave the space between them out. Blurs and composite
    // draw over these alone; disjoint, so the composite adds nothing twice.
    std::vector<glm::ivec4> glowingRects;
    // Each glowing model's own screen extent (x0, y0, x1, y1) as glowingArea
    // last found them; the whole screen when one cannot be bounded.
    std::vector<glm::vec4> glowingExtents;
    int renders = 0;  // times render drew, whatever the frames

private:
    // What one model put into the flat colours: the same values draw the same pixels.
    struct DrawnModel {
        const Model* model;
        const Mesh* mesh;
        const Texture* glowTexture;  // null for a hiding model
        glm::mat4 world;
        // A hiding model's screen extent (x0, y0, x1, y1; empty when unknown or
        // off screen) and whether it could be told.
        glm::vec4 screen;
        bool bounded;
    };
    // Whether a hiding model that moved (or whose extent is unknown) may
    // change the flat colours: it can hide something only where a glowing
    // model draws, inside one's screen extent.
    bool hiderReachesGlow(const DrawnModel& kept, Model& model) const;
    // Fills glowingModels and hidingModels from the groups.
    void sortAllModels();
    // glowingArea's measure of the models sortAllModels found.
    glm::ivec4 measureArea();
    // Compares what the flat pass would draw now (the sorted models, the view,
    // the GL state it depends on) with the last drawing's: true when anything
    // differs by more than PLACE_TOLERANCE, or a model changes on its own.
    bool drawnChanged();
    // Keeps what the flat pass draws now as the last drawing. Allocates only
    // when there are more models than ever before.
    void keepDrawn();
    // Sorts the models of group's subtree into glowing (with the glow texture
    // the flat pass binds for them) and hiding ones; glowTexture is the one in
    // force when the group is reached (its style may replace it).
    void sortModels(const Group& group, Texture* glowTexture);
    // Grows bounds (screen pixels: x0, y0, x1, y1) by one glowing model; false
    // when its extent cannot be told.
    bool addBounds(Model& model, glm::vec4& bounds) const;
    // The glowing models' depth-tested colours, inside `area` of the target.
    void drawFlat(const glm::ivec4& area);
    // Rebuilds texture's levels 1 to lastLevel where the blurs read them: over
    // lastArea (in the texture's pixels, `scale` screen pixels each) widened by
    // MIPMAP_MARGIN screen pixels, one linear 2:1 blit per level, as
    // glGenerateMipmap does over the whole level. The rest keeps older levels
    // nobody reads. The whole texture when the rectangles cover the screen, or
    // when a level does not halve evenly.
    void regenerateMipmaps(Texture* texture, int scale, int lastLevel);
    // One pass: wide's texels the composite reads (over lastArea widened by
    // MIPMAP_MARGIN, as the mip levels), from the flat colours. The rest keeps
    // older means nobody reads.
    void averageWide();
    // Marks the tiles within BLUR_REACH of a glowing model's screen extent
    // (x0, y0, x1, y1).
    void markTiles(const glm::vec4& bounds);
    // A screen extent (x0, y0, x1, y1) widened by BLUR_REACH and cut to the
    // screen, in whole pixels (same corners).
    glm::ivec4 reachOf(const glm::vec4& bounds) const;
    // glowingRects from the marked tiles, clipped to `area`.
    void collectRects(const glm::ivec4& area);
    // glowingRects is the whole screen in one.
    bool rectsCoverScreen() const;
    // Draws quad over the given attachment (its index) of the blur target, over
    // glowingRects only; the rest of the attachment is cleared, unless the
    // rectangles cover all of it.
    void blurInto(int attachment, Model* quad);
    // Draws quad once per rectangle of glowingRects, scissored to it; scale
    // turns screen pixels into the pixels drawn to.
    void drawOverRects(Model* quad, int rectScale);
    // A screen rectangle as the blur target's pixels that cover it.
    glm::ivec4 toTarget(const glm::ivec4& screen) const;
    // Binds value to the quad's uniform `name` when its shader has one.
    static void bindIfPresent(Model* quad, const char* name, const float* value);

    const std::string glowSamplerName{"glowSampler"};
    // This frame's models, kept between frames so sorting them allocates nothing.
    std::vector<std::pair<Model*, Texture*>> glowingModels;
    std::vector<Model*> hidingModels;
    // One flag per tile, row by row: some glowing model's widened extent reaches it.
    int tileColumns, tileRows;
    std::vector<unsigned char> glowingTiles;
    bool resultBlack = false;  // the result was cleared and nothing drawn since
    // The last drawing, as drawnChanged compares it.
    std::vector<DrawnModel> drawn;
    glm::mat4 drawnViewProjection{0.0f};
    bool drawnCulling = false;
    GLint drawnPolygonMode = 0;
    GLboolean drawnCullFace = GL_FALSE;
    unsigned drawnFilteringChanges = 0;
    bool resultCurrent = false;  // the result shows the drawn state above
    GLuint outerFramebuffer = 0;  // bound when render began: its passes bind it again
    GLuint sceneDepth = 0;        // see testSceneDepth; 0: depthBuffer, the glow's own
};
