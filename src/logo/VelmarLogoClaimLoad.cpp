// Claim files through the SVG loader.
#include "Helpers.h"
#include "VelmarLogoClaim.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxSvgFontMatch.h"
#include "ofxSvgLoader.h"

namespace {
// Live text in a claim whose fonts the system lacks is drawn in the brand's sans.
const char* const claimSans = "fonts/VelmarType-Normal_4.03.ttf";
const char* const claimSansBold = "fonts/VelmarType-Bold_4.03.ttf";

namespace messages {
constexpr const char* logModule = "VelmarLogoClaim";
const char* const refused = ": claim refused, the logo is drawn without it: ";  // after the path; the reason
const char* const fileTooLarge = "the file has ";        // size, then bytesLimit
const char* const bytesLimit = " bytes, more than a claim may have (";  // limit, ")"
const char* const tooManyPoints = "its outlines have ";  // count, then pointsLimit
const char* const pointsLimit = " points, more than a claim may have (";  // limit, ")"
const char* const tooMuchWork = "filling its outlines would take more work than a claim may have (";  // limit, workLimit
const char* const workLimit = " steps; outlines that cross themselves cost the most)";
}  // namespace messages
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
    auto refuse = [&](const std::string& reason) {
        ofLogError(messages::logModule) << resolved << messages::refused << reason;
        for (std::vector<ofPath>& list : paths) list.clear();
    };
    const uint64_t bytes = ofFile(resolved, ofFile::Reference, true).getSize();
    if (bytes > kMaxFileBytes) {
        refuse(messages::fileTooLarge + std::to_string(bytes) + messages::bytesLimit + std::to_string(kMaxFileBytes) +
               ")");
        return;
    }
    ofxSvgSetFallbackFonts(kui::Helpers::kuiPath(claimSans), kui::Helpers::kuiPath(claimSansBold));
    ofxSvgLoader document;
    document.load(resolved);
    for (const auto& element : document.getElements()) process(element, Main);
    // Counted before anything is tessellated: that is where a huge claim would hold the window.
    const size_t points = countPoints();
    if (points > kMaxPoints) {
        refuse(messages::tooManyPoints + std::to_string(points) + messages::pointsLimit + std::to_string(kMaxPoints) +
               ")");
        return;
    }
    // Measured first: the tessellator cannot be stopped once it runs.
    if (measureTessellationWork(kMaxTessellationWork) > kMaxTessellationWork) {
        refuse(messages::tooMuchWork + std::to_string(kMaxTessellationWork) + messages::workLimit);
        return;
    }
    for (int d = 0; d < 3; ++d) bounds[d] = getBounds(paths[d]);
    // Filled here, where the claim changes, rather than in the frame where it fades in.
    for (const std::vector<ofPath>& list : paths)
        for (const ofPath& path : list) path.getTessellation();
}

size_t VelmarLogoClaim::countPoints() const {
    size_t count = 0;
    for (const std::vector<ofPath>& list : paths)
        for (const ofPath& path : list)
            for (const ofPolyline& outline : path.getOutline()) count += outline.size();
    return count;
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
