// Shader: builds a GL program from up to three stage files and caches its uniforms.
#include "render/Shader.h"

#include "log/Log.h"
#include "platform/AssetName.h"
#include "render/Inlay.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Drivers that write an info log on success use one of these texts.
const char* const SUCCESS_TEXTS[] = {
    "Vertex shader was successfully compiled to run on hardware.\n",
    "Geometry shader was successfully compiled to run on hardware.\n",
    "Fragment shader was successfully compiled to run on hardware.",
    "No errors.\n",
};

// Active uniform names longer than this are cut by the GL to fit the buffer.
constexpr GLsizei NAME_BUFFER = 127;

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool isSuccessText(const std::string& text) {
    for (const char* success : SUCCESS_TEXTS)
        if (text == success) return true;
    return false;
}

}  // namespace

Shader::Shader(const std::string& name) : path_("shaders/" + name) {
    // A name leaving shaders/ reads as missing files (the driver then complains).
    build(isContainedAssetName(name));
}

Shader::~Shader() {
    if (program_ && glIsProgram(program_)) glDeleteProgram(program_);
}

void Shader::build(bool readFiles) {
    if (program_ && glIsProgram(program_)) glDeleteProgram(program_);
    std::string vertexText = readFiles ? readWhole(path_ + ".vert") : std::string();
    std::string geometryText = readFiles ? readWhole(path_ + ".geom") : std::string();
    std::string fragmentText = readFiles ? readWhole(path_ + ".frag") : std::string();

    feedbackVaryings_.clear();
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint geometry = geometryText.empty() ? 0 : glCreateShader(GL_GEOMETRY_SHADER);
    GLuint fragment = fragmentText.empty() ? 0 : glCreateShader(GL_FRAGMENT_SHADER);
    compile(vertex, "Vertex Shader Compile Error", vertexText);
    if (geometry) compile(geometry, "Geometry Shader Compile Error", geometryText);
    if (fragment) compile(fragment, "Fragment Shader Compile Error", fragmentText);
    link(vertex, geometry, fragment);
    readUniforms();
}

void Shader::compile(GLuint shader, const std::string& stageCaption, const std::string& source) {
    scanInlay(source, stageCaption, feedbackVaryings_);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);

    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);  // the info log decides, not this
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length < 2) return;
    std::string buffer(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &buffer[0]);
    std::string infoLog(buffer.c_str());
    if (!isSuccessText(infoLog)) Log::error(stageCaption + " " + path_, infoLog);
}

void Shader::link(GLuint vertex, GLuint geometry, GLuint fragment) {
    const std::string caption = "Linking" + path_;
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    if (geometry) glAttachShader(program_, geometry);
    if (fragment) glAttachShader(program_, fragment);

    if (!feedbackVaryings_.empty()) {
        std::vector<const GLchar*> names;
        names.reserve(feedbackVaryings_.size());
        for (const std::string& varying : feedbackVaryings_) names.push_back(varying.c_str());
        glTransformFeedbackVaryings(program_, static_cast<GLsizei>(names.size()), names.data(),
                                    GL_INTERLEAVED_ATTRIBS);
    }

    glLinkProgram(program_);
    GLint status = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (!status) Log::error(caption, "Shader Linking Failed");

    glValidateProgram(program_);
    status = 0;
    glGetProgramiv(program_, GL_VALIDATE_STATUS, &status);
    if (!status) Log::error(caption, "Invalid Shader Program");

    glDeleteShader(vertex);
    if (geometry) glDeleteShader(geometry);
    if (fragment) glDeleteShader(fragment);
}

void Shader::readUniforms() {
    uniforms_.clear();
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index) {
        char name[NAME_BUFFER] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(index), NAME_BUFFER, &length, &size, &type, name);
        uniforms_[name] = glGetUniformLocation(program_, name);
    }
}

GLint Shader::uniformLocation(std::string_view name) const {
    auto found = uniforms_.find(name);
    return found == uniforms_.end() ? -1 : found->second;
}

GLint Shader::arrayLocation(std::string_view name) const {
    GLint location = uniformLocation(name);
    if (location >= 0) return location;
    // name + "[0]" without building a string: stored names never exceed the buffer.
    char element[NAME_BUFFER + 4];
    if (name.size() + 3 >= sizeof element) return -1;
    std::memcpy(element, name.data(), name.size());
    std::memcpy(element + name.size(), "[0]", 3);
    return uniformLocation(std::string_view(element, name.size() + 3));
}

void Shader::setUniform(std::string_view name, GLint value) const {
    GLint location = uniformLocation(name);
    if (location >= 0) glUniform1i(location, value);
}

void Shader::setUniform(std::string_view name, float value) const {
    GLint location = uniformLocation(name);
    if (location >= 0) glUniform1f(location, value);
}

void Shader::setUniform(std::string_view name, const glm::vec3& value) const {
    GLint location = uniformLocation(name);
    if (location >= 0) glUniform3fv(location, 1, glm::value_ptr(value));
}

void Shader::setUniform(std::string_view name, const glm::mat3& value) const {
    GLint location = uniformLocation(name);
    if (location >= 0) glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setUniform(std::string_view name, const glm::mat4& value) const {
    GLint location = uniformLocation(name);
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setUniform1fv(GLsizei count, const float* values, std::string_view name) const {
    GLint location = arrayLocation(name);
    if (location >= 0) glUniform1fv(location, count, values);
}

void Shader::setUniform3fv(GLsizei count, const float* values, std::string_view name) const {
    GLint location = arrayLocation(name);
    if (location >= 0) glUniform3fv(location, count, values);
}

void Shader::setUniform4fv(GLsizei count, const float* values, std::string_view name) const {
    GLint location = arrayLocation(name);
    if (location >= 0) glUniform4fv(location, count, values);
}
