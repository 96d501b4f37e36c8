// Claim files through the SVG loader.
#include "Helpers.h"
#include "VelmarLogoClaim.h"
#include "ofFileUtils.h"
#include "ofxSvgFontMatch.h"
#include "ofxSvgLoader.h"

namespace {
// Live text in a claim whose fonts the system lacks is drawn in the brand's sans.
const char* const claimSans = "fonts/VelmarType-Normal_4.03.ttf";
const char* const claimSansBold = "fonts/VelmarType-Bold_4.03.ttf";
}  // namespace

void VelmarLogoClaim::load(std::string path) {
    if (path == loadedPath) return;
    for (int d = 0; d < 3; ++d) {
        paths[d].clear();
        bounds[d] = ofRectangle(0, 0, 0, 0);
    }
    loadedPath = path;

    const std::string resolved = kui::Helpers::kuiPath(path);
    if (!ofFile(resolved, ofFile::Reference, true).exists()) {
        bounds[Main] = ofRectangle(0, 0, 1, 1);
        return;
    }
    ofxSvgSetFallbackFonts(kui::Helpers::kuiPath(claimSans), kui::Helpers::kuiPath(claimSansBold));
    ofxSvgLoader document;
    document.load(resolved);
    for (const auto& element : document.getElements()) process(element, Main);
    for (int d = 0; d < 3; ++d) bounds[d] = getBounds(paths[d]);
}

void VelmarLogoClaim::process(std::shared_ptr<ofxSvgBase> element, Destination destination) {
    if (auto group = std::dynamic_pointer_cast<ofxSvgGroup>(element)) {
        // Names only matter outside the special groups.
        if (destination == Main) {
            const std::string& name = group->getName();
            if (name == "line2") {
                destination = Line2;
            } else if (name == "bottom" || name == "subline") {
                destination = Bottom;
            }
        }
        for (const auto& child : group->getElements()) process(child, destination);
    } else if (auto shape = std::dynamic_pointer_cast<ofxSvgElement>(element)) {
        paths[destination].push_back(shape->getPath());
    }
}
