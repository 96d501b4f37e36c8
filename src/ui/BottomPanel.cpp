/*
 * The constructor builds each view at the origin with a 30 x 30 size. layout() places them all
 * again from the bar's current width: the right group is anchored to the right edge, the transport
 * buttons are shifted inside a left strip as wide as that group, and the timeline fills the space
 * between. The bar's height then follows its children.
 */
#include "BottomPanel.h"

#include "ofxVelmarIconFont.h"

namespace {
constexpr float kButtonSize = 30;
constexpr float kMargin = 10;
constexpr float kTransportGap = 2;
constexpr float kSoundRightMargin = 26;
constexpr float kTimeGap = 5;
constexpr int kTransportGlyphSize = 16;
}  // namespace

// Every view is kept in ownedViews. addToBar false keeps a view owned but out of the bar's
// children.
template <class View>
View* BottomPanel::own(std::unique_ptr<View> view, bool addToBar) {
    View* raw = view.get();
    ownedViews.push_back(std::move(view));
    if (addToBar) add(raw);
    return raw;
}

// Starts 500 wide and 0 high; layout() sets the height.
BottomPanel::BottomPanel() : kui::Container(0, 0, 500, 0) {
    backButton = own(std::make_unique<FaButton>(ofxVelmarIconFont::back, 0, 0, kButtonSize, kButtonSize), true);
    backButton->label->fontSize = kTransportGlyphSize;
    backButton->opaque = false;

    playButton = own(std::make_unique<FaToggleButton>(ofxVelmarIconFont::play, ofxVelmarIconFont::pause, 0, 0,
                                                      kButtonSize, kButtonSize),
                     true);
    playButton->label->fontSize = kTransportGlyphSize;
    playButton->opaque = false;
    playButton->selectedFg = ofColor(255, 255);
    playButton->label->inset.top = 1;

    forwardButton =
        own(std::make_unique<FaButton>(ofxVelmarIconFont::forward, 0, 0, kButtonSize, kButtonSize), true);
    forwardButton->label->fontSize = kTransportGlyphSize;
    forwardButton->opaque = false;

    timeButton = own(std::make_unique<kui::Button>("-00:00:00", 0, 0, kButtonSize, kButtonSize), true);
    // Sized to this placeholder text plus 10 units, so time texts of that length fit.
    timeButton->fitWidthToLabel(10);

    soundButton = own(std::make_unique<FaToggleButton>(ofxVelmarIconFontX::speaker_off, ofxVelmarIconFontX::speaker,
                                                       0, 0, kButtonSize, kButtonSize),
                      true);
    soundButton->label->fontSize += 6;
    soundButton->bg = ofColor(0, 0);
    soundButton->selectedBg = ofColor(0, 0);
    soundButton->fg = ofColor(255, 255);
    soundButton->selectedFg = ofColor(255, 255);
    // The sound starts on.
    soundButton->setSelectedQuietly(true);

    loopButton = own(std::make_unique<kui::ToggleButton>("Loop clip", 0, 0, kButtonSize, kButtonSize), false);
    loopButton->selected = false;
    loopButton->checkbox = true;
    loopButton->checkboxAlign = 0;

    timeline = own(std::make_unique<Timeline>(), true);
}

BottomPanel::~BottomPanel() {
    // Each view leaves the bar as it is deleted.
    ownedViews.clear();
}

void BottomPanel::layout() {
    // Without a parent the sound button keeps its position, but the time button is still placed
    // relative to it.
    if (soundButton->parent) {
        soundButton->x = width - kSoundRightMargin - soundButton->width;
        soundButton->y = kMargin;
    }
    timeButton->x = soundButton->x - timeButton->width - kTimeGap;
    timeButton->y = soundButton->y;

    backButton->x = kMargin;
    backButton->y = kMargin;
    playButton->x = backButton->x + backButton->width + kTransportGap;
    playButton->y = backButton->y;
    forwardButton->x = playButton->x + playButton->width + kTransportGap;
    forwardButton->y = backButton->y;

    const kui::L transport{backButton, playButton, forwardButton};
    loopButton->x = backButton->x;
    loopButton->y = backButton->y + backButton->height + kTransportGap;
    loopButton->width = transport.boundingBox().width;

    // Centre the transport buttons in a left strip as wide as the right
    // group with its margin, so the timeline sits centred in the bar.
    const float rightGroup = width - timeButton->x;
    // Example: width 500, sound button x 444, a time button 80 wide at x 359. rightGroup is 141,
    // the transport is 94 wide, and shift is (141 - 10 - 94) / 2 = 18.5.
    const float shift = (rightGroup - kMargin - transport.boundingBox().width) / 2;
    for (kui::Container* button : transport) button->x += shift;

    // The second shift adds the strip's right gap. In the example the timeline starts at 151 and
    // ends at 349, so it is 151 from each edge.
    timeline->x = forwardButton->x + forwardButton->width + shift + kMargin;
    timeline->y = forwardButton->y;
    timeline->width = timeButton->x - timeline->x - kMargin;

    // The loop button is not a child, so it adds nothing to the height.
    height = getChildBounds().height + 4;
}
