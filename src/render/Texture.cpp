// Texture: image loading through DevIL, raw uploads, filters and the file registry.
#include "render/Texture.h"

#include "log/Log.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"

#include <IL/il.h>

#include <algorithm>
#include <vector>

// Creates GL textures from image files, raw pixels or multisample storage, and changes their
// filtering afterwards. The constructors settle the anisotropy first, then create and bind the
// object, because uploads and parameter calls act on whatever is bound to the target. Only
// textures made from a file enter fileTextures, which the registry-wide setters walk and the
// destructor leaves. Everything that reaches GL needs a current context with GLEW initialised, and
// the constructors leave their texture bound.
float Texture::maxAnisotropy = -1.0f;
unsigned Texture::filteringChanges = 0;

namespace {

std::vector<Texture*> fileTextures;
bool imageLibraryReady = false;

void initImageLibrary() {
    if (imageLibraryReady) return;
    ilInit();
    // DevIL applies this origin only while IL_ORIGIN_SET is enabled. glTexImage2D takes the first
    // row as the bottom one, so without both calls top-down images would appear upside down.
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    ilEnable(IL_ORIGIN_SET);
    imageLibraryReady = true;
}

}  // namespace

void Texture::limitAnisotropy(float wanted) {
    // A negative value means GL has not been asked yet; asking waits for the first texture because
    // it needs a context. With a limit of 16, a wanted 4 stays 4 and 32 becomes 16; without the
    // extension the limit stays 1.
    if (maxAnisotropy < 0.0f) {
        maxAnisotropy = 1.0f;
        if (GLEW_EXT_texture_filter_anisotropic) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    }
    anisotropy = std::min(maxAnisotropy, wanted);
}

Texture::Texture(bool mipmapped_, GLenum minFilter_, GLenum magFilter_, const std::string& fileName,
                 float wantedAnisotropy)
    : path(Platform::DataFolder::locate("textures/" + fileName)), mipmapped(mipmapped_), minFilter(minFilter_), magFilter(magFilter_) {
    initImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool loaded = false;
    // A name that is turned down is never opened and is logged like a failed decode. Either way
    // the constructor carries on, so the object still gets a GL id and a registry entry.
    if (isContainedAssetName(fileName)) loaded = ilLoadImage(path.c_str()) == IL_TRUE;
    // Drain DevIL's error stack so later loads do not see our errors.
    bool failed = !loaded;
    while (ilGetError() != IL_NO_ERROR) failed = true;
    if (failed) Log::error("Texture loading failed", path);

    width = ilGetInteger(IL_IMAGE_WIDTH);
    height = ilGetInteger(IL_IMAGE_HEIGHT);
    // Four bytes per BGRA pixel. The cast comes first so that the product is computed in size_t:
    // 40000 x 20000 x 4 would overflow a 32-bit int.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    if (!pixels.empty())
        ilCopyPixels(0, 0, 0, width, height, 1, IL_BGRA, IL_UNSIGNED_BYTE, pixels.data());
    ilDeleteImages(1, &image);

    limitAnisotropy(wantedAnisotropy);
    samples = 1;
    internalFormat = GL_RGBA;
    target = GL_TEXTURE_2D;
    format = GL_BGRA;
    type = GL_UNSIGNED_BYTE;
    glGenTextures(1, &id);
    glBindTexture(target, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.empty() ? nullptr : pixels.data());
    setUpFilters();
    fileTextures.push_back(this);
}

Texture::Texture(GLsizei width_, const void* data, GLint internalFormat_, GLenum format_, GLenum type_,
                 float wantedAnisotropy)
    : width(width_), height(1), target(GL_TEXTURE_1D), internalFormat(internalFormat_), format(format_),
      type(type_) {
    limitAnisotropy(wantedAnisotropy);
    glGenTextures(1, &id);
    glBindTexture(target, id);
    glTexImage1D(GL_TEXTURE_1D, 0, internalFormat, width, 0, format, type, data);
    setUpFilters();
}

Texture::Texture(GLsizei width_, GLsizei height_, const void* data, GLint internalFormat_, GLenum format_,
                 GLenum type_, bool mipmapped_, float wantedAnisotropy)
    : width(width_), height(height_), mipmapped(mipmapped_), target(GL_TEXTURE_2D),
      internalFormat(internalFormat_), format(format_), type(type_) {
    limitAnisotropy(wantedAnisotropy);
    glGenTextures(1, &id);
    glBindTexture(target, id);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, data);
    // Must follow the upload, since mipmaps are generated from level 0.
    setUpFilters();
}

Texture::Texture(GLsizei width_, GLsizei height_, GLsizei samples_, float wantedAnisotropy)
    : width(width_), height(height_), samples(samples_), target(GL_TEXTURE_2D_MULTISAMPLE),
      internalFormat(GL_RGBA) {
    limitAnisotropy(wantedAnisotropy);
    glGenTextures(1, &id);
    glBindTexture(target, id);
    // No setUpFilters here: multisample textures have no filter state, and GL reports an error for
    // setting it.
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA, width, height, GL_TRUE);
}

Texture::~Texture() {
    glDeleteTextures(1, &id);
    auto found = std::find(fileTextures.begin(), fileTextures.end(), this);
    // Raw and multisample textures are not found here. Erasing keeps the others in creation order.
    if (found != fileTextures.end()) fileTextures.erase(found);
}

void Texture::resize(GLsizei newWidth, GLsizei newHeight) {
    if (target != GL_TEXTURE_2D) return;
    width = newWidth;
    height = newHeight;
    glBindTexture(target, id);
    // The id stays the same, so whoever holds it needs no update.
    glTexImage2D(target, 0, internalFormat, width, height, 0, format, type, nullptr);
}

void Texture::setAnisotropy(float wanted) {
    if (!mipmapped || target != GL_TEXTURE_2D) return;
    // GL rejects an anisotropy below 1, so 0.5 becomes 1.
    limitAnisotropy(wanted < 1.0f ? 1.0f : wanted);
    ++filteringChanges;
    glBindTexture(target, id);
    // Sent even when the value is 1, to undo a higher one set earlier; setUpFilters can skip 1
    // because a new texture starts there.
    if (GLEW_EXT_texture_filter_anisotropic) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

void Texture::setUpFilters() {
    if (mipmapped) {
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(target);
        if (anisotropy > 1.0f) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    } else {
        // GL's default minification filter expects mipmaps, so a texture without them would be
        // incomplete if this were not set.
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    }
}

void Texture::clampToBorder() {
    static const GLfloat opaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glBindTexture(target, id);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, opaqueBlack);
}

// The filter also goes to magnification, so it must be GL_NEAREST or GL_LINEAR.
void Texture::setFilterAll(GLenum filter) {
    ++filteringChanges;
    for (Texture* texture : fileTextures) {
        glBindTexture(texture->target, texture->id);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(filter));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(filter));
    }
}

// Leaves magnification alone, so mipmap filters can be passed too.
void Texture::setMinFilterAll(GLenum filter) {
    ++filteringChanges;
    for (Texture* texture : fileTextures) {
        glBindTexture(texture->target, texture->id);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(filter));
    }
}

const std::vector<Texture*>& Texture::registry() { return fileTextures; }
