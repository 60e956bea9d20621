// Texture: one GL texture object with the parameters it was made with.
//
// Made from an image file under textures/ (decoded by DevIL, first row at the
// bottom), from raw pixels (1-D or 2-D), or as multisample storage. File textures
// enter a process-wide registry so the debug keys can re-filter all of them.
// Whoever binds a Texture binds `id` to `target`.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

class Texture {
public:
    // From textures/<fileName>.
    Texture(bool mipmapped, GLenum minFilter, GLenum magFilter, const std::string& fileName,
            float anisotropy);
    // 1-D from raw data (may be null): not mipmapped, filters GL_NEAREST.
    Texture(GLsizei width, const void* data, GLint internalFormat, GLenum format, GLenum type,
            float anisotropy);
    // 2-D from raw data (may be null): filters GL_NEAREST unless mipmapped.
    Texture(GLsizei width, GLsizei height, const void* data, GLint internalFormat, GLenum format,
            GLenum type, bool mipmapped, float anisotropy);
    // 2-D multisample storage, GL_RGBA with fixed sample locations.
    Texture(GLsizei width, GLsizei height, GLsizei samples, float anisotropy);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Wrap S and T clamp to an opaque black border.
    void clampToBorder();
    // New, undefined storage of width x height for a 2-D texture (the same format).
    void resize(GLsizei newWidth, GLsizei newHeight);
    // The anisotropy of a mipmapped texture (1: trilinear alone), up to what the GL offers.
    void setAnisotropy(float wanted);

    // Registry-wide filter changes (debug keys); raw textures keep theirs.
    static void setFilterAll(GLenum filter);
    static void setMinFilterAll(GLenum filter);
    // Live file textures in creation order.
    static const std::vector<Texture*>& registry();

    // Largest anisotropy the GL offers (1 without the extension); -1 until the
    // first texture is made.
    static float maxAnisotropy;
    // Counts every change of a texture's filtering after it was made (debug
    // keys, anisotropy): a pass that keeps a picture drawn with textures
    // draws again when it moved.
    static unsigned filteringChanges;

    GLuint id = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    std::string path;
    GLsizei samples = 1;
    bool mipmapped = false;
    float anisotropy = 1.0f;
    GLenum target = GL_TEXTURE_2D;
    GLint internalFormat = GL_RGBA;
    GLenum format = GL_BGRA;
    GLenum type = GL_UNSIGNED_BYTE;
    GLenum minFilter = GL_NEAREST;
    GLenum magFilter = GL_NEAREST;

private:
    void limitAnisotropy(float wanted);
    void setUpFilters();
};
