/*
 * Draws interface images from the shared sprite atlas. beginImages loads the atlas the first time,
 * drawImage looks up a frame and queues it, and endImages draws everything queued in one batch.
 */
#include "Helpers.h"
#include "KuiConfig.h"
#include "KuiMessages.h"
#include "ofLog.h"
#include "ofGLUtils.h"

namespace kui {

TextureAtlas Helpers::atlas;

void Helpers::beginImages() {
    if (!atlas.loaded) atlas.load(kuiPath("kui/atlas/ui.xml"), kuiPath("kui/atlas/ui.png"));
}

void Helpers::drawImage(std::string name, float x, float y, float w, float h) {
    // Misses are recognised by comparing with the NOT_FOUND object's address. A missing retina
    // variant falls back to the plain name.
    const ofRectangle* rect = &TextureAtlas::NOT_FOUND;
    if (KuiConfig::useRetinaAssets) rect = atlas.getRectRef(name + "@2x.png");
    if (rect == &TextureAtlas::NOT_FOUND) rect = atlas.getRectRef(name + ".png");
    if (rect == &TextureAtlas::NOT_FOUND) {
        ofLogPlain(OF_LOG_WARNING, messages::logModule)
            << messages::kImageMissingBefore << name << messages::kImageMissingAfter;
        return;
    }
    ofEnableTextureEdgeHack();
    atlas.addDraw(x, y, w, h, *rect);
}

void Helpers::endImages() { atlas.drawAdded(); }

}  // namespace kui
