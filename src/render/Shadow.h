// Shadow: a variance shadow map for one group. A perspective light camera (the
// Projector part) renders the depth moments of the group's subtree into a float
// texture, which one pass blurs (3 x 3 binomial, the two separable 1 2 1 passes
// in one) into the result, which is then mipmapped. The group render binds the
// result to unit 0 as "shadowMapSampler".
//
// The map is rendered again only when what it shows may have changed (a caster
// moved, appeared, vanished or changed phase, the light moved, its projection or
// culling changed): a level whose casters rest pays for its maps once. A
// caster's tremble far below a texel (a resting body the physics keeps awake)
// is no move. How a map is made (its size, whether particle systems cast, its
// mip levels, how often a moving caster renders it) is its ShadowQuality, which the
// graphics look chooses.
#pragma once

#include "render/FrameBuffer.h"
#include "render/Projector.h"
#include "render/ShadowQuality.h"

#include <glm/glm.hpp>

#include <vector>

class Group;
class Mesh;
class Model;
class Shader;
class Texture;

class Shadow : public Projector {
public:
    // A caster's world matrix may move this far in any entry (metres, or the
    // rotation's parts) without the map rendering again.
    static constexpr float PLACE_TOLERANCE = 1e-4f;

    // fovy in degrees; the map is width x height texels (the integer parts).
    Shadow(Group* group, float fovy, float width, float height);
    ~Shadow() override;

    // Depth moments of the group's subtree, blurred and mipmapped, when they
    // may differ from the map rendered last (see castersChanged) and the
    // quality's refresh allows it this frame; otherwise that map stands. True
    // when it rendered. Leaves the framebuffer
    // bound before it bound; after a render, the viewport at the map's size.
    bool renderMap();
    // The next renderMap renders whatever it finds.
    void invalidateMap() { mapCurrent = false; }
    // The map is rendered again at the next renderMap when the quality changed.
    void setQuality(const ShadowQuality& quality);
    const ShadowQuality& quality() const { return quality_; }

    // Per frame, from the owning group's update: the view also gets its frustum
    // planes, so models outside the light's frustum stay out of the map.
    void updateView();

    FrameBuffer frameBuffer;
    Texture* result;  // the blurred moments, second attachment (the raw ones are the first)
    Model* blur;      // reads the raw moments, draws the result
    Shader* depthShader;
    Group* group;  // not owned: the group that owns this shadow
    int mapRenders = 0;  // maps rendered so far, whatever the frames

private:
    // What one caster put into the map: the same values give the same depths.
    struct CasterState {
        const Model* model;
        const Mesh* mesh;
        glm::mat4 world;
        glm::vec3 phase;
    };

    // Compares the casters and the light as the depth pass would find them now
    // with the last render's, keeping the new ones; true when anything differs.
    // Allocates only when the subtree holds more casters than ever before.
    bool castersChanged();
    // Walks the subtree the way Group::renderDepth does, comparing caster by
    // caster from casters[count] on.
    void compareCasters(Group& from, size_t& count, bool& changed);


    std::vector<CasterState> casters;  // as of the last render, in depth-pass order
    glm::mat4 renderedLightMatrix{0.0f};
    bool renderedCulling = false;
    bool mapCurrent = false;  // the map shows casters and renderedLightMatrix
    // A change seen in a frame the refresh rate skipped: the map shows the
    // casters before it, so the next allowed frame renders whatever it finds.
    bool changePending = false;
    int framesSinceRender = 0;  // renderMap calls since the map last rendered
    int madeWidth, madeHeight;  // the size the shadow was made with
    ShadowQuality quality_;
};
