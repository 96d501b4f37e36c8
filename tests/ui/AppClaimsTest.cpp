// The claim picker and the logo clip's placement through the application
// object with its real panels, over claim folders of fake claim files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppPanelsFixture.h"
#include "LogCapture.h"

namespace {

using Type = VelmarLogoRenderer::Type;

class AppClaims : public app_test::AppPanelsFixture {
protected:
    // A resource folder whose claim folders hold the given files.
    void claimFolders(const std::vector<std::pair<std::string, std::vector<std::string>>>& folders) {
        for (const auto& [folder, files] : folders) {
            std::filesystem::create_directories(scratch.file(folder));
            for (const std::string& file : files) std::ofstream(scratch.file(folder + "/" + file)) << "<svg/>";
        }
        kui::KuiConfig::dataPath = scratch.path();
    }
    void loadLandscape() {
        const std::string footage = app_test::makeFootage(scratch, "landscape.mp4", 320, 180, 4);
        ASSERT_FALSE(footage.empty());
        ASSERT_TRUE(app->footage.load(footage, true));
    }
    std::vector<std::string> claimLabels() {
        std::vector<std::string> labels;
        for (auto* option : app->sidePanel->claimDropdown->menu->options) labels.push_back(option->button->label->text);
        return labels;
    }
    std::string selectedClaim() {
        auto* selected = app->sidePanel->claimDropdown->getSelected();
        return selected ? selected->button->label->text : "(none)";
    }
    // The user's pick: a click on the option in the open menu.
    void userPicks(const std::string& label) {
        for (auto* option : app->sidePanel->claimDropdown->menu->options) {
            if (option->button->label->text == label) return option->button->clickAndNotify();
        }
        FAIL() << "no claim " << label;
    }
};

using Labels = std::vector<std::string>;

}  // namespace

// The picker's own selections (start-up, type changes, rebuilds) never write
// the saved claim; the user's pick does, and later rebuilds in this run select
// the user's pick again. Types sharing the folder and claim mode keep the menu.
TEST_F(AppClaims, SavedClaimIsWrittenOnlyByTheUsersPick) {
    claimFolders({{"claims_ending", {"Alpha-w.svg", "Alpha-b.svg", "Clarity-in-Motion-w.svg", "Zeta-w.svg", "Beta-b.svg"}},
                  {"claims_ending_us", {"Url-One-w.svg", "Url-Two-w.svg"}},
                  {"claims_opener", {}}});
    writeSettings("claim=Zeta\n");
    const std::string before = settingsFile();
    loadLandscape();
    const std::string endingDir = scratch.path() + "/claims_ending";

    chooseType(Type::Ending);
    EXPECT_EQ(claimLabels(), (Labels{"Alpha", "Clarity in Motion", "Zeta"}));
    EXPECT_EQ(selectedClaim(), "Zeta");
    EXPECT_EQ(app->previewRenderer.look.claim, endingDir + "/Zeta");
    EXPECT_TRUE(app->sidePanel->claimDropdown->visible);

    // Same folder and claim mode: the menu is not rebuilt.
    auto* const firstOption = app->sidePanel->claimDropdown->getOption(0);
    chooseType(Type::Dealership);
    EXPECT_EQ(app->sidePanel->claimDropdown->getOption(0), firstOption);
    EXPECT_EQ(selectedClaim(), "Zeta");

    // An optional claim without a saved match: the first claim, not "None".
    chooseType(Type::EndingUS);
    EXPECT_EQ(claimLabels(), (Labels{"None", "Url One", "Url Two"}));
    EXPECT_EQ(selectedClaim(), "Url One");
    // No claim choice: "None" only, and the Claim section hides.
    chooseType(Type::Opener);
    EXPECT_EQ(claimLabels(), (Labels{"None"}));
    EXPECT_EQ(app->previewRenderer.look.claim, "");
    EXPECT_FALSE(app->sidePanel->claimDropdown->visible);

    chooseType(Type::Ending);
    EXPECT_EQ(selectedClaim(), "Zeta");
    EXPECT_EQ(settingsFile(), before) << "an automatic selection was saved";

    userPicks("Alpha");
    EXPECT_EQ(app->previewRenderer.look.claim, endingDir + "/Alpha");
    EXPECT_NE(settingsFile().find("claim=Alpha"), std::string::npos) << settingsFile();
    const std::string picked = settingsFile();

    chooseType(Type::EndingUS);
    chooseType(Type::Ending);
    EXPECT_EQ(selectedClaim(), "Alpha");
    EXPECT_EQ(app->previewRenderer.look.claim, endingDir + "/Alpha");
    EXPECT_EQ(settingsFile(), picked);
}

// Without a saved claim the brand claim is chosen (its file name's dashes
// become blanks); a required claim in an empty folder selects nothing.
TEST_F(AppClaims, FirstStartSelectsTheBrandClaimAndAnEmptyRequiredMenuNothing) {
    claimFolders({{"claims_ending", {"Alpha-w.svg", "Clarity-in-Motion-w.svg"}}, {"claims_ending_us", {}}});
    loadLandscape();
    chooseType(Type::Ending);
    EXPECT_EQ(selectedClaim(), "Clarity in Motion");
    EXPECT_EQ(app->previewRenderer.look.claim, scratch.path() + "/claims_ending/Clarity-in-Motion");

    std::filesystem::remove_all(scratch.file("claims_ending"));
    std::filesystem::create_directories(scratch.file("claims_ending"));
    chooseType(Type::EndingUS);
    EXPECT_EQ(claimLabels(), (Labels{"None"}));
    EXPECT_EQ(selectedClaim(), "None");
    chooseType(Type::Ending);
    EXPECT_TRUE(claimLabels().empty());
    EXPECT_EQ(selectedClaim(), "(none)");
}

// Each type: its sections, its markers and trim mode on the clip, the clip
// placed by the type's own limits for this footage, and its name on the clip.
TEST_F(AppClaims, EachTypeShowsItsSectionsAndPlacesItsClip) {
    loadLandscape();
    SidePanel& panel = *app->sidePanel;
    for (int t = 0; t < 6; ++t) {
        const auto type = Type(t);
        const VelmarLogoRenderer::Config& config = VelmarLogoRenderer::config(type);
        SCOPED_TRACE(config.name);
        // A clip dragged away beforehand is placed afresh.
        app->clip->start = 0.123;
        chooseType(t);
        EXPECT_EQ(app->previewRenderer.getType(), type);
        EXPECT_EQ(app->renderCopy.getType(), type);
        EXPECT_TRUE(panel.animationDropdown->visible);
        EXPECT_EQ(panel.claimDropdown->visible, config.claimMode != 0);
        EXPECT_EQ(panel.ringColorDropdown->visible, config.hasRingColor);
        EXPECT_EQ(panel.ringPositionDropdown->visible, config.hasRingPosition);
        EXPECT_EQ(panel.timingDropdown->visible, type == Type::ShortClip);
        for (kui::Container* always : {(kui::Container*)panel.ringSizeDropdown, (kui::Container*)panel.backgroundScaleDropdown,
                                       (kui::Container*)panel.audioSetupDropdown, (kui::Container*)panel.renderButton}) {
            EXPECT_TRUE(always->visible);
        }
        EXPECT_TRUE(app->bottomPanel->visible);
        EXPECT_EQ(app->clip->markers, config.markers);
        EXPECT_EQ(app->clip->trimMode, config.trimMode);
        EXPECT_EQ(app->clip->label->text, config.name);

        TimelineLimitInput in;
        in.start = 0.123;
        in.duration = app->clip->duration;
        in.limitA = app->clip->limitA;
        in.limitB = app->clip->limitB;
        in.videoDuration = 4;
        in.fps = 25;
        const TimelineLimitOutput out = config.timelineLimits(in);
        EXPECT_DOUBLE_EQ(app->clip->start, out.start);
        EXPECT_DOUBLE_EQ(app->clip->duration, out.duration);
        EXPECT_DOUBLE_EQ(app->clip->limitA, out.limitA);
        EXPECT_DOUBLE_EQ(app->clip->limitB, out.limitB);
    }
}

// The Ring Position slider shows only beside a ring position at an edge.
TEST_F(AppClaims, RingPositionSliderFollowsTheChosenPosition) {
    loadLandscape();
    auto* positions = app->sidePanel->ringPositionDropdown;
    for (const char* value : {"top", "middle", "bottom"}) positions->addOption(value, value);
    for (const auto& [value, shown] : std::vector<std::pair<std::string, bool>>{{"top", true}, {"middle", false},
                                                                                  {"bottom", true}}) {
        SCOPED_TRACE(value);
        positions->setSelectedValue(value);
        chooseType(Type::ShortClip);
        EXPECT_EQ(app->sidePanel->ringPositionSlider->visible, shown);
        chooseType(Type::Opener);
        EXPECT_FALSE(app->sidePanel->ringPositionSlider->visible);
    }
}

TEST_F(AppClaims, WithoutFootageEverySectionAndTheTransportBarHide) {
    app->logoFits = false;
    app->resetTimeline();
    SidePanel& panel = *app->sidePanel;
    for (kui::Container* section :
         {(kui::Container*)panel.animationDropdown, (kui::Container*)panel.claimDropdown,
          (kui::Container*)panel.ringColorDropdown, (kui::Container*)panel.ringPositionDropdown,
          (kui::Container*)panel.timingDropdown, (kui::Container*)panel.ringSizeDropdown,
          (kui::Container*)panel.backgroundScaleDropdown, (kui::Container*)panel.audioSetupDropdown,
          (kui::Container*)panel.renderButton}) {
        EXPECT_FALSE(section->visible) << section->name;
    }
    EXPECT_TRUE(panel.needsLayout);
    EXPECT_FALSE(app->bottomPanel->visible);
    EXPECT_TRUE(app->logoFits);
}

// A type the footage does not fit is replaced: landscape footage by the first
// option, portrait footage by the third; the replacement's click re-enters
// once. When even the replacement does not fit, the reset stops there and
// shows it, with a warning, instead of clicking again and again.
TEST_F(AppClaims, UnavailableTypeFallsBackOnceByTheFootagesShape) {
    struct Row {
        const char* what;
        int width, height;
        std::function<bool(Type, double, double)> fits;
        Type shown;
        bool warned;
    };
    const std::vector<Row> rows = {
        {"landscape", 320, 180, [](Type t, double, double) { return t != Type::Ending; }, Type::Opener, false},
        {"portrait", 180, 320, [](Type t, double, double) { return t != Type::Ending; }, Type::ShortClip, false},
        {"nothing fits", 320, 180, [](Type, double, double) { return false; }, Type::Opener, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string footage = app_test::makeFootage(scratch, std::string(row.what) + ".mp4", row.width,
                                                          row.height, 1);
        ASSERT_TRUE(app->footage.load(footage, true));
        app->typeFitsFootage = nullptr;
        chooseType(Type::Ending);
        ASSERT_EQ(app->previewRenderer.getType(), Type::Ending);

        app->typeFitsFootage = row.fits;
        testing_support::LogCapture log;
        typeChoices = 0;
        app->resetTimeline();
        EXPECT_EQ(typeChoices, 1);
        EXPECT_EQ(app->previewRenderer.getType(), row.shown);
        EXPECT_EQ(app->sidePanel->animationDropdown->getSelected()->value, int(row.shown));
        EXPECT_FALSE(app->sidePanel->animationDropdown->getOption(Type::Ending)->button->visible);
        EXPECT_EQ(log.count("no animation type fits footage"), row.warned ? 1 : 0);
    }
}
