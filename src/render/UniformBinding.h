// UniformBinding: uniform locations of one program mapped to values held elsewhere,
// re-sent on every draw without name lookups (a Model keeps one for its own shader).
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>

class Shader;
struct Material;

class UniformBinding {
public:
    Shader* shader = nullptr;
    Material* material = nullptr;  // not owned

    std::map<GLint, const float*> floats;
    std::map<GLint, const glm::vec2*> vec2s;
    std::map<GLint, const glm::vec3*> vec3s;
    std::map<GLint, const glm::vec4*> vec4s;
    std::map<GLint, const glm::mat4*> mat4s;

    // A later bind of the same location replaces the earlier one.
    void bind(GLint location, const float* value) { floats[location] = value; }
    void bind(GLint location, const glm::vec2* value) { vec2s[location] = value; }
    void bind(GLint location, const glm::vec3* value) { vec3s[location] = value; }
    void bind(GLint location, const glm::vec4* value) { vec4s[location] = value; }
    void bind(GLint location, const glm::mat4* value) { mat4s[location] = value; }

    // Re-derives the material entries; without shader or material nothing changes.
    void rebuild();
    // Sends every entry to the current program.
    void upload() const;
};
