#include "UpdateList.h"

#include <algorithm>
#include <vector>

#include "ofLog.h"
#include "ofUtils.h"
#include "ofxDeskhost.h"
#include "ofxXmlPoco.h"

namespace update_list {

namespace {
// Callers and users see these texts unchanged (the log).
constexpr const char* logModule = "UpdateCheck";
const char* const refusedWebsite = "the update list names no website that can be opened: ";

// Each item is found by its index from the start of the list, so a list of
// n items costs n * n steps: a release list is short, and a longer one is
// read only this far.
const int maxItems = 1000;
}  // namespace

bool isOlder(const std::string& a, const std::string& b) {
    const std::vector<std::string> left = ofSplitString(a, ".");
    const std::vector<std::string> right = ofSplitString(b, ".");
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        const int l = ofToInt(left[i]);
        const int r = ofToInt(right[i]);
        if (l != r) return l < r;
    }
    return left.size() < right.size();
}

bool isOpenableWebsite(const std::string& address) {
    const bool plain = std::none_of(address.begin(), address.end(),
                                    [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
    return plain && ofxDeskhost::isWebAddress(address);
}

Offer readOffer(const std::string& body, const std::string& currentVersion, const std::string& fallbackWebsite) {
    Offer offer;
    ofxXmlPoco xml;
    if (!xml.loadFromBuffer(body)) return offer;

    std::string newest = currentVersion;
    std::string website = ofTrim(xml.getAttribute("website"));
    bool found = false;
    if (xml.setTo("items")) {
        for (int i = 0; i < maxItems && xml.setTo("item[" + std::to_string(i) + "]"); ++i) {
            const std::string version = ofTrim(xml.getValue("version"));
            if (isOlder(newest, version)) {
                newest = version;
                offer.title = xml.getValue("title");
                found = true;
            }
            xml.setToParent();
        }
    }
    if (!found) return offer;

    if (website.empty()) website = fallbackWebsite;
    if (!isOpenableWebsite(website)) {
        ofLogWarning(logModule) << refusedWebsite << "'" << website << "'";
        return offer;
    }
    offer.available = true;
    offer.version = newest;
    offer.website = website;
    return offer;
}

}  // namespace update_list
