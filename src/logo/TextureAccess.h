#pragma once
// Two small pieces of OpenGL state handling the render's picture passes
// share: copying a 2D texture's pixels out, and sampling a texture with a
// chosen filter for a while. Both leave the state as they found it.
#include <GL/glew.h>

// Copies the texture's pixels in format (unsigned bytes), rows aligned to
// alignment bytes and rowLength pixels long (0: as wide as the texture).
void readTexturePixels(GLuint texture, GLenum format, GLint alignment, GLint rowLength, void* destination);

// Sets a 2D texture's minifying and magnifying filter for its lifetime and
// then puts back what the texture had. Binds on texture unit 0.
class ScopedTextureFilter {
public:
    ScopedTextureFilter(GLuint texture, GLint filter);
    ~ScopedTextureFilter();
    ScopedTextureFilter(const ScopedTextureFilter&) = delete;
    ScopedTextureFilter& operator=(const ScopedTextureFilter&) = delete;

private:
    GLuint texture;
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
};
