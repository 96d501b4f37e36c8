#include "YuvPlaneConverter.h"

#include <GL/glew.h>

#include "TextureAccess.h"
#include "ofGLUtils.h"
#include "ofLog.h"

namespace {
const char* const logModule = "YuvPlaneConverter";
// Unit of the scaler's coefficient tables.
constexpr double kTableOne = 65536.0;
}  // namespace

bool YuvPlaneConverter::fits(int width, int height) {
    return width > 0 && height > 0 && width % 8 == 0 && height % 4 == 0;
}

void YuvPlaneConverter::clear() {
    ready = false;
    planes.clear();
    lumaShader.unload();
    chromaShader.unload();
}

bool YuvPlaneConverter::setup(int w, int h, const int* coefficients, bool fullRange) {
    // Shaders loaded for an earlier size are kept; only the planes are sized anew.
    ready = false;
    planes.clear();
    if (!fits(w, h) || !coefficients || !ofIsGLContextCurrent()) return false;
    width = w;
    height = h;
    if (!lumaShader.isLoaded() && !lumaShader.load("shaders/yuv420.vert", "shaders/yuv420luma.frag")) return false;
    if (!chromaShader.isLoaded() && !chromaShader.load("shaders/yuv420.vert", "shaders/yuv420chroma.frag"))
        return false;
    ofFboSettings settings;
    settings.width = width / 4;
    settings.height = height + height / 2;
    settings.internalformat = GL_RGBA8;
    settings.minFilter = settings.maxFilter = GL_NEAREST;
    if (!planes.allocate(settings)) {
        ofLogError(logModule) << "no framebuffer for the YUV planes of " << width << " x " << height;
        return false;
    }
    setWeights(coefficients, fullRange);
    ready = true;
    return true;
}

void YuvPlaneConverter::setWeights(const int* coefficients, bool fullRange) {
    // The tables hold the limited-range YUV to RGB factors of red from V
    // (2 (1 - Kr) x 255 / 224) and of blue from U (2 (1 - Kb) x 255 / 224).
    const double kr = 1.0 - double(coefficients[0]) / kTableOne * 224.0 / 255.0 / 2.0;
    const double kb = 1.0 - double(coefficients[1]) / kTableOne * 224.0 / 255.0 / 2.0;
    const double kg = 1.0 - kr - kb;
    const double lumaSpan = fullRange ? 255.0 : 219.0;
    const double chromaSpan = fullRange ? 255.0 : 224.0;
    lumaOffset = fullRange ? 0.0f : 16.0f;
    const double luma[3] = {kr, kg, kb};
    for (int i = 0; i < 3; ++i) {
        lumaWeights[i] = float(luma[i] * lumaSpan);
        // U = (B - Y) / (2 (1 - Kb)), V = (R - Y) / (2 (1 - Kr)).
        const double blue = (i == 2 ? 1.0 : 0.0) - luma[i];
        const double red = (i == 0 ? 1.0 : 0.0) - luma[i];
        blueWeights[i] = float(blue / (2.0 * (1.0 - kb)) * chromaSpan);
        redWeights[i] = float(red / (2.0 * (1.0 - kr)) * chromaSpan);
    }
}

void YuvPlaneConverter::convert(const ofTexture& picture) {
    if (!ready) return;
    // The luma rows take the first height of the planes' rows; in clip
    // coordinates the boundary between luma and chroma lies at:
    const float boundary = -1.0f + 2.0f * float(height) / float(height + height / 2);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_MULTISAMPLE);
    planes.begin();
    // Linear filtering: fetched at texel centres it gives the texel, and at a
    // corner shared by four the chroma pass's mean of them.
    {
        ScopedTextureFilter linear(picture.getTextureId(), GL_LINEAR);
        const auto region = [](float bottom, float top) {
            glBegin(GL_QUADS);
            glVertex2f(-1.0f, bottom);
            glVertex2f(1.0f, bottom);
            glVertex2f(1.0f, top);
            glVertex2f(-1.0f, top);
            glEnd();
        };
        lumaShader.begin();
        lumaShader.setUniformTexture("picture", picture, 0);
        lumaShader.setUniform2f("size", float(width), float(height));
        lumaShader.setUniform3f("lumaWeights", lumaWeights[0], lumaWeights[1], lumaWeights[2]);
        lumaShader.setUniform1f("lumaOffset", lumaOffset);
        region(-1.0f, boundary);
        lumaShader.end();
        chromaShader.begin();
        chromaShader.setUniformTexture("picture", picture, 0);
        chromaShader.setUniform2f("size", float(width), float(height));
        chromaShader.setUniform3f("blueWeights", blueWeights[0], blueWeights[1], blueWeights[2]);
        chromaShader.setUniform3f("redWeights", redWeights[0], redWeights[1], redWeights[2]);
        region(boundary, 1.0f);
        chromaShader.end();
    }
    planes.end();
    glPopAttrib();
}

bool YuvPlaneConverter::readBack(uint8_t* destination) {
    if (!ready || !destination || !ofIsGLContextCurrent()) return false;
    // Rows of width / 4 texels are whole groups of four bytes: the planes land end to end.
    readTexturePixels(planes.getTexture().getTextureId(), GL_RGBA, 4, 0, destination);
    return true;
}
