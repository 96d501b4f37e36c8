// The window while a render runs, as read back from the real window: most
// pictures draw only the progress again over the last one, so whatever else
// changes (a pointer over a button, a new window size, a dialog that closed)
// must bring a whole picture, and the progress part must not let its last
// figure show through the new one.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KuiConfig.h"
#include "RenderJobFixture.h"

namespace core_test {
namespace {

// Pure magenta: no colour of the application's own.
bool isMagenta(const unsigned char* p) { return p[0] >= 240 && p[1] <= 16 && p[2] >= 240; }

// Fills both of the window's buffers with magenta, as a closed dialog's
// picture stays on a window without a compositor until it is drawn again.
void paintLeftovers() {
    GLfloat saved[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ofGetWindowPtr()->swapBuffers();
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

// Scripted dialogs that leave their picture on the window when they close.
class LeftoverDialogs : public ofxDeskhost::ScriptedDialogBackend {
public:
    ofFileDialogResult saveFile(const std::string& defaultName, const std::string& message) override {
        paintLeftovers();
        closed = true;
        return ScriptedDialogBackend::saveFile(defaultName, message);
    }
    bool askYesNo(const std::string& message, const std::string& text) override {
        paintLeftovers();
        closed = true;
        return ScriptedDialogBackend::askYesNo(message, text);
    }
    // A dialog has closed.
    bool closed = false;
};

class RenderWindow : public RenderJobFixture {
protected:
    // A MOV render of the 6-s footage (a few hundred steps), run until its
    // pictures show only the progress.
    void startLongRender() {
        startWithFootage(longFootage());
        requestRender(app->renderPanel->movButton, out.file("window.mov"));
        ASSERT_TRUE(app->transcoder.isLoaded());
        ASSERT_TRUE(framesUntil([&] {
            return app->framePicture == render_pace::Picture::progress || !app->transcoder.isLoaded();
        }));
        ASSERT_TRUE(app->transcoder.isLoaded()) << "the render ended before its pictures showed only the progress";
    }

    // Frames until one shows a picture (whole or the progress only); false
    // when the render ended first.
    bool nextPicture() {
        for (int i = 0; i < 1000 && app->transcoder.isLoaded(); ++i) {
            frame();
            if (app->framePicture != render_pace::Picture::keep) return app->transcoder.isLoaded();
        }
        return false;
    }

    // Where the progress line and its figure are drawn, in window pixels
    // (the progress screen is 600 x 742; its line runs from x 150 to 450 at y
    // 370, the figure below it).
    ofRectangle progressBand() {
        const float s = kui::KuiConfig::scaleFactor;
        const ofVec2f screen = app->renderPanel->progressScreen->getGlobalPosition() * s;
        return ofRectangle(screen.x + 140 * s, screen.y + 360 * s, 320 * s, 50 * s);
    }
    // The figure's part of the band, below the line.
    ofRectangle figureBand() {
        const float s = kui::KuiConfig::scaleFactor;
        const ofVec2f screen = app->renderPanel->progressScreen->getGlobalPosition() * s;
        return ofRectangle(screen.x + 140 * s, screen.y + 374 * s, 320 * s, 36 * s);
    }

    // The transport bar, whose playhead follows the render's every step
    // (under the dialog's cover).
    ofRectangle transportBar() {
        const float s = kui::KuiConfig::scaleFactor;
        kui::Container* bar = app->bottomPanel;
        const ofVec2f at = bar->getGlobalPosition() * s;
        return ofRectangle(at.x, at.y, bar->width * s, bar->height * s);
    }
    std::vector<unsigned char> shown() { return window->readPixels(0, 0, width(), height()); }

    // The window drawn whole at this moment by the platform itself (cleared,
    // the application and the panels), as the reference a picture after a
    // change must match; the render may take one step for it.
    std::vector<unsigned char> wholeReference() {
        ofRedrawWindow();
        return shown();
    }

    // Pixels (RGB) that differ between two pictures of the window where
    // counted(x, y); the first few are described in where.
    int differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                    const std::function<bool(int, int)>& counted, std::string* where) {
        const int w = width(), h = height();
        int differ = 0;
        std::ostringstream text;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!counted(x, y)) continue;
                const size_t i = (size_t(y) * w + x) * 4;
                if (std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i)) continue;
                if (++differ <= 3)
                    text << " (" << x << "," << y << ") " << int(a[i]) << "/" << int(a[i + 1]) << "/" << int(a[i + 2])
                         << " instead of " << int(b[i]) << "/" << int(b[i + 1]) << "/" << int(b[i + 2]);
            }
        }
        if (where) *where = text.str();
        return differ;
    }
    // Differences to a whole picture where a step makes none.
    int differencesToWhole(const std::vector<unsigned char>& picture, const std::vector<unsigned char>& whole,
                           std::string* where) {
        const ofRectangle band = progressBand(), bar = transportBar();
        return differences(
            picture, whole,
            [&](int x, int y) { return !band.inside(float(x), float(y)) && !bar.inside(float(x), float(y)); }, where);
    }

    int magentaPixels(const std::vector<unsigned char>& pixels) {
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) n += isMagenta(&pixels[i]);
        return n;
    }

    void stopRender() {
        app->transcoder.cancel();
        frame();
    }
};

// The pointer comes to rest over the progress screen's Cancel button: the
// next picture shows the button lit, as a whole picture at that moment does;
// when it leaves, the next picture shows it plain again.
TEST_F(RenderWindow, PointerMovedDuringARenderBringsAWholePicture) {
    startLongRender();
    kui::Button* cancel = app->renderPanel->progressCancelButton;
    // Inside the button, clear of its label.
    const ofVec2f inside = windowPoint(cancel, 4, cancel->height / 2);
    const ofColor plain = pixel(int(inside.x), int(inside.y));

    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "pointer over Cancel" : "pointer away");
        moveMouse(over ? centreOf(cancel) : ofVec2f(10, 10));
        ASSERT_TRUE(nextPicture());
        const std::vector<unsigned char> picture = shown();
        const ofColor at = pixel(int(inside.x), int(inside.y));
        if (over) {
            EXPECT_GT(at.getBrightness(), plain.getBrightness() + 60) << "the button is not lit: " << at;
        } else {
            EXPECT_EQ(at, plain);
        }
        std::string where;
        EXPECT_EQ(differencesToWhole(picture, wholeReference(), &where), 0) << where;
    }
    stopRender();
}

// A new window size during a render: the next picture is the whole window at
// that size, the export dialog and its cover in their new places.
TEST_F(RenderWindow, WindowResizedDuringARenderBringsAWholePicture) {
    startLongRender();
    const int newWidth = kWindowWidth + 120, newHeight = kWindowHeight + 60;
    ofSetWindowShape(newWidth, newHeight);
    ASSERT_TRUE(framesUntil([] { return ofGetWidth() == newWidth && ofGetHeight() == newHeight; }, 5s))
        << "window is " << ofGetWidth() << "x" << ofGetHeight();
    ASSERT_TRUE(nextPicture());
    const std::vector<unsigned char> picture = shown();
    std::string where;
    EXPECT_EQ(differencesToWhole(picture, wholeReference(), &where), 0) << where;
    stopRender();
}

// Each progress picture draws the figure on a cleared band: where the figure
// changed since the last picture, the new one shows exactly what a whole
// picture shows for it, without the old digits under it.
TEST_F(RenderWindow, ProgressFigureIsDrawnOnACleanBand) {
    startLongRender();
    std::string lastShownText = app->renderPanel->percentText();
    int compared = 0;
    while (compared < 3 && nextPicture()) {
        const std::string text = app->renderPanel->percentText();
        const bool changed = text != lastShownText;
        lastShownText = text;
        if (app->framePicture != render_pace::Picture::progress || !changed) continue;
        const std::vector<unsigned char> picture = shown();
        const std::vector<unsigned char> reference = wholeReference();
        lastShownText = app->renderPanel->percentText();
        // The reference took a step; only a figure it did not change compares.
        if (lastShownText != text) continue;
        ++compared;
        SCOPED_TRACE("figure " + text);
        const ofRectangle figure = figureBand();
        std::string where;
        EXPECT_EQ(differences(picture, reference, [&](int x, int y) { return figure.inside(float(x), float(y)); },
                              &where),
                  0)
            << "the progress picture's figure differs from a whole picture's:" << where;
    }
    EXPECT_GT(compared, 0) << "no progress picture with a new figure to compare";
    stopRender();
}

// A dialog closes while the window holds only the progress over its last
// picture: the window is drawn whole again at once, not only its progress
// over what the dialog left.
TEST_F(RenderWindow, QuestionAnsweredNoDuringARenderLeavesNothingOnTheWindow) {
    startLongRender();
    auto leftovers = std::make_shared<LeftoverDialogs>();
    ofxDeskhost::setDialogBackend(leftovers);
    kui::Button* cancel = app->renderPanel->progressCancelButton;
    // The pointer rests on Cancel first, so the click itself changes nothing
    // the render watches.
    moveMouse(centreOf(cancel));
    ASSERT_TRUE(framesUntil([&] {
        return app->framePicture == render_pace::Picture::progress || !app->transcoder.isLoaded();
    }));
    leftovers->pushNo();
    press(centreOf(cancel));
    release(centreOf(cancel));
    // The press reaches the button at once, or with the next frame.
    if (!leftovers->closed) {
        ASSERT_TRUE(framesUntil([&] { return leftovers->closed; }, 5s));
    }
    ASSERT_EQ(leftovers->prompts.size(), 1u);
    ASSERT_TRUE(app->transcoder.isLoaded());
    // Right after the question, and at the render's next picture.
    const int now = magentaPixels(shown());
    EXPECT_EQ(now, 0) << "the question's picture is still on the window";
    ASSERT_TRUE(nextPicture());
    EXPECT_EQ(magentaPixels(shown()), 0) << "the question's picture is still on the window";
    ofxDeskhost::setDialogBackend(dialogs);
    stopRender();
}

// The save dialog closes and the render starts: the window is drawn whole
// before the render's start (which may take seconds) and so before its first
// picture.
TEST_F(RenderWindow, SaveDialogIsDrawnOverBeforeTheRenderStarts) {
    startWithFootage(endingFootage());
    auto leftovers = std::make_shared<LeftoverDialogs>();
    ofxDeskhost::setDialogBackend(leftovers);
    // Every picture drawn whole, read back as the last listener of the draw
    // finishes it: whether the render had started, and its magenta pixels.
    struct Seen {
        bool renderRunning;
        int magenta;
    };
    std::vector<Seen> pictures;
    ofEventListener drawn = ofEvents().draw.newListener(
        [&](ofEventArgs&) {
            if (leftovers->closed) pictures.push_back({app->transcoder.isLoaded(), magentaPixels(shown())});
        },
        1000);
    openExportDialog();
    click(app->renderPanel->movButton);
    leftovers->push({true, out.file("started.mov"), {}});
    click(app->renderPanel->startButton);
    ASSERT_TRUE(framesUntil([&] { return leftovers->closed; }, 5s));
    ASSERT_EQ(leftovers->prompts.size(), 1u);
    ASSERT_TRUE(app->transcoder.isLoaded());
    ASSERT_FALSE(pictures.empty());
    EXPECT_FALSE(pictures.front().renderRunning) << "the window was first drawn by the render's own picture";
    EXPECT_EQ(pictures.front().magenta, 0) << "the save dialog's picture is still on the window";
    ofxDeskhost::setDialogBackend(dialogs);
    stopRender();
}

}  // namespace
}  // namespace core_test
