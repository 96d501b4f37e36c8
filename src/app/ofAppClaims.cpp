// The claim picker and the logo clip's placement: which types the footage
// allows, which side-panel sections the selected type shows, and where its
// clip lies on the timeline.
#include <algorithm>

#include "AppSettings.h"
#include "AppSettingsKeys.h"
#include "Helpers.h"
#include "RenderJobPlan.h"
#include "ofApp.h"

namespace {

// Shows or hides each listed side-panel section, the render button included; resetTimeline hides
// them all when no footage is loaded, and applySelectedType shows them all before hiding the ones
// its type lacks.
void setSectionsVisible(SidePanel& panel, bool visible) {
    for (kui::Container* section :
         std::initializer_list<kui::Container*>{panel.animationDropdown, panel.claimDropdown, panel.ringColorDropdown,
                                                panel.ringPositionDropdown, panel.ringPositionSlider,
                                                panel.timingDropdown, panel.ringSizeDropdown,
                                                panel.backgroundScaleDropdown, panel.audioSetupDropdown,
                                                panel.renderButton}) {
        section->visible = visible;
    }
}

// True only when the selected ring position is "top" or "bottom"; with no selection it is false,
// so the vertical ring position slider stays hidden.
bool ringPositionAtAnEdge(SidePanel& panel) {
    auto* selected = panel.ringPositionDropdown->getSelected();
    return selected && (selected->value == "top" || selected->value == "bottom");
}

// Counts the options whose buttons are visible, which after resetTimeline are the types that fit
// the footage.
int offeredOptions(FExpanderDropdown<int>& menu) {
    const auto& options = menu.menu->options;
    return int(std::count_if(options.begin(), options.end(), [](auto* option) { return option->button->visible; }));
}

}  // namespace

void ofApp::resetTimeline() {
    // Without footage every section and the transport bar hide, and logoFits is set true so update
    // clears the logo size warning.
    if (!sidePanel || !bottomPanel) return;
    if (!footage.isLoaded()) {
        setSectionsVisible(*sidePanel, false);
        sidePanel->needsLayout = true;
        bottomPanel->visible = false;
        logoFits = true;
        return;
    }

    const double w = footage.getWidth();
    const double h = footage.getHeight();
    FExpanderDropdown<int>& menu = *sidePanel->animationDropdown;
    // A type is offered if typeFitsFootage accepts it, or, when that is unset, if its config has
    // no isAvailable test or passes it.
    for (auto* option : menu.menu->options) {
        const auto type = VelmarLogoRenderer::Type(option->value);
        const auto& config = VelmarLogoRenderer::config(type);
        option->button->visible = typeFitsFootage ? typeFitsFootage(type, w, h)
                                                  : (!config.isAvailable || config.isAvailable(w, h));
    }
    sidePanel->handleLayout();

    auto* selected = menu.getSelected();
    const bool available = selected && selected->button->visible;
    // The flag makes the nested call skip this branch, so if the fallback type does not fit
    // either, it warns and applies it instead of falling back again.
    if (!available && !fallingBackToAvailableType) {
        // Portrait footage falls back to the third option (the Short Version),
        // the rest to the first (the Opener); the click comes back here through
        // the Animation menu's listener.
        const double aspect = w / std::max(1.0, h);
        if (auto* fallback = menu.getOption(aspect < 1 ? 2 : 0)) {
            fallingBackToAvailableType = true;
            fallback->button->clickAndNotify();
            fallingBackToAvailableType = false;
            return;
        }
    }
    // No selection and no fallback option: nothing is applied.
    if (!selected) return;
    if (!available) {
        ofLogWarning("ofApp") << "no animation type fits footage of " << w << " x " << h << "; showing "
                              << selected->button->label->text << " anyway";
    }
    applySelectedType(*selected);
}

void ofApp::applySelectedType(FExpander<int>::Option& selected) {
    const auto type = VelmarLogoRenderer::Type(selected.value);
    previewRenderer.setType(type);
    renderCopy.setType(type);
    updateClaimPicker();

    const VelmarLogoRenderer::Config& config = VelmarLogoRenderer::config(type);
    SidePanel& panel = *sidePanel;
    setSectionsVisible(panel, true);
    // The Animation menu hides when at most one type fits, since there is nothing to choose.
    panel.animationDropdown->visible = offeredOptions(*panel.animationDropdown) > 1;
    panel.claimDropdown->visible = config.claimMode != 0;
    panel.ringColorDropdown->visible = config.hasRingColor;
    panel.ringPositionDropdown->visible = config.hasRingPosition;
    panel.ringPositionSlider->visible = config.hasRingPosition && ringPositionAtAnEdge(panel);
    panel.timingDropdown->visible = type == VelmarLogoRenderer::ShortClip;
    panel.needsLayout = true;
    bottomPanel->visible = true;

    if (!clip) return;
    clip->markers = config.markers;
    clip->trimMode = config.trimMode;
    // keep is false here, unlike the true passed after followFootageEnd moves the clip.
    applyTimelineLimits(false);
    clip->label->text = selected.button->label->text;
    clip->label->commit();
}

void ofApp::updateClaimPicker() {
    if (!sidePanel) return;
    const VelmarLogoRenderer::Config& config = previewRenderer.config();
    const std::string dir = kui::Helpers::kuiPath(config.claimDir);
    // When changeTo returns false the menu's options and selection stay as they are.
    if (!claimMenuSource.changeTo(dir, config.claimMode)) return;

    FDropdown<std::string>& menu = *sidePanel->claimDropdown;
    menu.removeAllOptions();
    // The user's pick this session wins over the saved setting, which wins over the default.
    const std::string preferred =
        userClaimLabel ? *userClaimLabel : appSettings().get(settings_keys::claim, settings_keys::claimDefault);
    const ClaimMenuPlan plan = planClaimMenu(config.claimMode, listClaims(dir), preferred);
    for (const ClaimOption& option : plan.options) menu.addOption(option.label, option.value);
    if (auto* chosen = menu.getOption(plan.selectIndex)) {
        // The flag makes optionSelected apply the claim to the preview without saving it as the
        // user's choice.
        pickingClaim = true;
        chosen->button->clickAndNotify();
        pickingClaim = false;
    }
}

void ofApp::applyTimelineLimits(bool keep) {
    if (!clip) return;
    TimelineLimitInput in;
    in.keep = keep;
    in.start = clip->start;
    in.duration = clip->duration;
    in.limitA = clip->limitA;
    in.limitB = clip->limitB;
    in.position = footage.getPosition();
    in.fps = footage.getFps();
    // The playhead comes from the current frame number converted to seconds at the footage's rate.
    in.playhead = secondsAtFrame(footage.getCurrentFrame(), in.fps);
    in.videoDuration = double(footage.getDurationMs()) / 1000.0;
    const auto& limits = previewRenderer.config().timelineLimits;
    // A type without a limits function leaves the clip untouched.
    if (!limits) return;
    const TimelineLimitOutput out = limits(in);
    clip->start = out.start;
    clip->duration = out.duration;
    clip->limitA = out.limitA;
    clip->limitB = out.limitB;
}

void ofApp::followFootageEnd() {
    // A running render keeps the clip it started with; it follows afterwards.
    if (transcoder.isLoaded()) return;
    const double end = footage.isLoaded() ? double(footage.getDurationMs()) / 1000.0 : -1;
    const double oldEnd = footageEndPlaced;
    // The end is recorded before the checks, so the first load, or a load after unloading (end
    // -1), only records and never moves the clip.
    footageEndPlaced = end;
    // Only a real change between two positive ends moves the clip, for example from 10 s to 12 s.
    if (!clip || oldEnd <= 0 || end <= 0 || end == oldEnd) return;
    const render_plan::ClipPlacement was{clip->start, clip->duration, clip->limitA, clip->limitB};
    const render_plan::ClipPlacement placed =
        render_plan::placeOnNewEnd(was, clip->trimMode, oldEnd, end, footage.getFps());
    // An unchanged start leaves the limits as they were.
    if (placed.start == was.start) return;
    clip->start = placed.start;
    // The type's limits follow the clip's new place (the Short Version's
    // trim range lies before its end), as after a drag.
    applyTimelineLimits(true);
}

void ofApp::optionSelected(const void* sender, FMenu<std::string>::Option& option) {
    // Only the claim dropdown is handled; selections from other menus are ignored here.
    if (!sidePanel || sender != sidePanel->claimDropdown) return;
    previewRenderer.look.claim = option.value;
    // Only a user's pick is saved; the picker's own selections leave the saved claim alone.
    if (pickingClaim) return;
    const std::string label = option.button->label->text;
    // Kept for this session so updateClaimPicker prefers it when the type's claim list is rebuilt.
    userClaimLabel = label;
    appSettings().set(settings_keys::claim, label);
}
