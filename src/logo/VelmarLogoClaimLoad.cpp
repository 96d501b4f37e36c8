// Claim files through the SVG loader.
#include "Helpers.h"
#include "VelmarLogoClaim.h"
#include "ofChildTessellator.h"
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
const char* const tooSlow = "filling its outlines would take longer than a claim may (";  // milliseconds, timeLimit
const char* const timeLimit = " ms; many outlines side by side and outlines that cross themselves cost the most)";
const char* const fillFailed = "its outlines could not be filled: ";  // the reason
}  // namespace messages
}  // namespace

void VelmarLogoClaim::load(std::string path) {
    if (path == loadedPath) return;
    // On an idle machine the fill's processor time is its time; a machine too
    // busy to give the fill a processor still waits no longer than this.
    const auto deadline = std::chrono::steady_clock::now() + kWaitFactor * timeLimit;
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
    // Filled here, where the claim changes, rather than in the frame where it
    // fades in, and in a child process that is given up at the deadline.
    std::vector<ofPath*> filled;
    std::vector<ofChildFillJob> jobs;
    for (std::vector<ofPath>& list : paths)
        for (ofPath& shape : list)
            if (shape.isFilled()) {
                filled.push_back(&shape);
                jobs.push_back({&shape.getOutline(), shape.getWindingMode()});
            }
    ofChildFill fill = ofTessellateInChild(jobs, deadline, timeLimit);
    if (fill.outcome == ofChildFill::PastDeadline) {
        refuse(messages::tooSlow + std::to_string(timeLimit.count()) + messages::timeLimit);
        return;
    }
    if (fill.outcome == ofChildFill::Failed) {
        refuse(messages::fillFailed + fill.error);
        return;
    }
    for (size_t i = 0; i < filled.size(); ++i) filled[i]->setTessellation(std::move(fill.meshes[i]));
    for (int d = 0; d < 3; ++d) bounds[d] = getBounds(paths[d]);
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
