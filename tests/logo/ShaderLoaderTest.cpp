#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "ShaderLoader.h"
#include "TestWindow.h"

using testing_support::TempDir;
using testing_support::TestWindow;

namespace {

const char* kVertex =
    "#version 120\n"
    "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }\n";
const char* kFragment =
    "#version 120\n"
    "void main() { gl_FragColor = gl_Color; }\n";
const char* kBrokenFragment =
    "#version 120\n"
    "void main() { gl_FragColor = undefinedThing; }\n";

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Modification times count in whole seconds: set them explicitly, each
// change to a later second than any before.
void setModified(const std::string& path, int secondsFromNow) {
    namespace fs = std::filesystem;
    static const fs::file_time_type base = fs::file_time_type::clock::now();
    fs::last_write_time(path, base + std::chrono::seconds(secondsFromNow));
}

// Steps until the frame whose update has the given frame number has run.
void stepThroughFrame(TestWindow& window, uint64_t frame) {
    while (ofGetFrameNum() <= frame) window.step();
}

}  // namespace

TEST(ShaderLoader, CompilesOnFirstUpdateThenChecksEveryFiftiethFrame) {
    TempDir dir;
    writeFile(dir.file("mask.vert"), kVertex);
    writeFile(dir.file("mask.frag"), kFragment);
    TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    window.start(new ofBaseApp);
    window.step(3);  // the first check happens whatever the frame number

    ShaderLoader loader;
    loader.load(dir.file("mask"));
    testing_support::LogCapture log;
    EXPECT_FALSE(loader.shader.isLoaded());  // nothing compiles before an update

    log.clear();
    window.step();
    EXPECT_TRUE(loader.shader.isLoaded());
    const auto notices = log.messages(OF_LOG_NOTICE);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "Reload " + loader.vertFile.getAbsolutePath() + "... "), 1);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_NE(loader.fragTime, -1);

    // Saving only the fragment file: nothing until frame 50, then both reload.
    setModified(dir.file("mask.frag"), 10);
    log.clear();
    stepThroughFrame(window, 49);
    EXPECT_EQ(log.count("Reload "), 0);
    log.clear();
    stepThroughFrame(window, 50);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_TRUE(loader.shader.isLoaded());

    // A source that fails to compile leaves the program unloaded and is not
    // tried again until a file changes.
    writeFile(dir.file("mask.frag"), kBrokenFragment);
    setModified(dir.file("mask.frag"), 20);
    log.clear();
    stepThroughFrame(window, 100);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_FALSE(loader.shader.isLoaded());
    log.clear();
    stepThroughFrame(window, 200);
    EXPECT_EQ(log.count("Reload "), 0);
    EXPECT_FALSE(loader.shader.isLoaded());

    // Mended on disk; then a change of the vertex file alone reloads too.
    writeFile(dir.file("mask.frag"), kFragment);
    setModified(dir.file("mask.frag"), 30);
    log.clear();
    stepThroughFrame(window, 250);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_TRUE(loader.shader.isLoaded());
    setModified(dir.file("mask.vert"), 40);
    log.clear();
    stepThroughFrame(window, 300);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_TRUE(loader.shader.isLoaded());
}

TEST(ShaderLoader, MissingFilesAreTriedOnceNotEveryCheck) {
    TempDir dir;
    TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    window.start(new ofBaseApp);
    ShaderLoader loader;
    loader.load(dir.file("absent"));
    testing_support::LogCapture log;
    log.clear();
    stepThroughFrame(window, 260);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_FALSE(loader.shader.isLoaded());
    EXPECT_EQ(loader.fragTime, 0);
    EXPECT_EQ(loader.vertTime, 0);

    // The files appear: the next check compiles them.
    writeFile(dir.file("absent.vert"), kVertex);
    writeFile(dir.file("absent.frag"), kFragment);
    log.clear();
    stepThroughFrame(window, 300);
    EXPECT_EQ(log.count("Reload "), 1);
    EXPECT_TRUE(loader.shader.isLoaded());
}

TEST(ShaderLoader, OneListenerOfEachKindAndNoneAfterDestruction) {
    TempDir dir;
    const size_t updates = ofEvents().update.size();
    const size_t draws = ofEvents().draw.size();
    {
        ShaderLoader loader;
        EXPECT_EQ(ofEvents().update.size(), updates);  // the constructor registers nothing
        loader.load(dir.file("a"));
        loader.load(dir.file("b"));
        EXPECT_EQ(ofEvents().update.size(), updates + 1);
        EXPECT_EQ(ofEvents().draw.size(), draws + 1);
        EXPECT_EQ(loader.fragFile.getFileName(), "b.frag");
        EXPECT_EQ(loader.vertFile.getFileName(), "b.vert");
    }
    EXPECT_EQ(ofEvents().update.size(), updates);
    EXPECT_EQ(ofEvents().draw.size(), draws);
    // No update reaches the destroyed loader.
    ofEvents().notifyUpdate();
    ofEvents().notifyDraw();
    // Destroying a loader that never listened is harmless.
    { ShaderLoader idle; }
    EXPECT_EQ(ofEvents().update.size(), updates);
}
