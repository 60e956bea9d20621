// Shadow: a variance shadow map for one group. A perspective light camera (the
// Projector part) renders the depth moments of the group's subtree into a float
// texture, which two separable Gaussian passes blur and which is then mipmapped.
// The group render binds the result to unit 0 as "shadowMapSampler".
//
// The map is rendered again only when what it shows may have changed (a caster
// moved, appeared, vanished or changed phase, the light moved, its projection or
// culling changed): a level whose casters rest pays for its maps once. A
// caster's tremble far below a texel (a resting body the physics keeps awake)
// is no move.
#pragma once

#include "render/FrameBuffer.h"
#include "render/Projector.h"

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

    // Depth moments of the group's subtree, blurred both ways and mipmapped,
    // when they may differ from the map rendered last (see castersChanged);
    // otherwise that map stands. True when it rendered. Leaves the framebuffer
    // bound before it bound; after a render, the viewport at the map's size.
    bool renderMap();
    // The next renderMap renders whatever it finds.
    void invalidateMap() { mapCurrent = false; }
    // The map at its made size divided by `divisor` (1: as made, 2: half each
    // way); rendered again at the next renderMap when the size changed.
    void setMapDivisor(int divisor);
    int mapDivisor() const { return divisor; }

    // Per frame, from the owning group's update: the view also gets its frustum
    // planes, so models outside the light's frustum stay out of the map.
    void updateView();

    FrameBuffer frameBuffer;
    Texture* result;  // the blurred moments, third attachment
    Model* horizontalBlur;
    Model* verticalBlur;
    Shader* depthShader;
    Group* group;  // not owned: the group that owns this shadow
    glm::vec2 horizontalOffset;  // (1 / width, 0), "texelOffset" of the horizontal pass
    glm::vec2 verticalOffset;    // (0, 1 / height), "texelOffset" of the vertical pass
    int mapRenders = 0;          // maps rendered so far, whatever the frames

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

    // Draws quad over the whole of the given attachment, alone.
    void blurInto(int attachment, Model* quad);

    std::vector<CasterState> casters;  // as of the last render, in depth-pass order
    glm::mat4 renderedLightMatrix{0.0f};
    bool renderedCulling = false;
    bool mapCurrent = false;  // the map shows casters and renderedLightMatrix
    int madeWidth, madeHeight;  // the size the shadow was made with
    int divisor = 1;
};
