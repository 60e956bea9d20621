// Group: the scene tree levels build; update and the three render passes.
#include "scene/Group.h"

#include "log/Log.h"
#include "physics/Collider.h"
#include "render/LightUpload.h"
#include "render/Material.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Light.h"
#include "scene/Transform.h"

const glm::mat4 Group::BIAS(0.5f, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.5f, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.5f, 0.0f,
                            0.5f, 0.5f, 0.5f, 1.0f);

Group::Group(Group* parent_) : parent(parent_) {
    if (parent) parent->children.push_back(this);
}

Group::~Group() {
    // Children first: their transforms and models hang below ours.
    for (Group* child : children) delete child;
    for (Model* model : models) delete model;
    delete transform;
    for (Transform* replaced : replacedTransforms) delete replaced;
}

bool Group::addLight(Light* light) {
    if (lights.size() >= MAX_LIGHTS) {
        Log::error("Cannot add Light to Group", name + ": a group holds at most 2 lights");
        return false;
    }
    lights.push_back(light);
    return true;
}

Transform* Group::nearestTransform() const {
    for (const Group* group = this; group; group = group->parent)
        if (group->transform) return group->transform;
    return nullptr;
}

void Group::setTransform(Transform* source) {
    Transform* ancestor = parent ? parent->nearestTransform() : nullptr;
    glm::mat4 sourceWorld = source->getWorldMatrix();
    // An earlier transform may still carry models; it lives on until the group dies.
    if (transform) replacedTransforms.push_back(transform);
    transform = new Transform();
    if (ancestor) {
        ancestor->addChild(transform, false);
        transform->setLocalMatrix(glm::inverse(ancestor->getWorldMatrix()) * sourceWorld);
    } else {
        transform->setLocalMatrix(sourceWorld);
    }
}

glm::mat4 Group::relativeMatrix(Transform* node) const {
    Transform* nearest = nearestTransform();
    return nearest ? glm::inverse(nearest->getWorldMatrix()) * node->getWorldMatrix() : node->getWorldMatrix();
}

void Group::addModel(Model* model) {
    // Taken before re-parenting: a model placed but not yet updated must keep
    // the placement it was given, not one computed under its new parent.
    glm::mat4 world = model->getWorldMatrix();
    Transform* nearest = nearestTransform();
    if (nearest) {
        nearest->addChild(model, false);
        model->setLocalMatrix(glm::inverse(nearest->getWorldMatrix()) * world);
    } else {
        model->setLocalMatrix(world);
    }
    models.push_back(model);
}

void Group::update(View& view) {
    lightBlock.fill(lights, view.viewMatrix);
    if (collider) {
        collider->syncFromPhysics();
    }
    if (shadow) {
        // Effects: update the shadow's world matrix, its view (frame time 0) and
        // that view's frustum planes.
    }
    if (projector) {
        // Effects: update the projector's world matrix and its view (frame time 0).
    }
    for (Model* model : models) model->updateWorldMatrix();
    for (Group* child : children) child->update(view);
}

void Group::uploadLights(const Shader& shader) const {
    if (lights.empty()) return;
    shader.setUniform("lightCount", static_cast<GLint>(lightBlock.lightCount));
    shader.setUniform("ambientGlobal", ambientGlobal);
    uploadLightArrays(shader, lightBlock);
}

void Group::render(View& view, Style* inheritedStyle, Shader* inheritedShader) {
    renderTree(view, inheritedStyle, inheritedShader, nullptr);
}

bool Group::renderTree(View& view, Style* inheritedStyle, Shader* inheritedShader, const Group* inheritedLights) {
    Style* effectiveStyle = style ? style : inheritedStyle;
    bool styleHasShader = effectiveStyle && effectiveStyle->shader;
    Shader* shader = styleHasShader ? effectiveStyle->shader : inheritedShader;
    bool switches = styleHasShader && shader != inheritedShader;
    // The lights in force here: our own, else the nearest lit ancestor's.
    const Group* lightSource = lights.empty() ? inheritedLights : this;

    if (shadow) {
        // Effects: render the shadow map; view.shadowMatrix = BIAS * the shadow
        // view's viewProjection; restore the viewport to the view's size; bind the
        // shadow result to texture unit 0.
    }
    if (projector) {
        // Effects: view.projectorMatrix = BIAS * the projector view's viewProjection.
    }
    if (shader) {
        glUseProgram(shader->program());
        if (shadow) shader->setUniform("shadowMapSampler", 0);
        if (effectiveStyle) effectiveStyle->use(shader);
        // A program of our own has not seen the inherited lights yet.
        if (lightSource && (lightSource == this || switches)) lightSource->uploadLights(*shader);
    }

    const glm::mat4 shadowMatrix = view.shadowMatrix;
    const glm::mat4 projectorMatrix = view.projectorMatrix;
    bool childChanged = false;
    for (Group* child : children) childChanged |= child->renderTree(view, effectiveStyle, shader, lightSource);
    if (!shader) return childChanged;

    // Children's programs, lights, shadows and projectors must not reach our models.
    view.shadowMatrix = shadowMatrix;
    view.projectorMatrix = projectorMatrix;
    bool restore = switches || childChanged;
    if (restore) glUseProgram(shader->program());
    if (effectiveStyle) effectiveStyle->use(shader);
    if (restore && lightSource) lightSource->uploadLights(*shader);
    if (shadow) {
        // Effects: a child's shadow map may sit on unit 0 now; bind ours again.
    }

    bool transparent = effectiveStyle && effectiveStyle->material && effectiveStyle->material->dissolved < 1.0f;
    for (Model* model : models) {
        if (transparent) {
            glm::vec3 offset = model->position - view.cameraPosition;
            view.queueTransparent(glm::dot(offset, offset), model, shader, effectiveStyle);
        } else {
            model->draw(view, shader);
        }
    }
    return switches || !lights.empty();
}

void Group::renderDepth(View& view, Shader* shader) {
    if (!castShadow) return;
    for (Group* child : children) child->renderDepth(view, shader);
    for (Model* model : models) model->drawDepth(view, shader);
}

void Group::renderFlat(View& view, Shader* shader, GLint samplerLocation, const std::string& samplerName) {
    Texture* flatTexture = nullptr;
    if (style) {
        auto found = style->textures.find(samplerName);
        if (found != style->textures.end()) flatTexture = found->second;
    }
    auto bindFlatTexture = [&]() {
        glActiveTexture(GL_TEXTURE0);
        if (flatTexture) glBindTexture(flatTexture->target, flatTexture->id);
        glUniform1i(samplerLocation, 0);
    };
    if (flatTexture) bindFlatTexture();
    for (Group* child : children) child->renderFlat(view, shader, samplerLocation, samplerName);
    if (flatTexture) bindFlatTexture();
    for (Model* model : models) model->drawDepth(view, shader);
}
