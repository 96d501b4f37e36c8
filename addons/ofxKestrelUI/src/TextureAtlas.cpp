/*
 * Loads a sprite sheet texture and a table of named source rectangles read from XML, then queues
 * sub-image quads into one triangle mesh so they can be rendered with one bind and one draw call.
 * The order of use is load once, queue any number of quads per frame with addDraw or
 * addSubsection, then call drawAdded, which draws and empties the batch.
 */
#include "TextureAtlas.h"

#include <GL/glew.h>

#include <utility>

#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofXml.h"

namespace kui {

// The zero-size rectangle getRectRef hands out for unknown names, so callers always receive a
// pointer they can read.
const ofRectangle TextureAtlas::NOT_FOUND(0, 0, 0, 0);

TextureAtlas::TextureAtlas() : batch(OF_PRIMITIVE_TRIANGLES) {}

void TextureAtlas::load(std::string xmlPath, std::string imagePath) {
    if (ofLoadImage(texture, imagePath)) {
        texture.setTextureWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
        // Sprites are drawn pixel for pixel; smoothing would bleed neighbours in.
        texture.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
    }
    ofXml xml;
    xml.load(xmlPath);
    ofXml atlas = xml.getChild("TextureAtlas");
    // Each child element is one sprite with attributes n, x, y, w and h; a repeated name
    // overwrites the earlier rectangle.
    for (const ofXml& sprite : atlas.getChildren()) {
        std::string name = sprite.getAttribute("n").getValue();
        rects[name] = ofRectangle(float(sprite.getAttribute("x").getIntValue()),
                                  float(sprite.getAttribute("y").getIntValue()),
                                  float(sprite.getAttribute("w").getIntValue()),
                                  float(sprite.getAttribute("h").getIntValue()));
    }
    loaded = true;
}

const ofRectangle* TextureAtlas::getRectRef(std::string name) {
    auto it = rects.find(name);
    // The pointer refers to the map's own entry, and std::map entries do not move when other names
    // are inserted.
    return it == rects.end() ? &NOT_FOUND : &it->second;
}

void TextureAtlas::addSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                                 float sh) {
    float x0 = x, x1 = x + w;
    float y0 = y, y1 = y + h;
    // Swaps the vertical corners when the texture's flip flag equals the renderer's vertical flip,
    // so source row sy lands at the opposite edge of the quad.
    if (texture.getTextureData().bFlipTexture == ofIsVFlipped()) std::swap(y0, y1);
    // In centre mode x and y name the quad's middle: x=100, w=40 spans 80 to 120.
    if (ofGetRectMode() == OF_RECTMODE_CENTER) {
        x0 -= w / 2;
        x1 -= w / 2;
        y0 -= h / 2;
        y1 -= h / 2;
    }
    float insetU = 0, insetV = 0;
    const ofTextureData& data = texture.getTextureData();
    // Without non-power-of-two support and with the edge hack on, each texture coordinate moves
    // one texel inwards, e.g. 1/256 for a 256-wide texture.
    if (!ofGLSupportsNPOTTextures() && ofIsTextureEdgeHackEnabled() && data.tex_w > 0 && data.tex_h > 0) {
        insetU = 1.0f / data.tex_w;
        insetV = 1.0f / data.tex_h;
    }
    ofVec2f t0 = texture.getCoordFromPoint(sx, sy);
    ofVec2f t1 = texture.getCoordFromPoint(sx + sw, sy + sh);
    const float u0 = t0.x + insetU, v0 = t0.y + insetV;
    const float u1 = t1.x - insetU, v1 = t1.y - insetV;

    // Two triangles sharing the x0,y0 to x1,y1 diagonal; texture coordinates follow in the same
    // order, so vertex i pairs with coordinate i.
    batch.addVertex({x0, y0, z});
    batch.addVertex({x1, y0, z});
    batch.addVertex({x1, y1, z});
    batch.addVertex({x0, y0, z});
    batch.addVertex({x1, y1, z});
    batch.addVertex({x0, y1, z});
    batch.addTexCoord({u0, v0});
    batch.addTexCoord({u1, v0});
    batch.addTexCoord({u1, v1});
    batch.addTexCoord({u0, v0});
    batch.addTexCoord({u1, v1});
    batch.addTexCoord({u0, v1});
}

void TextureAtlas::addDraw(float x, float y, float w, float h, const ofRectangle& source) {
    addSubsection(x, y, 0, w, h, source.x, source.y, source.width, source.height);
}

void TextureAtlas::drawAdded() {
    if (ofIsGLContextCurrent()) glActiveTexture(GL_TEXTURE0);
    texture.bind(0);
    // With nothing queued the call only binds, clears and unbinds.
    if (batch.hasVertices()) batch.draw(OF_MESH_FILL);
    // Clearing keeps the vectors' storage for the next frame.
    batch.clearVertices();
    batch.clearColors();
    batch.clearNormals();
    batch.clearTexCoords();
    batch.clearIndices();
    texture.unbind(0);
}

}  // namespace kui
