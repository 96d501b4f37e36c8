#pragma once
// A GLSL program from "<name>.vert" and "<name>.frag" resource files,
// compiled on the first update after load() and again whenever either file's
// modification time changes (checked every 50th frame), so the sources can be
// edited while the program runs.
#include <cstdint>
#include <string>

#include "ofEvents.h"
#include "ofFileUtils.h"
#include "ofShader.h"

class ShaderLoader {
public:
    ShaderLoader() = default;
    ~ShaderLoader();
    // Registered with the core events by address.
    ShaderLoader(const ShaderLoader&) = delete;
    ShaderLoader& operator=(const ShaderLoader&) = delete;

    // Points at the two files and starts listening; compiles nothing yet.
    void load(std::string name);

    void of_update(ofEventArgs&);
    void of_draw(ofEventArgs&);

    ofFile fragFile;
    ofFile vertFile;
    // Whole seconds since the epoch at the last check; -1 before the first.
    int64_t fragTime = -1;
    int64_t vertTime = -1;
    ofShader shader;
};
