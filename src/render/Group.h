// Group: the scene container levels build. A node of a tree of groups that owns
// its models and child groups and carries the state its subtree is drawn with:
// a style (inherited by children without one), up to two lights, and optionally
// a shadow map, a projector, a collider and a transform of its own.
//
// Each frame the level (Level::step) brings every collider up to date from
// physics, then calls update on every top-level group; Level::render calls render.
#pragma once

#include "render/LightBlock.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

class Light;
class Model;
class Projector;
class Shader;
class Shadow;
class Style;
class Texture;
class Transform;
class View;
class SimulatedTransform;

class Group {
public:
    enum { MAX_LIGHTS = LightBlock::SLOTS };

    // Appends itself to parent's children when parent is not null.
    explicit Group(Group* parent);
    // Deletes child groups, models and the transforms setTransform made.
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    void setStyle(Style* newStyle) { style = newStyle; }
    void setCollider(SimulatedTransform* newCollider) { collider = newCollider; }
    SimulatedTransform* getCollider() const { return collider; }
    void setName(const std::string& newName) { name = newName; }
    void setCastNoShadow() { castShadow = false; }
    void setShadow(Shadow* newShadow) { shadow = newShadow; }
    void setProjector(Projector* newProjector) { projector = newProjector; }
    // Refuses (and logs) a light beyond the two the light block holds.
    bool addLight(Light* light);

    // Own transform, else the nearest ancestor's, else null.
    Transform* nearestTransform() const;
    // Gives the group a transform of its own at source's world placement, as a
    // child of the nearest ancestor transform.
    void setTransform(Transform* source);
    // Takes ownership; the model keeps its world placement under nearestTransform().
    void addModel(Model* model);
    // inverse(nearestTransform().world) * node.world, or node.world without one.
    glm::mat4 relativeMatrix(Transform* node) const;

    void update(View& view);
    // Top-level groups are rendered with null style and shader.
    void render(View& view, Style* inheritedStyle, Shader* inheritedShader);
    // Depth of the subtree's casters; models that change on their own only
    // when view.selfChangingCasters.
    void renderDepth(View& view, Shader* shader);
    void renderFlat(View& view, Shader* shader, GLint samplerLocation, const std::string& samplerName);
    // Sends the light block to the current program; nothing when the group has no lights.
    void uploadLights(const Shader& shader) const;
    // Builds the program variants the subtree's models will draw with (the lit
    // features in force at each group, LitFeatures.h). While a level loads:
    // render then picks them without building anything.
    void prepareShaderVariants();

    // Clip space to texture space: scale 0.5, offset 0.5 on x, y and z.
    static const glm::mat4 BIAS;

    Style* style = nullptr;                    // not owned; null: the parent's applies
    SimulatedTransform* collider = nullptr;    // not owned; a physics collider, synced by its level
    Transform* transform = nullptr;            // owned (made by setTransform)
    std::vector<Light*> lights;                // not owned, at most MAX_LIGHTS
    Projector* projector = nullptr;            // not owned
    Shadow* shadow = nullptr;                  // not owned
    std::string name = "<unknown>";
    bool castShadow = true;
    glm::vec3 ambientGlobal{0.25f, 0.236275f, 0.2196f};
    LightBlock lightBlock;
    Group* parent = nullptr;
    std::vector<Group*> children;  // owned, creation order
    std::vector<Model*> models;    // owned, insertion order

private:
    // What a group's ancestors leave in force for it while the tree renders.
    struct Inherited {
        Style* style = nullptr;
        Shader* shader = nullptr;         // the style's shader
        Shader* program = nullptr;        // what is current: that shader or a variant of it
        const Group* lights = nullptr;    // the nearest group with lights
        Texture* shadowMap = nullptr;     // the map of the nearest shadowed ancestor
        bool projected = false;           // an ancestor has a projector
        // A sibling drawn before changed the current program or its lights:
        // program and lights are to be put in force again before use.
        bool stale = false;
    };
    // Renders the subtree; true when it leaves another program current or other
    // lights uploaded than the caller had, so the caller must restore its own.
    bool renderTree(View& view, const Inherited& inherited);
    void prepareTree(Shader* inheritedShader, int inheritedLights, bool inheritedShadow, bool inheritedProjector);
    // inheritedTexture: the texture an ancestor's style bound (null: none). True
    // when the subtree bound another texture than the caller had.
    bool renderFlatTree(View& view, Shader* shader, GLint samplerLocation, const std::string& samplerName,
                        Texture* inheritedTexture);

    std::vector<Transform*> replacedTransforms;  // earlier own transforms, still parents of models
};
