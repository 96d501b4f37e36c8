/*
 * Builds a GL program from two source files and handles the uniform and sampler setup around it.
 * load reads and compiles the vertex stage, then the fragment stage, and links them. It keeps the
 * program only when every step succeeds, logging each failure and deleting what it had made so
 * far. setUniformTexture records each unit it binds, and end unbinds all of them before switching
 * back to the fixed pipeline.
 */
#include "ofShader.h"

#include <GL/glew.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <glm/gtc/type_ptr.hpp>

#include "ofFileUtils.h"
#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofTexture.h"

namespace {

// Reads the whole file in binary, so the source reaches GL byte for byte; returns false only when
// the file cannot be opened.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is allocated so data() has room even when GL reports no log; c_str() on
    // return cuts the text at the first NUL.
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

// Returns the shader name, or 0 after logging when the file is unreadable or fails to compile.
GLuint compile(GLenum type, const std::string& path) {
    std::string source;
    if (!readFile(path, source)) {
        ofLogError("ofShader") << "cannot read shader file \"" << path << "\"";
        return 0;
    }
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        ofLogError("ofShader") << "\"" << path << "\" does not compile:\n" << shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ofShader::~ofShader() { unload(); }

bool ofShader::load(const std::string& vertexPath, const std::string& fragmentPath,
                    const std::string& geometryPath) {
    // Unloading first means a failure below leaves the shader unloaded rather than keeping the old
    // program.
    unload();
    if (!ofIsGLContextCurrent()) {
        ofLogError("ofShader") << "load: no OpenGL context";
        return false;
    }
    if (!geometryPath.empty()) {
        ofLogError("ofShader") << "geometry shaders are not supported: \"" << geometryPath << "\"";
        return false;
    }
    const std::string vertexFile = ofToDataPath(vertexPath, true);
    const std::string fragmentFile = ofToDataPath(fragmentPath, true);
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexFile);
    // The fragment stage is compiled only after the vertex stage succeeds, so one failure gives
    // one log message.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentFile) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    glLinkProgram(linked);
    // Deleting after the link only marks the shaders; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (!ok) {
        ofLogError("ofShader") << "\"" << vertexFile << "\" and \"" << fragmentFile << "\" do not link:\n"
                               << programLog(linked);
        glDeleteProgram(linked);
        return false;
    }
    program = linked;
    return true;
}

void ofShader::unload() {
    // Without a current context the program name is dropped with no GL call.
    if (program && ofIsGLContextCurrent()) glDeleteProgram(program);
    program = 0;
    boundUnits.clear();
}

void ofShader::begin() const {
    if (!isLoaded() || !ofIsGLContextCurrent()) return;
    glUseProgram(program);
}

void ofShader::end() const {
    if (!isLoaded() || !ofIsGLContextCurrent()) return;
    // Textures bound for samplers must not leak into later fixed-pipeline drawing.
    for (int unit : boundUnits) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    boundUnits.clear();
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

// Returning -1 when unloaded matches GL's answer for an unknown name, so every setter skips both
// cases with the same test.
int ofShader::uniformLocation(const std::string& name) const {
    if (!isLoaded() || !ofIsGLContextCurrent()) return -1;
    return glGetUniformLocation(program, name.c_str());
}

void ofShader::setUniform1i(const std::string& name, int v) const {
    int loc = uniformLocation(name);
    if (loc >= 0) glUniform1i(loc, v);
}

void ofShader::setUniform1f(const std::string& name, float v) const {
    int loc = uniformLocation(name);
    if (loc >= 0) glUniform1f(loc, v);
}

void ofShader::setUniform2f(const std::string& name, float x, float y) const {
    int loc = uniformLocation(name);
    if (loc >= 0) glUniform2f(loc, x, y);
}

void ofShader::setUniform3f(const std::string& name, float x, float y, float z) const {
    int loc = uniformLocation(name);
    if (loc >= 0) glUniform3f(loc, x, y, z);
}

void ofShader::setUniform4f(const std::string& name, float x, float y, float z, float w) const {
    int loc = uniformLocation(name);
    if (loc >= 0) glUniform4f(loc, x, y, z, w);
}

void ofShader::setUniformMatrix4f(const std::string& name, const glm::mat4& m) const {
    int loc = uniformLocation(name);
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

void ofShader::setUniformTexture(const std::string& name, const ofTexture& texture, int textureUnit) const {
    if (!isLoaded() || !ofIsGLContextCurrent()) return;
    // The active unit is switched only for the bind and then set back to unit 0, so other texture
    // code still finds unit 0 active.
    glActiveTexture(GLenum(GL_TEXTURE0 + textureUnit));
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glActiveTexture(GL_TEXTURE0);
    if (std::find(boundUnits.begin(), boundUnits.end(), textureUnit) == boundUnits.end())
        boundUnits.push_back(textureUnit);
    int loc = uniformLocation(name);
    // The sampler uniform gets the unit number, not the texture name.
    if (loc >= 0) glUniform1i(loc, textureUnit);
}
