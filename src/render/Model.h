// Model: a scene node (Transform) that draws one Mesh.
//
// Four ways to draw, one virtual operation each: `draw` with the shader and view
// of the group pass, `drawSelf` with its own shader and material (post-processing
// quads, the debug model), `drawPlain` as a plain textured quad, and `drawDepth`
// with the mvp matrix only (shadow and flat passes). `draw` and `drawDepth` skip
// models whose bounding sphere lies outside the view's frustum.
#pragma once

#include "render/UniformBinding.h"
#include "scene/Transform.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

class Mesh;
class Shader;
class Texture;
class View;
struct Material;

class Model : public Transform {
public:
    Model();
    explicit Model(Mesh* mesh);
    // A model drawing a mesh and material (either may be null) shared with other
    // holders, such as the loader's cache; both live at least as long as this model.
    Model(std::shared_ptr<Mesh> sharedMesh, std::shared_ptr<Material> sharedMaterial);
    ~Model() override;

    virtual void draw(View& view, Shader* shader);
    virtual void drawSelf(View& view);
    virtual void drawPlain();
    virtual void drawDepth(View& view, Shader* shader);
    // True when what the model draws changes without its placement changing
    // (a particle system): a pass that keeps its last picture must redraw it.
    virtual bool changesOnItsOwn() const { return false; }

    // Own shader for drawSelf/drawPlain; also the binding's shader.
    void setShader(Shader* shader);
    // Material (not owned); also the binding's material.
    void setMaterial(Material* newMaterial);
    // Stores texture under the own shader's location of sampler (-1 when absent).
    // Without an own shader this is fatal.
    void addTexture(Texture* texture, const std::string& sampler);

    // False when the view culls and the bounding sphere at the world position
    // lies outside one of its frustum planes.
    bool inFrustum(const View& view);

    // A model owning a quad that fits an image of imageWidth x imageHeight inside
    // the screen rectangle, centred, keeping the aspect ratio (pixel coordinates).
    static Model* imageQuad(float imageWidth, float imageHeight, float screenWidth, float screenHeight);
    // The rectangle (x0, y0, x1, y1) imageQuad uses.
    static glm::vec4 imageQuadRect(float imageWidth, float imageHeight, float screenWidth, float screenHeight);
    // A model owning the quad (x0, y0)-(x1, y1) of Mesh::quad.
    static Model* quad(float x0, float y0, float x1, float y1);

    UniformBinding binding;
    Shader* ownShader = nullptr;       // not owned
    glm::vec3 phase{1.0f, 1.0f, 1.0f}; // phase tint, sent as "phase"
    bool bindingDirty = false;         // rebuild the binding before the next own-shader draw
    std::map<GLint, Texture*> textures;  // own shader's samplers by location; not owned
    Mesh* mesh = nullptr;              // not owned, unless kept by meshKeeper
    Material* material = nullptr;      // not owned, unless kept by materialKeeper

private:
    void prepareOwnShader();
    void bindOwnTextures() const;

    // A quad's own mesh, or the loader's cached mesh and material: a level switch
    // may drop them from the cache while a model made earlier still draws them.
    std::shared_ptr<Mesh> meshKeeper;
    std::shared_ptr<Material> materialKeeper;
};
