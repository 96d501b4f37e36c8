#pragma once
// Small OpenGL helpers: whether a context is current, texture format
// translation and the texture capability queries.
#include <string>

// True when an OpenGL context is current on this thread. Code that must also
// work without a window (tests, CPU-only geometry) checks it before any GL call.
bool ofIsGLContextCurrent();

// Textures are always GL_TEXTURE_2D with normalised coordinates.
bool ofGetUsingArbTex();
// OpenGL 2.1 guarantees non-power-of-two textures.
bool ofGLSupportsNPOTTextures();

// Pulls sub-image texture coordinates in by one texel where textures are
// padded to a power of two; with exact-size textures it never changes a draw.
void ofEnableTextureEdgeHack();
void ofDisableTextureEdgeHack();
bool ofIsTextureEdgeHackEnabled();

// Pixel transfer format (GL_LUMINANCE, GL_RGB, GL_RGBA) for an internal format.
int ofGetGLFormatFromInternal(int glInternalFormat);
// The sized form of an unsized 8-bit internal format, as renderbuffers want it.
int ofGetGLSizedFormat(int glInternalFormat);
int ofGetNumChannelsFromGLFormat(int glFormat);
// Internal format for 1, 3 or 4 channels of 8 bits.
int ofGetGLInternalFormatFromChannels(int channels);

// Logs and clears pending GL errors; returns false when there was one.
bool ofCheckGLError(const std::string& where);
