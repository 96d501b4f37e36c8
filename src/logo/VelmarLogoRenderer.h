#pragma once
// The brand-logo animation over the footage: the six animation types with
// their per-type records, and the renderer's state that the drawing reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShaderLoader.h"
#include "TimelineLimits.h"
#include "VelmarLogoClaim.h"
#include "VelmarLogoRendererUi.h"
#include "ofColor.h"
#include "ofRectangle.h"

struct MaskMetrics;
class MultisampledRegions;
class ofSoundBuffer;
class ofTexture;
namespace velmar_frame {
struct ClaimPlan;
}

class VelmarLogoRenderer {
public:
    enum Type : int { Opener = 0, Ending = 1, ShortClip = 2, Dealership = 3, EndingUS = 4, DealershipUS = 5 };

    struct Config {
        std::string name;
        // 0 no claim choice, 1 optional claim ("None" offered), 2 claim required.
        int claimMode = 0;
        std::string claimDir;
        std::string claimLabelPrefix;
        bool hasRingColor = false;
        bool hasRingPosition = false;
        std::string audioLogoFile;
        bool trimMode = false;
        std::vector<double> markers;
        std::function<bool(double width, double height)> isAvailable;
        std::function<TimelineLimitOutput(TimelineLimitInput)> timelineLimits;
        std::function<void(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer* renderer,
                           double width, double height)>
            ringMetrics;
    };

    // Where a frame lies in the logo clip.
    struct Clock {
        // Seconds since the clip's start: 0 before it, just above the clip's
        // length after it.
        double time = 0;
        double clipDuration = 0;
        // The footage's frame rate in the preview, the output's in a render.
        double fps = 0;
    };

    VelmarLogoRenderer();
    ~VelmarLogoRenderer() = default;
    // The shader loader inside listens to events by address.
    VelmarLogoRenderer(const VelmarLogoRenderer&) = delete;
    VelmarLogoRenderer& operator=(const VelmarLogoRenderer&) = delete;
    VelmarLogoRenderer(VelmarLogoRenderer&&) = delete;
    VelmarLogoRenderer& operator=(VelmarLogoRenderer&&) = delete;

    // Values outside the six types answer the Ending's record.
    static const Config& config(Type type);
    const Config& config() const { return config(type); }

    void setType(Type newType);
    Type getType() const { return type; }

    // Decodes the current type's audio logo whole at `rate` (main thread).
    // A rate of 0 or less installs an empty buffer.
    void setupAudioOut(int rate);
    // Fades the sound in `buffer` out over two seconds from the clip start and
    // adds the audio logo. `position`: frames between the clip start and the
    // block. Safe on the audio thread against setupAudioOut; allocates and frees nothing.
    void audioOut(float* buffer, int frames, int channels, int64_t position);

    // The logo's rectangle for a placed frame, in the frame's coordinates.
    ofRectangle getRingTargetRect(ofRectangle frame, bool* sizeAdjustable);
    ofRectangle getRingRect(ofRectangle frame);
    ofRectangle getMaskRect(ofRectangle frame);

    // One frame of the animation at the clock over the footage, letterboxed
    // into area (current coordinates). Returns the placed frame.
    // With regions (allocated for the picture being drawn, whose pixels the
    // current coordinates are), the footage and the end colour go straight
    // into the picture and only what is drawn above them is multisampled,
    // inside its boxes; a frame that cannot be divided so is multisampled
    // whole. Either way the picture comes out as from one multisampled buffer.
    ofRectangle draw(ofRectangle area, Clock clock, ofTexture& video, MultisampledRegions* regions = nullptr);

    // After the rings: the claim and the dealer texts fading in at clip time
    // `time`, in the frame whose corner is the current origin.
    void drawClaimStep(MaskMetrics& metrics, double time);

    // Layout check: the rings as a blue outline and, with guides, the spacing
    // rings; no footage. Returns the placed frame.
    ofRectangle drawDebug(ofRectangle area, ofTexture& video, bool guides);

    // What the user chose for the logo's look. The preview takes it from the
    // side panel every frame; a render's copy takes it whole at the render's
    // start, so a new choice reaches both renderers.
    struct Look {
        // True: white rings (the claim's "-w.svg" file).
        bool whiteRings = false;
        ofColor endColor = ofColor(255, 255, 255, 255);
        double ringSize = 0;
        // 0 top, 1 bottom, 2 middle; honoured only by types with a ring position.
        int position = 0;
        float verticalPosition = 0;
        // Claim file path without its "-w.svg" / "-b.svg" suffix.
        std::string claim = "clarity-motion";
        double maskX = 0;
        double maskY = 0;
        double maskZoom = 0;
        // The whole zoomed footage shown faintly around the frame while placing.
        bool showFullVideo = false;
        // The claim file drawn with these rings.
        std::string claimFile() const { return claim + (whiteRings ? "-w.svg" : "-b.svg"); }
    };
    Look look;
    bool transparentBackground = false;
    bool withAudio = true;
    // The dealer texts drawn by the last frame.
    VelmarLogoRendererUi ui;
    Type type = Opener;
    int sampleRate = 0;
    // Swapped whole with std::atomic_load/atomic_exchange; carries its own rate.
    std::shared_ptr<ofSoundBuffer> audioLogo;
    ShaderLoader maskShader;
    VelmarLogoClaim claimSvg;

private:
    // Replaced audio logos the audio thread may still hold; freed on the main thread.
    std::vector<std::shared_ptr<ofSoundBuffer>> retiredAudioLogos;
    void drawClaimPlan(MaskMetrics& metrics, const velmar_frame::ClaimPlan& plan);
};
