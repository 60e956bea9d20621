// Shader: builds a GL program from up to three stage files and caches its uniforms.
#include "render/Shader.h"

#include "log/Log.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"
#include "render/Inlay.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <initializer_list>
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

bool isSamplerType(GLenum type) {
    switch (type) {
    case GL_SAMPLER_1D: case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_1D_ARRAY: case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_1D_ARRAY_SHADOW: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_CUBE_SHADOW:
    case GL_SAMPLER_2D_RECT: case GL_SAMPLER_2D_RECT_SHADOW: case GL_SAMPLER_BUFFER:
    case GL_SAMPLER_2D_MULTISAMPLE: case GL_SAMPLER_2D_MULTISAMPLE_ARRAY:
    case GL_INT_SAMPLER_1D: case GL_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_INT_SAMPLER_CUBE:
    case GL_INT_SAMPLER_1D_ARRAY: case GL_INT_SAMPLER_2D_ARRAY: case GL_INT_SAMPLER_2D_RECT:
    case GL_INT_SAMPLER_BUFFER: case GL_INT_SAMPLER_2D_MULTISAMPLE: case GL_INT_SAMPLER_2D_MULTISAMPLE_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_1D: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_3D:
    case GL_UNSIGNED_INT_SAMPLER_CUBE: case GL_UNSIGNED_INT_SAMPLER_1D_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: case GL_UNSIGNED_INT_SAMPLER_2D_RECT:
    case GL_UNSIGNED_INT_SAMPLER_BUFFER: case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE:
    case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE_ARRAY:
        return true;
    default:
        return false;
    }
}

// Calls visit(name, size, type) for each active uniform of a linked program,
// with the name as the GL reports it ("lights[0]" for an array).
template <typename Visit>
void forEachActiveUniform(GLuint program, Visit visit) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index) {
        char name[NAME_BUFFER] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(index), NAME_BUFFER, &length, &size, &type, name);
        visit(static_cast<const char*>(name), size, type);
    }
}

// One sampler (or one element of a sampler array): where it is, the unit linking gave it.
struct SamplerSlot {
    GLint location;
    GLint unit;
};

bool isSuccessText(const std::string& text) {
    for (const char* success : SUCCESS_TEXTS)
        if (text == success) return true;
    return false;
}

// The line a shader declares the feature defines with (LitFeatures.h).
const char* const FEATURES_DECLARATION = "#ifndef FEATURES";

// The defines go after the #version line, which must come first; a #line
// directive keeps the driver's line numbers those of the file.
std::string withDefines(const std::string& source, const std::string& defines) {
    if (defines.empty() || source.empty()) return source;
    size_t insertAt = 0;
    const size_t version = source.find("#version");
    if (version != std::string::npos) {
        const size_t lineEnd = source.find('\n', version);
        insertAt = lineEnd == std::string::npos ? source.size() : lineEnd + 1;
    }
    const long linesBefore = std::count(source.begin(), source.begin() + static_cast<long>(insertAt), '\n');
    std::string text = source.substr(0, insertAt);
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += defines;
    text += "#line " + std::to_string(linesBefore + 1) + "\n";
    text.append(source, insertAt, std::string::npos);
    return text;
}

}  // namespace

unsigned long Shader::programsBuilt_ = 0;

Shader::Shader(const std::string& name) : path_("shaders/" + name) {
    // A name leaving shaders/ reads as missing files (the driver then complains).
    build(isContainedAssetName(name));
}

Shader::Shader(const std::string& path, const LitFeatures& features) : path_(path) {
    build(true, features.defines());
}

void Shader::prepareVariant(const LitFeatures& features) {
    if (!declaresFeatures_ || !features.hasVariant()) return;
    std::unique_ptr<Shader>& variant = variants_[static_cast<size_t>(features.index())];
    if (!variant) variant.reset(new Shader(path_, features));
}

int Shader::variantCount() const {
    return static_cast<int>(std::count_if(variants_.begin(), variants_.end(),
                                          [](const std::unique_ptr<Shader>& variant) { return variant != nullptr; }));
}

Shader::~Shader() {
    if (program_ && glIsProgram(program_)) glDeleteProgram(program_);
}

void Shader::build(bool readFiles, const std::string& defines) {
    if (program_ && glIsProgram(program_)) glDeleteProgram(program_);
    std::string vertexText = readFiles ? readWhole(Platform::DataFolder::locate(path_ + ".vert")) : std::string();
    std::string geometryText = readFiles ? readWhole(Platform::DataFolder::locate(path_ + ".geom")) : std::string();
    std::string fragmentText = readFiles ? readWhole(Platform::DataFolder::locate(path_ + ".frag")) : std::string();
    declaresFeatures_ = false;
    for (const std::string* text : {&vertexText, &geometryText, &fragmentText})
        declaresFeatures_ |= text->find(FEATURES_DECLARATION) != std::string::npos;
    vertexText = withDefines(vertexText, defines);
    geometryText = withDefines(geometryText, defines);
    fragmentText = withDefines(fragmentText, defines);

    feedbackVaryings_.clear();
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint geometry = geometryText.empty() ? 0 : glCreateShader(GL_GEOMETRY_SHADER);
    GLuint fragment = fragmentText.empty() ? 0 : glCreateShader(GL_FRAGMENT_SHADER);
    compile(vertex, "Vertex Shader Compile Error", vertexText);
    if (geometry) compile(geometry, "Geometry Shader Compile Error", geometryText);
    if (fragment) compile(fragment, "Fragment Shader Compile Error", fragmentText);
    link(vertex, geometry, fragment);
    readUniforms();
    ++programsBuilt_;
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

    if (!validate(status != 0)) Log::error(caption, "Invalid Shader Program");

    glDeleteShader(vertex);
    if (geometry) glDeleteShader(geometry);
    if (fragment) glDeleteShader(fragment);
}

// The GL validates a program against the state in force, and after linking every
// sampler reads unit 0: a program with samplers of two types (the text program's
// sampler1D, usampler1D and sampler2D) would be reported invalid although every
// draw gives each sampler a unit of its own first. So the check runs with each
// sampler on its own unit, and the units linking gave are put back afterwards.
bool Shader::validate(bool linked) {
    std::vector<SamplerSlot> samplers;
    if (linked) {
        forEachActiveUniform(program_, [&](const char* name, GLint size, GLenum type) {
            if (!isSamplerType(type)) return;
            // An array is reported as name[0]; its elements are looked up one by one.
            std::string base(name);
            if (size > 1 && base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
                base.resize(base.size() - 3);
            for (GLint element = 0; element < size; ++element) {
                const std::string elementName = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
                const GLint location = glGetUniformLocation(program_, elementName.c_str());
                if (location < 0) continue;
                SamplerSlot slot{location, 0};
                glGetUniformiv(program_, location, &slot.unit);
                samplers.push_back(slot);
            }
        });
    }
    GLint unitsAvailable = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &unitsAvailable);
    // More samplers than units cannot be separated: then the program is judged as linked.
    bool separate = !samplers.empty() && samplers.size() <= static_cast<size_t>(unitsAvailable);
    // The units are set without making the program current where the GL allows it.
    // Otherwise the current program is swapped and restored, unless it is one
    // already deleted: leaving it would free it, and it could not be restored.
    const bool direct = glProgramUniform1i != nullptr;
    GLint previous = 0;
    if (separate && !direct) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        GLint deleted = GL_FALSE;
        if (previous) glGetProgramiv(static_cast<GLuint>(previous), GL_DELETE_STATUS, &deleted);
        separate = deleted == GL_FALSE;
    }
    auto setUnit = [&](GLint location, GLint unit) {
        if (direct) glProgramUniform1i(program_, location, unit);
        else glUniform1i(location, unit);
    };
    if (separate) {
        if (!direct) glUseProgram(program_);
        GLint unit = 0;
        for (const SamplerSlot& slot : samplers) setUnit(slot.location, unit++);
    }

    glValidateProgram(program_);
    GLint status = 0;
    glGetProgramiv(program_, GL_VALIDATE_STATUS, &status);

    if (separate) {
        for (const SamplerSlot& slot : samplers) setUnit(slot.location, slot.unit);
        if (!direct) glUseProgram(static_cast<GLuint>(previous));
    }
    return status != 0;
}

void Shader::readUniforms() {
    uniforms_.clear();
    forEachActiveUniform(program_, [&](const char* name, GLint, GLenum) {
        uniforms_[name] = glGetUniformLocation(program_, name);
    });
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
