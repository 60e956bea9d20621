// Shader: one linked GL program built from shaders/<name>.vert, .geom and .frag.
//
// Built once in the constructor; compile, link and validate problems go to the log
// and leave a program that still exists. Uniform locations are read once after
// linking; the setters then cost one lookup and one GL call, and do nothing for
// names the program does not have.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class Shader {
public:
    explicit Shader(const std::string& name);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    GLuint program() const { return program_; }
    // "shaders/" + name, without extension.
    const std::string& path() const { return path_; }
    // Active uniforms by the name the GL reports ("lights[0]" for arrays).
    const std::map<std::string, GLint, std::less<>>& uniforms() const { return uniforms_; }
    // Varyings from transform-feedback INLAY blocks, vertex stage first.
    const std::vector<std::string>& feedbackVaryings() const { return feedbackVaryings_; }

    // The cached location, or -1 when the program has no such uniform.
    GLint uniformLocation(std::string_view name) const;

    // Setters act on the current program (callers glUseProgram(program()) first).
    void setUniform(std::string_view name, GLint value) const;
    void setUniform(std::string_view name, float value) const;
    void setUniform(std::string_view name, const glm::vec3& value) const;
    void setUniform(std::string_view name, const glm::mat3& value) const;
    void setUniform(std::string_view name, const glm::mat4& value) const;
    // Array setters; they fall back to name + "[0]".
    void setUniform1fv(GLsizei count, const float* values, std::string_view name) const;
    void setUniform3fv(GLsizei count, const float* values, std::string_view name) const;
    void setUniform4fv(GLsizei count, const float* values, std::string_view name) const;

private:
    void build(bool readFiles);
    void compile(GLuint shader, const std::string& stageCaption, const std::string& source);
    void link(GLuint vertex, GLuint geometry, GLuint fragment);
    bool validate(bool linked);
    void readUniforms();
    GLint arrayLocation(std::string_view name) const;

    std::string path_;
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
    std::vector<std::string> feedbackVaryings_;
};
