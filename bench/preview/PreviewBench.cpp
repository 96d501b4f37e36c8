// The live preview as a user sees it: the application in its maximised main
// window (the whole 1920 x 1080 screen of the display), a 10-second 1080p
// 25 fps clip with sound loaded as a drop loads it, the Ending chosen in the
// side panel, the play button pressed; then the main loop runs at its own
// 30 fps pacing until the clip has played through once. Counted per window
// picture: the time between buffer swaps, where the frame's time went (the
// update, the preview the application draws, the panels over it, the swap),
// and which footage picture was on the screen against the picture due at the
// sound clock's time. Run on a display (xvfb-run with a 1920x1080 screen):
//   build-bench/bin/velmar_preview_bench [--cache folder] [--seconds N] [--type "Short Version"]
// --type plays another animation type of the menu instead of the Ending.
// The last line is a summary for scripts/bench.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../support/AppDriver.h"
#include "../support/BenchClip.h"
#include "AppConfig.h"
#include "BottomPanel.h"

namespace {

struct FrameRecord {
    double swappedAt = 0;  // seconds since the play press
    double update = 0, preview = 0, panels = 0, swap = 0, wait = 0;
    int shown = -1, due = -1;  // footage picture numbers: on the screen, nearest the clock
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(std::lround(p * double(values.size() - 1))));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    std::string duration = "10", typeName = "Ending";
    std::filesystem::path cache;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--cache" && hasValue) cache = argv[++i];
        else if (arg == "--seconds" && hasValue) duration = argv[++i];
        else if (arg == "--type" && hasValue) typeName = argv[++i];
        else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 1;
        }
    }
    if (cache.empty()) cache = std::filesystem::temp_directory_path() / "velmar-preview-bench";
    const std::string clip = benchClip1080p25(cache, duration);
    if (clip.empty()) {
        ofLogError() << "could not make the clip";
        return 1;
    }

    AppConfig::introduceToPlatform();
    AppDriver driver;
    if (!driver.start(clip, typeName)) {
        ofLogError() << "the application did not load the clip";
        return 1;
    }
    ofApp& app = driver.application();
    const double fps = app.footage.getFps();
    const double clipSeconds = app.footage.getDurationMs() / 1000.0;

    // The application's draw against the panels drawn after it in the same event.
    // The clock as the draw begins: the footage's update shows the picture
    // nearest it.
    uint64_t drawStarted = 0, appDrawn = 0;
    double clockAtDraw = -1;
    ofEventListener before = ofEvents().draw.newListener(
        [&](ofEventArgs&) {
            drawStarted = ofGetElapsedTimeMicros();
            appDrawn = 0;
            // Where the sound has reached, as the footage's update reads it.
            clockAtDraw = app.footage.getClock().timeAt(PlaybackClock::now());
        },
        OF_EVENT_ORDER_BEFORE_APP);
    ofEventListener after = ofEvents().draw.newListener([&](ofEventArgs&) { appDrawn = ofGetElapsedTimeMicros(); },
                                                        OF_EVENT_ORDER_APP + 1);

    // A loaded clip starts playing: pause it, back to its start, and press play.
    if (app.footage.getIsPlaying()) app.bottomPanel->playButton->clickAndNotify();
    app.footage.setPositionMS(0);
    driver.frames(30);
    std::vector<FrameRecord> records;
    app.bottomPanel->playButton->clickAndNotify();
    const auto pressed = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count(); };
    double lastClock = 0;
    // Until the clip has played through once (it loops), with a deadline for
    // footage that never starts.
    while (since() < clipSeconds * 3 + 10) {
        ofGetMainLoop()->stepFrame(true);
        const ofFrameTimes t = ofGetLastFrameTimes();
        const double clock = app.footage.getClockTime();
        if (clock + 1.0 < lastClock) break;  // looped back to the start
        lastClock = std::max(lastClock, clock);
        if (!t.shown || !app.footage.getIsPlaying()) continue;
        FrameRecord r;
        r.swappedAt = since();
        const double appDraw = appDrawn ? (appDrawn - drawStarted) / 1e6 : t.draw;
        r.update = t.update;
        r.preview = appDraw;
        r.panels = t.draw - appDraw;
        r.swap = t.swap;
        r.wait = t.wait;
        const double shownTime = app.footage.getShownTime();
        r.shown = shownTime < 0 ? -1 : int(std::lround(shownTime * fps));
        r.due = int(std::lround(clockAtDraw * fps));
        records.push_back(r);
    }
    if (records.size() < 10) {
        ofLogError() << "the preview did not play (" << records.size() << " pictures drawn)";
        return 1;
    }

    // The span measured: from the first picture after the sound clock started
    // to the last before the clip's end, so starting and looping count not.
    size_t first = 0;
    while (first < records.size() && records[first].due <= 0) ++first;
    size_t last = records.size();
    while (last > first && records[last - 1].due >= int(clipSeconds * fps) - 1) --last;
    if (last - first < 10) {
        ofLogError() << "too few pictures while the clip played";
        return 1;
    }
    std::vector<double> intervals, update, preview, panels, swap;
    size_t slowest = first + 1;  // the picture after the longest gap
    std::set<int> shownPictures;
    int stale = 0;
    for (size_t i = first; i < last; ++i) {
        const FrameRecord& r = records[i];
        if (i > first) {
            intervals.push_back((r.swappedAt - records[i - 1].swappedAt) * 1000);
            if (r.swappedAt - records[i - 1].swappedAt >
                records[slowest].swappedAt - records[slowest - 1].swappedAt)
                slowest = i;
        }
        update.push_back(r.update * 1000);
        preview.push_back(r.preview * 1000);
        panels.push_back(r.panels * 1000);
        swap.push_back(r.swap * 1000);
        shownPictures.insert(r.shown);
        if (r.shown != r.due) ++stale;
    }
    const int firstDue = records[first].due, lastDue = records[last - 1].due;
    int skipped = 0;
    for (int p = firstDue; p <= lastDue; ++p) skipped += shownPictures.count(p) ? 0 : 1;
    const double span = records[last - 1].swappedAt - records[first].swappedAt;
    const double drawnPerSecond = span > 0 ? double(last - first - 1) / span : 0;
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / double(v.size());
    };

    std::printf("preview of %s, %.1f s at %.0f fps in a %d x %d window (%s, %d window samples)\n", clip.c_str(),
                clipSeconds, fps, ofGetWidth(), ofGetHeight(),
                VelmarLogoRenderer::config(app.previewRenderer.getType()).name.c_str(), kMainWindowSamples);
    std::printf("  measured          %.2f s of playing, %zu window pictures, footage pictures %d to %d due\n", span,
                last - first, firstDue, lastDue);
    std::printf("  drawn per second  %.1f (goal >= 29)\n", drawnPerSecond);
    std::printf("  between pictures  median %.1f ms, 95th percentile %.1f ms, worst %.1f ms\n",
                percentile(intervals, 0.5), percentile(intervals, 0.95), percentile(intervals, 1.0));
    std::printf("  footage pictures  %d due, %zu shown, %d skipped (goal 0); %d window pictures showing another "
                "picture than the one nearest the clock\n",
                lastDue - firstDue + 1, shownPictures.size(), skipped, stale);
    std::printf("  per picture, ms   update %.2f, preview %.2f, panels %.2f, swap %.2f (medians %.2f, %.2f, %.2f, "
                "%.2f)\n",
                mean(update), mean(preview), mean(panels), mean(swap), percentile(update, 0.5),
                percentile(preview, 0.5), percentile(panels, 0.5), percentile(swap, 0.5));
    const FrameRecord& late = records[slowest];
    std::printf("  slowest picture   at %.2f s of the clip: update %.2f, preview %.2f, panels %.2f, swap %.2f, wait "
                "before it %.2f ms\n",
                late.due / fps, late.update * 1000, late.preview * 1000, late.panels * 1000, late.swap * 1000,
                records[slowest - 1].wait * 1000);
    std::printf("SUMMARY preview fps=%.1f median_ms=%.1f worst_ms=%.1f due=%d skipped=%d stale=%d update=%.2f "
                "preview=%.2f panels=%.2f swap=%.2f width=%d height=%d\n",
                drawnPerSecond, percentile(intervals, 0.5), percentile(intervals, 1.0), lastDue - firstDue + 1,
                skipped, stale, mean(update), mean(preview), mean(panels), mean(swap), ofGetWidth(), ofGetHeight());
    return drawnPerSecond >= 29 && skipped == 0 ? 0 : 2;
}
