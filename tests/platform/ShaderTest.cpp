/*
 * Loads GLSL 1.20 shaders written to temporary files and checks three things through offscreen
 * draws: that uniforms, a texture bound on unit one, mesh texture coordinates and the current
 * colour reach the fragment shader; that `begin`/`end` leave the active unit, the current program
 * and unit one's binding as they found them; and that a failed load names the failing file in the
 * log and leaves the shader unloaded and harmless to use.
 */
#include <fstream>

#include "GraphicsTestSupport.h"
#include "LogCapture.h"

namespace {

using graphics_test::drawOffscreen;
using graphics_test::GraphicsTest;
using testing_support::LogCapture;

// Passes the first texture coordinate and the vertex colour through unchanged, so each fragment
// shader reads them as the mesh and `ofSetColor` set them.
const char* kVertex = R"(#version 120
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

// Each output channel has its own source: red is the `red` uniform times the vertex colour, green
// is the `green` uniform alone, and blue comes from the sampled texture. A wrong value therefore
// points at one input.
const char* kMixFragment = R"(#version 120
uniform sampler2D video;
uniform float red;
uniform float green;
void main() {
    vec4 texel = texture2D(video, gl_TexCoord[0].st);
    gl_FragColor = vec4(red * gl_Color.r, green, texel.b, 1.0);
}
)";

const char* kAttributesFragment = R"(#version 120
void main() {
    gl_FragColor = vec4(gl_Color.r, gl_TexCoord[0].s, gl_TexCoord[0].t, 1.0);
}
)";

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before its path is handed to `load`.
std::string write(const testing_support::TempDir& dir, const std::string& name, const char* text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
}

// Every vertex gets the same texture coordinate, so the sampled texel and the interpolated
// coordinate are identical across the whole quad.
ofMesh quad(float w, float h, glm::vec2 texCoord) {
    ofMesh m;
    m.addVertices({{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}});
    for (int i = 0; i < 4; ++i) m.addTexCoord(texCoord);
    m.addIndices({0, 1, 2, 0, 2, 3});
    return m;
}

TEST_F(GraphicsTest, ShaderUniformsAndATextureOnUnitOne) {
    testing_support::TempDir dir;
    ofShader shader;
    ASSERT_TRUE(shader.load(write(dir, "mix.vert", kVertex), write(dir, "mix.frag", kMixFragment)));
    ASSERT_TRUE(shader.isLoaded());

    ofPixels blue;
    blue.allocate(2, 2, OF_PIXELS_RGB);
    blue.setColor(ofColor(0, 0, 200));
    ofTexture video;
    video.loadData(blue);

    ofPixels p = drawOffscreen(10, 10, [&] {
        ofSetColor(255);
        shader.begin();
        // Binding onto unit one must leave unit zero active, or later fixed-pipeline texture calls
        // would go to the wrong unit.
        shader.setUniformTexture("video", video, 1);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0);
        shader.setUniform1f("red", 0.2f);
        shader.setUniform1f("green", 0.6f);
        // A name the program lacks must not fail or disturb the other uniforms.
        shader.setUniform1f("notInTheProgram", 1.0f);  // ignored
        quad(10, 10, {0.5f, 0.5f}).draw();
        shader.end();
    });
    ofColor c = p.getColor(5, 5);
    // 0.2 times white (255) gives 51; 0.6 gives 153; blue is the texture's 200 unchanged.
    EXPECT_NEAR(c.r, 51, 1);
    EXPECT_NEAR(c.g, 153, 1);
    EXPECT_EQ(c.b, 200);

    // After `end`, no program is current, unit zero is active and unit one is unbound.
    GLint active = 0, program = -1, boundOnUnitOne = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundOnUnitOne);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(boundOnUnitOne, 0);  // nothing left to leak into fixed-pipeline drawing
}

TEST_F(GraphicsTest, MeshTexCoordsAndTheCurrentColourReachTheShader) {
    testing_support::TempDir dir;
    ofShader shader;
    ASSERT_TRUE(shader.load(write(dir, "a.vert", kVertex), write(dir, "a.frag", kAttributesFragment)));
    ofPixels p = drawOffscreen(10, 10, [&] {
        shader.begin();
        ofSetColor(102, 0, 0);
        quad(10, 10, {0.5f, 0.25f}).draw();
        shader.end();
    });
    ofColor c = p.getColor(5, 5);
    EXPECT_EQ(c.r, 102);
    // The s coordinate 0.5 times 255 gives about 128; t 0.25 gives about 64. Red 102 arrives
    // through `gl_Color`.
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_NEAR(c.b, 64, 1);
}

TEST_F(GraphicsTest, ShaderErrorsNameTheFileAndLeaveItUnloaded) {
    testing_support::TempDir dir;
    ofShader shader;
    {
        LogCapture log;
        EXPECT_FALSE(shader.load(write(dir, "ok.vert", kVertex), write(dir, "broken.frag", "void main() { nope; }")));
        EXPECT_TRUE(log.mentions("broken.frag")) << log.text();
    }
    EXPECT_FALSE(shader.isLoaded());
    {
        LogCapture log;
        // `broken.frag` still exists from the step above, so only the missing vertex file can be
        // named.
        EXPECT_FALSE(shader.load(dir.file("missing.vert"), dir.file("broken.frag")));
        EXPECT_TRUE(log.mentions("missing.vert")) << log.text();
    }
    // On an unloaded shader these calls must neither bind a program nor raise a GL error.
    shader.begin();  // harmless when not loaded
    shader.setUniform1f("x", 1);
    shader.end();
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A shader that failed before can still load, and `unload` returns it to not loaded.
    ASSERT_TRUE(shader.load(dir.file("ok.vert"), write(dir, "attr.frag", kAttributesFragment)));
    shader.unload();
    EXPECT_FALSE(shader.isLoaded());
}

}  // namespace
