// Mesh: a non-indexed triangle list in three tightly packed vertex buffers
// (attribute 0 position, 1 texture coordinate, 2 normal) with a bounding radius and box.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

class Mesh {
public:
    // Attribute locations every mesh shader declares.
    enum Attribute : GLuint { POSITION = 0, TEXCOORD = 1, NORMAL = 2 };

    Mesh() = default;
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Draws positions.size() vertices as triangles; nothing before upload().
    virtual void draw();
    // Creates the static buffers and computes the radius. Texture coordinates
    // or normals shorter than the positions are padded with zeros first, so the
    // GL never reads past a buffer.
    virtual void upload();

    // Six vertices at z = 0: (x0,y0) (x1,y1) (x0,y1), (x0,y0) (x1,y0) (x1,y1),
    // texture coordinates 0..1, no normals; uploaded.
    static Mesh* quad(float x0, float y0, float x1, float y1);

    float radius = 0.0f;
    // The positions' bounding box, set with the radius: a tighter extent for a
    // long thin mesh (the gun) than the sphere.
    glm::vec3 lowest{0.0f};
    glm::vec3 highest{0.0f};
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> texCoords;
    std::vector<glm::vec3> normals;
    GLuint positionBuffer = 0;
    GLuint texCoordBuffer = 0;
    GLuint normalBuffer = 0;
    bool uploaded = false;

private:
    void deleteBuffers();
};
