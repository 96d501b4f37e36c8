#pragma once
// One sprite sheet and the named rectangles in it. Sub-images are queued as
// textured triangles and drawn together with a single bind and draw call.
#include <map>
#include <string>

#include "ofMesh.h"
#include "ofRectangle.h"
#include "ofTexture.h"

namespace kui {

class TextureAtlas {
public:
    TextureAtlas();

    // Loads the sheet and its XML description. Marks the atlas loaded even
    // when a file is missing, so a broken atlas is not retried every frame.
    void load(std::string xmlPath, std::string imagePath);
    // The stored rectangle, or &NOT_FOUND.
    const ofRectangle* getRectRef(std::string name);
    void addSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh);
    void addDraw(float x, float y, float w, float h, const ofRectangle& source);
    // Draws the queued quads and empties the batch.
    void drawAdded();

    static const ofRectangle NOT_FOUND;

    bool loaded = false;
    ofTexture texture;
    std::map<std::string, ofRectangle> rects;
    ofMesh batch;
};

}  // namespace kui
