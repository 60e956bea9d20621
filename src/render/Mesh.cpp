// Mesh: static vertex buffers, one glDrawArrays per draw.
#include "render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace {

// Copies the position, texture coordinate and normal lists into GL buffers, measures their extent
// and draws them. upload() must run first, with a GL context current, and draw() then does the
// rest. The lists stay in use after upload: draw() takes the vertex count and the choice of
// attributes from them, so a change to a list needs another upload().
template <typename Vector>
GLuint makeBuffer(const std::vector<Vector>& values) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(Vector)), values.data(),
                 GL_STATIC_DRAW);
    return buffer;
}

void pointAttribute(GLuint location, GLuint buffer, GLint components, GLboolean normalised) {
    glEnableVertexAttribArray(location);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Stride 0 means tightly packed values, and the null pointer is byte 0 of the buffer bound
    // just above. This call records that binding, so a later bind does not disturb the attribute.
    glVertexAttribPointer(location, components, GL_FLOAT, normalised, 0, nullptr);
}

}  // namespace

void Mesh::deleteBuffers() {
    // Resetting each handle to 0 lets upload() and the destructor both call this without deleting
    // a name twice.
    for (GLuint* buffer : {&positionBuffer, &texCoordBuffer, &normalBuffer})
        if (*buffer) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
}

Mesh::~Mesh() { deleteBuffers(); }

void Mesh::upload() {
    deleteBuffers();  // a second upload replaces the buffers instead of leaking them
    uploaded = true;
    // An empty list means the mesh lacks that attribute and stays empty. With 6 positions and 4
    // texture coordinates, two (0, 0) pairs are appended.
    if (!texCoords.empty() && texCoords.size() < positions.size()) texCoords.resize(positions.size(), glm::vec2(0.0f));
    if (!normals.empty() && normals.size() < positions.size()) normals.resize(positions.size(), glm::vec3(0.0f));
    positionBuffer = makeBuffer(positions);
    if (!texCoords.empty()) texCoordBuffer = makeBuffer(texCoords);
    if (!normals.empty()) normalBuffer = makeBuffer(normals);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Squared lengths are compared so that one root at the end is enough: a farthest vertex (3, 4,
    // 0) gives 25, then 5. The distance is from the mesh origin, not the box centre, which is what
    // Model::inFrustum relies on.
    float largest = 0.0f;
    for (const glm::vec3& position : positions) largest = std::max(largest, glm::dot(position, position));
    radius = std::sqrt(largest);
    // Starting from a real vertex keeps the origin out of the box of a mesh that lies away from
    // it.
    lowest = highest = positions.empty() ? glm::vec3(0.0f) : positions.front();
    for (const glm::vec3& position : positions) {
        lowest = glm::min(lowest, position);
        highest = glm::max(highest, position);
    }
}

void Mesh::draw() {
    if (!uploaded) return;
    pointAttribute(POSITION, positionBuffer, 3, GL_FALSE);
    if (!texCoords.empty()) pointAttribute(TEXCOORD, texCoordBuffer, 2, GL_FALSE);
    if (!normals.empty()) pointAttribute(NORMAL, normalBuffer, 3, GL_TRUE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions.size()));
    // Switched off again so that a later mesh without this attribute does not read from this
    // mesh's buffer.
    if (!texCoords.empty()) glDisableVertexAttribArray(TEXCOORD);
    if (!normals.empty()) glDisableVertexAttribArray(NORMAL);
    glDisableVertexAttribArray(POSITION);
}

Mesh* Mesh::quad(float x0, float y0, float x1, float y1) {
    Mesh* mesh = new Mesh();
    mesh->positions = {{x0, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f},
                       {x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}};
    mesh->texCoords = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    mesh->upload();
    return mesh;
}
