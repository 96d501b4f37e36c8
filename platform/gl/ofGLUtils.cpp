/*
 * Answers small GL capability queries and translates between OpenGL internal formats, transfer
 * formats and channel counts. The texture edge-hack setting is a file-level flag that only its
 * three functions read or write.
 */
#include "ofGLUtils.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "ofLog.h"

namespace {
bool textureEdgeHack = false;
}

bool ofIsGLContextCurrent() { return glfwGetCurrentContext() != nullptr; }

bool ofGetUsingArbTex() { return false; }
bool ofGLSupportsNPOTTextures() { return true; }

void ofEnableTextureEdgeHack() { textureEdgeHack = true; }
void ofDisableTextureEdgeHack() { textureEdgeHack = false; }
bool ofIsTextureEdgeHackEnabled() { return textureEdgeHack; }

// Only the three unsized 8-bit formats change; sized and all other formats pass through unchanged.
int ofGetGLSizedFormat(int glInternalFormat) {
    switch (glInternalFormat) {
        case GL_RGB: return GL_RGB8;
        case GL_RGBA: return GL_RGBA8;
        case GL_LUMINANCE: return GL_LUMINANCE8;
        default: return glInternalFormat;
    }
}

// Sized and float variants collapse to their base transfer format. Any format not listed, such as
// GL_LUMINANCE8, is treated as GL_LUMINANCE.
int ofGetGLFormatFromInternal(int glInternalFormat) {
    switch (glInternalFormat) {
        case GL_RGBA:
        case GL_RGBA8:
        case GL_RGBA16:
        case GL_RGBA32F_ARB:
            return GL_RGBA;
        case GL_RGB:
        case GL_RGB8:
        case GL_RGB16:
        case GL_RGB32F_ARB:
            return GL_RGB;
        case GL_LUMINANCE_ALPHA:
        case GL_LUMINANCE8_ALPHA8:
            return GL_LUMINANCE_ALPHA;
        case GL_ALPHA:
        case GL_ALPHA8:
            return GL_ALPHA;
        default:
            return GL_LUMINANCE;
    }
}

int ofGetNumChannelsFromGLFormat(int glFormat) {
    switch (glFormat) {
        case GL_RGBA:
        case GL_BGRA:
            return 4;
        case GL_RGB:
        case GL_BGR:
            return 3;
        case GL_LUMINANCE_ALPHA:
            return 2;
        default:
            return 1;
    }
}

// 2 channels give luminance-alpha. Any count other than 2, 3 or 4, including 0, falls back to
// single-channel luminance.
int ofGetGLInternalFormatFromChannels(int channels) {
    switch (channels) {
        case 4: return GL_RGBA8;
        case 3: return GL_RGB8;
        case 2: return GL_LUMINANCE8_ALPHA8;
        default: return GL_LUMINANCE8;
    }
}

bool ofCheckGLError(const std::string& where) {
    // Without a context there is nothing to query, and no error is reported.
    if (!ofIsGLContextCurrent()) return true;
    bool clean = true;
    // glGetError returns one recorded error per call, so it is looped until GL_NO_ERROR to log and
    // clear them all.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ofLogError("ofGL") << where << ": GL error 0x" << std::hex << e;
        clean = false;
    }
    return clean;
}
