/*
 * Two GL helpers that change state only for their own span. readTexturePixels reads a texture's
 * base level under the given pack settings, and ScopedTextureFilter sets a texture's min and mag
 * filters when constructed and puts the old ones back when destroyed.
 */
#include "TextureAccess.h"

void readTexturePixels(GLuint texture, GLenum format, GLint alignment, GLint rowLength, void* destination) {
    GLint previousAlignment = 4, previousRowLength = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &previousRowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is read, as unsigned bytes; destination must hold the whole image in that
    // layout.
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, destination);
    // The binding ends at 0 here and in both ScopedTextureFilter methods, not at whatever was
    // bound before.
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ROW_LENGTH, previousRowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
}

ScopedTextureFilter::ScopedTextureFilter(GLuint texture, GLint filter) : texture(texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
}

ScopedTextureFilter::~ScopedTextureFilter() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
}
