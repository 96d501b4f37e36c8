// The offer of a newer version, from the list the update check fetched.
// Main thread (the loader delivers its response during update).
#include "AppConfig.h"
#include "UpdateList.h"
#include "ofApp.h"
#include "ofURLFileLoader.h"
#include "ofxDeskhost.h"
#include "ofxSystemUtils.h"

namespace {
// Users see these texts unchanged.
const char* const updateHeading = "There is an update available.";
const char* const updateQuestion = "\n\nDo you want to install it?";
}  // namespace

void ofApp::urlResponse(ofHttpResponse& response) {
    const AppConfig& config = AppConfig::instance;
    // Only the answer to the update request (nothing is asked without an address).
    if (config.updateUrl.empty() || response.request.url != config.updateUrl) return;
    const update_list::Offer offer =
        update_list::readOffer(response.data.getText(), AppConfig::version, config.updateWebsite);
    if (offer.available && ofxShowYesNoDialog(updateHeading, offer.title + updateQuestion)) {
        ofxDeskhost::openUrl(offer.website);
    }
    ofStopURLLoader();
}
