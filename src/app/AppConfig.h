#pragma once
// The application's constants.
#include <string>
#include <vector>

#include "VelmarLogoRenderer.h"

class AppConfig {
public:
    // Whether help and principles are offered in this language (exact match).
    bool supportsLanguage(const std::string& code) const;

    // Animation types offered in the side panel, in menu order; the two U.S.
    // types are not offered.
    std::vector<VelmarLogoRenderer::Type> types{VelmarLogoRenderer::Opener, VelmarLogoRenderer::Ending,
                                                VelmarLogoRenderer::ShortClip, VelmarLogoRenderer::Dealership};
    // Index into types of the entry chosen at every start (Short Version).
    int defaultType = 2;
    std::vector<std::string> languages{"de", "en"};
    bool showPrinciples = false;
    std::string welcomeImage = "getting-started.png";
    // Where the list of released versions is fetched; empty switches the check
    // off. An installation setting (the VELMAR_UPDATE_URL build option), empty
    // unless the build names one.
    std::string updateUrl;
    // The website offered when the list names none (VELMAR_UPDATE_WEBSITE);
    // only an http or https address is ever opened.
    std::string updateWebsite;

    static AppConfig instance;
    static std::string version;

    // The application's id, naming its folder under the configuration folder
    // (where "settings.txt" lives).
    static const char* const applicationId;
    // An environment variable that points the program at another data folder;
    // without it the data folder is "data" beside the executable.
    static const char* const dataPathVariable;
    // Gives the lower layers the application's identity: the id for the
    // settings folder and the data folder. Called first thing at start-up,
    // before anything reads a resource or the settings; the tests call it too.
    static void introduceToPlatform();
};
