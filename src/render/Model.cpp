// Model: the four draw paths and the frustum test.
#include "render/Model.h"

#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/View.h"

// Places a mesh in the world and sends the matrices and material values its shader needs. draw()
// and drawDepth() set uniforms on the shader they are given but do not make it current, while
// drawSelf() and drawPlain() activate the model's own shader. setShader() and setMaterial() only
// mark the binding as stale, and the next own-shader draw rebuilds it. Call setShader() before
// addTexture(), because textures are filed by locations in that shader.
Model::Model() = default;

Model::Model(Mesh* mesh_) : mesh(mesh_) {}

// The raw pointer is read before the move because mesh is declared before meshKeeper, and members
// are initialised in declaration order. With the declarations swapped, get() would run on an
// emptied pointer and mesh would be null. The body reads materialKeeper for the same reason: its
// parameter has been moved from.
Model::Model(std::shared_ptr<Mesh> sharedMesh, std::shared_ptr<Material> sharedMaterial)
    : mesh(sharedMesh.get()), meshKeeper(std::move(sharedMesh)), materialKeeper(std::move(sharedMaterial)) {
    setMaterial(materialKeeper.get());
}

Model::~Model() = default;

void Model::setShader(Shader* shader) {
    ownShader = shader;
    binding.shader = shader;
    bindingDirty = true;
}

void Model::setMaterial(Material* newMaterial) {
    material = newMaterial;
    binding.material = newMaterial;
    bindingDirty = true;
}

void Model::addTexture(Texture* texture, const std::string& sampler) {
    if (!ownShader) Log::fatal("Cannot add Texture to model with unassigned Shader", sampler);
    // The location is looked up now and belongs to the shader set at this moment. A second texture
    // for the same sampler replaces the first, and samplers the shader lacks share the key -1.
    textures[ownShader->uniformLocation(sampler)] = texture;
}

bool Model::inFrustum(const View& view) {
    if (!view.culling) return true;
    const glm::mat4& world = getWorldMatrix();
    // The fourth column is the translation, so the centre is the mesh origin in world space, the
    // point the radius was measured from.
    glm::vec3 center(world[3]);
    // The mesh's sphere grows with the model's largest scale: a wall made of a
    // scaled unit cube must not vanish while its centre is off screen.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                            glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                            glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
    // A mesh radius of 2 under scales 1, 3 and 1 becomes 6. Without a mesh the model is tested as
    // a point.
    float radius = mesh ? mesh->radius * scale : 0.0f;
    // The test needs inward-facing planes with unit normals, so that the sum is a signed distance.
    // With radius 2, a distance of -1.5 still draws and -2.5 is culled. A sphere near a frustum
    // corner can pass although it is outside, which only costs a draw.
    for (const glm::vec4& plane : view.frustumPlanes)
        if (-radius > glm::dot(glm::vec3(plane), center) + plane.w) return false;
    return true;
}

void Model::draw(View& view, Shader* shader) {
    if (!inFrustum(view)) return;
    glm::mat4 world = getWorldMatrix();
    glm::mat4 modelView = view.viewMatrix * world;
    shader->setUniform("mvp", view.viewProjection * world);
    shader->setUniform("mvMatrix", modelView);
    // The 3x3 part drops the translation, since directions must not be moved.
    shader->setUniform("normalMatrix", glm::mat3(modelView));
    shader->setUniform("shadowMvpMatrix", view.shadowMatrix * world);
    shader->setUniform("projectorMvpMatrix", view.projectorMatrix * world);
    shader->setUniform("phase", phase);
    if (mesh) mesh->draw();
}

// Must run before bindOwnTextures(), whose glUniform1i calls act on the program in use.
void Model::prepareOwnShader() {
    glUseProgram(ownShader->program());
    if (bindingDirty) {
        binding.rebuild();
        bindingDirty = false;
    }
    binding.upload();
}

void Model::bindOwnTextures() const {
    // Units follow the map's order of ascending locations: samplers at 3 and 7 get units 0 and 1.
    // A null texture still uses up a unit but leaves that unit's binding as it was. Key -1 sorts
    // first, and GL ignores a uniform set at -1.
    GLint unit = 0;
    for (const auto& [location, texture] : textures) {
        glActiveTexture(GL_TEXTURE0 + unit);
        if (texture) glBindTexture(texture->target, texture->id);
        glUniform1i(location, unit);
        ++unit;
    }
}

void Model::drawSelf(View& view) {
    // Without an own shader the mesh is drawn with whatever program is current.
    if (!ownShader) {
        if (mesh) mesh->draw();
        return;
    }
    prepareOwnShader();
    glm::mat4 world = getWorldMatrix();
    if (!view.lightingOff) {
        ownShader->setUniform("lightCount", static_cast<GLint>(view.lightCount));
        glm::vec3 materialAmbient = material ? material->ambient : glm::vec3(0.0f);
        ownShader->setUniform("ambient", materialAmbient * view.ambientSum);
        view.uploadLightArrays(*ownShader);
    }
    ownShader->setUniform("mvp", view.viewProjection * world);
    // With lighting off, the shader gets only mvp besides the binding's values, and the textures
    // are not bound.
    if (!view.lightingOff) {
        glm::mat4 modelView = view.viewMatrix * world;
        ownShader->setUniform("mvMatrix", modelView);
        ownShader->setUniform("normalMatrix", glm::mat3(modelView));
        ownShader->setUniform("ambientGlobal", view.ambientGlobal);
        ownShader->setUniform("phase", phase);
        ownShader->setUniform("deltaTime", view.deltaTime);
        bindOwnTextures();
    }
    if (mesh) mesh->draw();
}

void Model::drawPlain() {
    if (ownShader) {
        prepareOwnShader();
        bindOwnTextures();
    }
    if (mesh) mesh->draw();
    // Leaves no program in use, even when the model has no shader of its own, so the next draw
    // must select one.
    glUseProgram(0);
}

void Model::drawDepth(View& view, Shader* shader) {
    if (!inFrustum(view)) return;
    shader->setUniform("mvp", view.viewProjection * getWorldMatrix());
    if (mesh) mesh->draw();
}

// A 200 x 100 image on an 800 x 600 screen is the wider shape (2 > 1.33): h = 800 / 200 * 100 *
// 0.5 = 200, giving (0, 100, 800, 500). A 100 x 200 image takes the other branch: w = 150, giving
// (250, 0, 550, 600). Both heights are divisors and must not be zero.
glm::vec4 Model::imageQuadRect(float imageWidth, float imageHeight, float screenWidth, float screenHeight) {
    if (imageWidth / imageHeight > screenWidth / screenHeight) {
        float h = screenWidth / imageWidth * imageHeight * 0.5f;
        return glm::vec4(0.0f, screenHeight / 2.0f - h, screenWidth, screenHeight / 2.0f + h);
    }
    float w = screenHeight / imageHeight * imageWidth * 0.5f;
    return glm::vec4(screenWidth / 2.0f - w, 0.0f, screenWidth / 2.0f + w, screenHeight);
}

Model* Model::quad(float x0, float y0, float x1, float y1) {
    // The shared pointer takes over the new mesh, so deleting the model also frees the mesh and
    // its buffers. The caller owns the model.
    return new Model(std::shared_ptr<Mesh>(Mesh::quad(x0, y0, x1, y1)), nullptr);
}

Model* Model::imageQuad(float imageWidth, float imageHeight, float screenWidth, float screenHeight) {
    glm::vec4 rect = imageQuadRect(imageWidth, imageHeight, screenWidth, screenHeight);
    return quad(rect.x, rect.y, rect.z, rect.w);
}
