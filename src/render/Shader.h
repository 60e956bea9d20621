// Shader: one linked GL program built from shaders/<name>.vert, .geom and .frag.
//
// Built once in the constructor; compile, link and validate problems go to the log
// and leave a program that still exists. Uniform locations are read once after
// linking; the setters then cost one lookup and one GL call, and do nothing for
// names the program does not have.
//
// A shader whose source declares the lit features (see LitFeatures.h) keeps the
// variants built for it: prepareVariant builds one while a level loads, and
// variantFor picks it when a group draws (itself when none was built).
#pragma once

#include "render/LitFeatures.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <array>
#include <map>
#include <memory>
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

    // True when a stage holds "#ifndef FEATURES": the source compiles with the
    // feature defines as well as without them.
    bool declaresFeatures() const { return declaresFeatures_; }
    // Builds the variant for `features` unless it exists, the features have none
    // or this shader does not declare them. Not for a frame: it compiles.
    void prepareVariant(const LitFeatures& features);
    // The variant built for `features`, else this shader.
    Shader* variantFor(const LitFeatures& features) {
        Shader* built = variants_[static_cast<size_t>(features.index())].get();
        return built ? built : this;
    }
    int variantCount() const;
    // Programs linked by every Shader so far (variants included).
    static unsigned long programsBuilt() { return programsBuilt_; }

private:
    // A variant of the shader at `path`: its sources with the feature defines.
    Shader(const std::string& path, const LitFeatures& features);
    void build(bool readFiles, const std::string& defines = std::string());
    void compile(GLuint shader, const std::string& stageCaption, const std::string& source);
    void link(GLuint vertex, GLuint geometry, GLuint fragment);
    bool validate(bool linked);
    void readUniforms();
    GLint arrayLocation(std::string_view name) const;

    std::string path_;
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
    std::vector<std::string> feedbackVaryings_;
    bool declaresFeatures_ = false;
    std::array<std::unique_ptr<Shader>, LitFeatures::COUNT> variants_;
    static unsigned long programsBuilt_;
};
