// Claim files through the SVG loader.
#include <algorithm>

#include "Helpers.h"
#include "VelmarLogoClaim.h"
#include "ofChildFillTask.h"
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
const char* const noProcessorTime = "the machine gave its fill too little processor time to end within ";  // seconds
const char* const seconds = " s";
const char* const triedAgain = "; it is tried again at a load after ";  // milliseconds, then " ms"
const char* const milliseconds = " ms";
}  // namespace messages
}  // namespace

struct VelmarLogoClaim::Fill {
    std::vector<ofPath> paths[3];
    // The paths of `paths` that are filled, one per job of the task.
    std::vector<ofPath*> filled;
    // Declared after the paths whose outlines it reads, so it ends before them.
    std::unique_ptr<ofChildFillTask> task;
    // Once the task has ended: the refusal it led to (empty: the paths are filled).
    bool ended = false;
    std::string refusal;
    bool passing = false;
};

void VelmarLogoClaim::load(std::string path) {
    if (path == loadedPath) {
        if (pending) collect(std::chrono::nanoseconds(0));
        else if (retryDue && std::chrono::steady_clock::now() >= retryAt) start(path);
        return;
    }
    passingRefusals = 0;
    start(path);
}

void VelmarLogoClaim::finishFill() {
    while (pending) collect(std::chrono::hours(1));
}

void VelmarLogoClaim::retryWithoutPause() { retryAt = std::chrono::steady_clock::now(); }

void VelmarLogoClaim::refuse(const std::string& reason, bool passing) {
    refusal = reason;
    if (passing) {
        // Doubled with each refusal in a row: a fill program that is missing
        // is looked for again now and then, not at every frame.
        auto pause = retryPause;
        for (int i = 0; i < passingRefusals && pause < kMaxRetryPause; ++i) pause *= 2;
        pause = std::min<std::chrono::milliseconds>(pause, kMaxRetryPause);
        ++passingRefusals;
        retryDue = true;
        retryAt = std::chrono::steady_clock::now() + pause;
        refusal += messages::triedAgain + std::to_string(pause.count()) + messages::milliseconds;
    }
    ofLogError(messages::logModule) << kui::Helpers::kuiPath(loadedPath) << messages::refused << refusal;
    for (std::vector<ofPath>& list : paths) list.clear();
}

void VelmarLogoClaim::start(const std::string& path) {
    const auto began = std::chrono::steady_clock::now();
    pending.reset();  // a fill under way for the path before is of no more use
    for (int d = 0; d < 3; ++d) {
        paths[d].clear();
        bounds[d] = ofRectangle(0, 0, 0, 0);
    }
    refusal.clear();
    retryDue = false;
    loadedPath = path;

    const std::string resolved = kui::Helpers::kuiPath(path);
    if (!ofFile(resolved, ofFile::Reference, true).exists()) {
        bounds[Main] = ofRectangle(0, 0, 1, 1);
        return;
    }
    const uint64_t bytes = ofFile(resolved, ofFile::Reference, true).getSize();
    if (bytes > kMaxFileBytes) {
        refuse(messages::fileTooLarge + std::to_string(bytes) + messages::bytesLimit + std::to_string(kMaxFileBytes) +
                   ")",
               false);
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
                   ")",
               false);
        return;
    }
    // Filled here, where the claim changes, rather than in the frame where it
    // fades in, in a child process that is given up at the claim's processor
    // time; the lists stay empty until it has ended.
    auto fill = std::make_shared<Fill>();
    std::vector<ofChildFillJob> jobs;
    for (int d = 0; d < 3; ++d) {
        fill->paths[d] = std::move(paths[d]);
        paths[d].clear();
        for (ofPath& shape : fill->paths[d])
            if (shape.isFilled()) {
                fill->filled.push_back(&shape);
                jobs.push_back({&shape.getOutline(), shape.getWindingMode()});
            }
    }
    fill->task = std::make_unique<ofChildFillTask>(std::move(jobs), timeLimit, patience,
                                                   fillProgram.empty() ? ofChildFillProgram() : fillProgram);
    pending = std::move(fill);
    // The window waits for the fill no longer than a claim's fill may take.
    collect(std::max(std::chrono::nanoseconds(0), timeLimit - (std::chrono::steady_clock::now() - began)));
}

void VelmarLogoClaim::collect(std::chrono::nanoseconds upTo) {
    Fill& fill = *pending;
    if (!fill.ended) {
        if (!fill.task->wait(upTo)) return;
        ofChildFill outcome = fill.task->take();
        fill.task.reset();
        fill.ended = true;
        switch (outcome.outcome) {
            case ofChildFill::Filled:
                for (size_t i = 0; i < fill.filled.size(); ++i)
                    fill.filled[i]->setTessellation(std::move(outcome.meshes[i]));
                break;
            case ofChildFill::OutOfProcessorTime:
                fill.refusal = messages::tooSlow + std::to_string(timeLimit.count()) + messages::timeLimit;
                break;
            case ofChildFill::PastDeadline:
                fill.refusal = messages::noProcessorTime +
                               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) +
                               messages::seconds;
                fill.passing = true;
                break;
            case ofChildFill::Failed:
                fill.refusal = messages::fillFailed + outcome.error;
                fill.passing = true;
                break;
        }
    }
    const std::shared_ptr<Fill> ended = std::move(pending);
    if (!ended->refusal.empty()) {
        refuse(ended->refusal, ended->passing);
        return;
    }
    passingRefusals = 0;
    // A copy made while the fill ran shares it and takes the paths for itself too.
    const bool shared = ended.use_count() > 1;
    for (int d = 0; d < 3; ++d) {
        if (shared) paths[d] = ended->paths[d];
        else paths[d] = std::move(ended->paths[d]);
        bounds[d] = getBounds(paths[d]);
    }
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
