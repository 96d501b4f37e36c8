#pragma once
// A GLSL 1.20 program from a vertex and a fragment file. Compile and link
// errors are logged with the file name; an unloaded shader's begin/end and
// uniform setters do nothing.
#include <string>
#include <vector>

#include <glm/glm.hpp>

class ofTexture;

class ofShader {
public:
    ofShader() = default;
    ~ofShader();
    ofShader(const ofShader&) = delete;
    ofShader& operator=(const ofShader&) = delete;

    // Relative paths resolve against the data folder. A geometry path must
    // be empty (OpenGL 2.1 has no geometry stage). False when a file is
    // missing or does not compile or link.
    bool load(const std::string& vertexPath, const std::string& fragmentPath,
              const std::string& geometryPath = "");
    bool isLoaded() const { return program != 0; }
    void unload();

    void begin() const;
    void end() const;

    // Uniforms are looked up by name in the bound program (call between
    // begin and end); a name the program lacks is ignored.
    void setUniform1i(const std::string& name, int v) const;
    void setUniform1f(const std::string& name, float v) const;
    void setUniform2f(const std::string& name, float x, float y) const;
    void setUniform3f(const std::string& name, float x, float y, float z) const;
    void setUniform4f(const std::string& name, float x, float y, float z, float w) const;
    void setUniformMatrix4f(const std::string& name, const glm::mat4& m) const;
    // Binds the texture on the unit for the sampler; the active unit is unit 0
    // again afterwards, and end() unbinds it.
    void setUniformTexture(const std::string& name, const ofTexture& texture, int textureUnit) const;

    unsigned int getProgram() const { return program; }

private:
    int uniformLocation(const std::string& name) const;

    unsigned int program = 0;
    mutable std::vector<int> boundUnits;
};
