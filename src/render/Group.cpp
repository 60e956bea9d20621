// Group: the scene tree levels build; update and the three render passes.
#include "render/Group.h"

#include "log/Log.h"
#include "render/LightUpload.h"
#include "render/LitFeatures.h"
#include "render/Material.h"
#include "render/Model.h"
#include "render/Projector.h"
#include "render/Shader.h"
#include "render/Shadow.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "render/Light.h"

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
    if (shadow) shadow->updateView();
    if (projector) projector->updateView();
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
    // A zero matrix tells the shaders "no shadow, no projector": another
    // tree's map or slide must not reach this one. Transparent models carry
    // their own group's matrices and map into the transparent pass.
    view.shadowMatrix = glm::mat4(0.0f);
    view.projectorMatrix = glm::mat4(0.0f);
    renderTree(view, Inherited{inheritedStyle, inheritedShader, inheritedShader});
    view.shadowMatrix = glm::mat4(0.0f);
    view.projectorMatrix = glm::mat4(0.0f);
}

bool Group::renderTree(View& view, const Inherited& inherited) {
    Style* effectiveStyle = style ? style : inherited.style;
    bool styleHasShader = effectiveStyle && effectiveStyle->shader;
    Shader* shader = styleHasShader ? effectiveStyle->shader : inherited.shader;
    // The lights in force here: our own, else the nearest lit ancestor's.
    const Group* lightSource = lights.empty() ? inherited.lights : this;
    // Likewise the shadow map in force, which goes with view.shadowMatrix.
    Texture* shadowMap = shadow ? shadow->result : inherited.shadowMap;
    const bool projected = projector || inherited.projected;
    // The shader's variant for what is in force here (itself when none was built).
    Shader* program = nullptr;
    if (shader) {
        LitFeatures features;
        features.lights = lightSource ? lightSource->lightBlock.lightCount : 0;
        features.shadow = shadowMap != nullptr;
        features.projector = projected;
        program = shader->variantFor(features);
    }
    // Our own program, or the inherited one put back after a sibling changed it.
    const bool ownProgram = program && program != inherited.program;
    const bool switches = ownProgram || (program && inherited.stale);

    if (shadow) {
        if (!view.shadowMapsRendered) shadow->renderMap();
        view.shadowMatrix = BIAS * shadow->view->viewProjection;
        glViewport(0, 0, static_cast<GLsizei>(view.width), static_cast<GLsizei>(view.height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(shadow->result->target, shadow->result->id);
    }
    if (projector) {
        view.projectorMatrix = BIAS * projector->view->viewProjection;
        // Black unless the style binds a slide: unit 1 may hold another group's.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    if (program) {
        glUseProgram(program->program());
        // A program of our own has not been told where the inherited map or slide is.
        if (shadowMap && (shadow || switches)) program->setUniform("shadowMapSampler", 0);
        // Unit 1, also when the style has no slide (then it samples black).
        if (projector || (projected && switches)) program->setUniform("projectedTextureSampler", 1);
        if (effectiveStyle) effectiveStyle->use(program);
        // A program of our own has not seen the inherited lights yet.
        if (lightSource && (lightSource == this || switches)) lightSource->uploadLights(*program);
    }

    const glm::mat4 shadowMatrix = view.shadowMatrix;
    const glm::mat4 projectorMatrix = view.projectorMatrix;
    Inherited forChildren{effectiveStyle, shader, program, lightSource, shadowMap, projected,
                          !program && inherited.stale};
    bool childChanged = false;
    for (Group* child : children) {
        const bool changed = child->renderTree(view, forChildren);
        childChanged |= changed;
        // The next sibling must not draw with what this one left in force; one
        // that changed nothing put our program and lights back itself.
        forChildren.stale = changed || (!program && forChildren.stale);
        // A child's shadow and projector end with its subtree: they must reach
        // neither its later siblings nor our models (whose program variant has
        // no code for them).
        view.shadowMatrix = shadowMatrix;
        view.projectorMatrix = projectorMatrix;
    }
    if (!program) return childChanged;

    // Children's programs and lights must not reach our models.
    bool restore = switches || childChanged;
    if (restore) glUseProgram(program->program());
    if (effectiveStyle) effectiveStyle->use(program);
    if (restore && lightSource) lightSource->uploadLights(*program);
    if (shadowMap) {
        // A descendant's shadow map may sit on unit 0 now.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(shadowMap->target, shadowMap->id);
    }

    bool transparent = effectiveStyle && effectiveStyle->material && effectiveStyle->material->dissolved < 1.0f;
    for (Model* model : models) {
        if (transparent) {
            glm::vec3 offset = model->position - view.cameraPosition;
            view.queueTransparent(glm::dot(offset, offset), model, program, effectiveStyle, shadowMap, lightSource);
        } else {
            model->draw(view, program);
        }
    }
    // Restored before our models: only our own program or lights differ from the caller's.
    return ownProgram || !lights.empty();
}

void Group::prepareShaderVariants() { prepareTree(nullptr, 0, false, false); }

// The walk of renderTree, building what it will pick. Lights count as many as
// the group holds: the light block takes them all in the first update.
void Group::prepareTree(Shader* inheritedShader, int inheritedLights, bool inheritedShadow,
                        bool inheritedProjector) {
    Shader* shader = style && style->shader ? style->shader : inheritedShader;
    LitFeatures features;
    features.lights = lights.empty() ? inheritedLights : static_cast<int>(lights.size());
    features.shadow = shadow || inheritedShadow;
    features.projector = projector || inheritedProjector;
    if (shader) shader->prepareVariant(features);
    for (Group* child : children) child->prepareTree(shader, features.lights, features.shadow, features.projector);
}

void Group::renderDepth(View& view, Shader* shader) {
    if (!castShadow) return;
    for (Group* child : children) child->renderDepth(view, shader);
    for (Model* model : models)
        if (view.selfChangingCasters || !model->changesOnItsOwn()) model->drawDepth(view, shader);
}

void Group::renderFlat(View& view, Shader* shader, GLint samplerLocation, const std::string& samplerName) {
    renderFlatTree(view, shader, samplerLocation, samplerName, nullptr);
}

bool Group::renderFlatTree(View& view, Shader* shader, GLint samplerLocation, const std::string& samplerName,
                           Texture* inheritedTexture) {
    Texture* flatTexture = inheritedTexture;
    if (style) {
        // A style of our own without that texture draws black (texture 0), so
        // its models never show the parent's texture (nor glow with it).
        auto found = style->textures.find(samplerName);
        flatTexture = found != style->textures.end() ? found->second : nullptr;
    }
    auto bindFlatTexture = [&]() {
        glActiveTexture(GL_TEXTURE0);
        if (flatTexture) glBindTexture(flatTexture->target, flatTexture->id);
        else glBindTexture(GL_TEXTURE_2D, 0);
        glUniform1i(samplerLocation, 0);
    };
    if (style) bindFlatTexture();
    bool childBound = false;
    for (Group* child : children)
        childBound |= child->renderFlatTree(view, shader, samplerLocation, samplerName, flatTexture);
    // A styled descendant leaves its own texture bound; ours (or the inherited
    // one, styled or not) goes back before our models are drawn.
    if (childBound) bindFlatTexture();
    for (Model* model : models) model->drawDepth(view, shader);
    return style || childBound;
}
