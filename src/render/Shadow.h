// Shadow: a variance shadow map for one group. A perspective light camera (the
// Projector part) renders the depth moments of the group's subtree into a float
// texture, which two separable Gaussian passes blur and which is then mipmapped.
// The group render binds the result to unit 0 as "shadowMapSampler".
#pragma once

#include "render/FrameBuffer.h"
#include "render/Projector.h"

#include <glm/glm.hpp>

class Group;
class Model;
class Shader;
class Texture;

class Shadow : public Projector {
public:
    // fovy in degrees; the map is width x height texels (the integer parts).
    Shadow(Group* group, float fovy, float width, float height);
    ~Shadow() override;

    // Depth moments of the group's subtree, blurred both ways and mipmapped.
    // Leaves framebuffer 0 bound and the viewport at the map's size.
    void renderMap();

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

private:
    // Draws quad over the whole of the given attachment, alone.
    void blurInto(int attachment, Model* quad);
};
