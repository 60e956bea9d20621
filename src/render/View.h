// View: the per-frame rendering context of one point of view (the main view, and
// the own view of every shadow and projector).
//
// It holds the camera's matrices and frustum planes, the frame time, the matrices
// shadow and projector passes leave for the shaders, the transparent queue, the
// light block of its own lights, and the switches the debug keys toggle.
#pragma once

#include "render/LightBlock.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

class Camera;
class Group;
class Light;
class Model;
class Shader;
class Style;
class SoundPlayer;
class Texture;

class View {
public:
    // Main view: screenMatrix maps window pixels (origin bottom-left) to clip space.
    View(Camera* camera, const glm::mat4& projection, float width, float height);
    // Shadow or projector view.
    View(Camera* camera, const glm::mat4& projection, float aspect);
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Camera matrices, frame time, camera position, empties the transparent queue,
    // refills the light block from `lights`.
    void update(float frameTime);
    // left, right, bottom, top, near, far from viewProjection; nothing when culling is off.
    void computeFrustumPlanes();
    // Queues a model for the transparent pass; key = squared distance to the camera.
    // The entry keeps the shadow and projector matrices in force now, the shadow
    // map and the group whose lights are in force for its group (null for none),
    // so it is drawn as its group would: a program variant is shared by groups
    // with other lights.
    void queueTransparent(float key, Model* model, Shader* shader, Style* style, Texture* shadowMap,
                          const Group* lights = nullptr);
    // Back to front (largest key first; equal keys: later queued first). Leaves
    // shadowMatrix and projectorMatrix as it found them.
    void drawTransparent();
    // Sends the view's light arrays (count = lightCount) to the current program.
    void uploadLightArrays(const Shader& shader) const;

    // What a group's shadow and projector leave for its models. Models of one
    // group share one record, which keeps the entries small to sort.
    struct TransparentState {
        glm::mat4 shadowMatrix;
        glm::mat4 projectorMatrix;
        Texture* shadowMap;  // not owned; null without a shadow
        const Group* lights; // not owned; null: the program keeps the lights it has
        bool projected;      // a projector is in force (projectorMatrix is not zero)
    };

    struct TransparentEntry {
        float key;
        unsigned order;  // queue position, so equal keys keep a fixed order without allocating
        Model* model;
        Shader* shader;
        Style* style;
        unsigned state;  // index into transparentStates
    };

    glm::mat4 viewProjection{1.0f};
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 screenMatrix{1.0f};
    glm::mat4 shadowMatrix{1.0f};
    glm::mat4 projectorMatrix{1.0f};
    std::vector<Light*> lights;  // not owned
    float time = 0.0f;
    float deltaTime = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float aspect = 0.0f;
    // Kept as a vector that keeps its capacity between frames; drawTransparent
    // orders it as an ascending multimap walked backwards.
    std::vector<TransparentEntry> transparentQueue;
    std::vector<TransparentState> transparentStates;  // emptied with the queue, capacity kept
    glm::vec4 frustumPlanes[6] = {};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 ambientGlobal{0.0f};
    glm::vec3 ambientSum{0.0f};
    LightBlock lightBlock;
    int lightCount = 0;
    SoundPlayer* sounds = nullptr;  // not owned; the game's sound player, on its main view only
    Camera* camera = nullptr;  // not owned
    glm::mat4 projection{1.0f};
    bool culling = true;
    bool dissolve = true;
    bool lightingOff = false;
    // Set while a pass that rendered every shadow map beforehand draws the
    // groups: they use the maps as they are.
    bool shadowMapsRendered = false;
    // Whether a depth pass through this view (Group::renderDepth) draws the
    // models that change on their own (particle systems): off in a shadow
    // view whose map leaves them out.
    bool selfChangingCasters = true;
};
