// ALSA's own diagnostics (a score of lines at every start on a machine
// without a sound card) reach the platform's logger at verbose level, not
// standard error.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "LogCapture.h"
#include "TestWindow.h"
#include "ofAlsaMessages.h"
#include "ofLog.h"

namespace {

// Sends standard error to a file while it lives.
class StandardErrorToFile {
public:
    explicit StandardErrorToFile(const std::string& path)
        : saved(dup(STDERR_FILENO)), file(open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600)) {
        std::fflush(stderr);
        dup2(file, STDERR_FILENO);
    }
    ~StandardErrorToFile() {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        close(file);
    }

private:
    int saved;
    int file;
};

TEST(AlsaMessages, GoToTheLogAtVerboseLevelNotToStandardError) {
    testing_support::TempDir dir;
    const ofLogLevel level = ofGetLogLevel();
    ofSetLogLevel(OF_LOG_VERBOSE);
    testing_support::LogCapture log;
    ofRouteAlsaMessagesToLog();
    int opened = 0;
    {
        StandardErrorToFile redirect(dir.file("stderr"));
        snd_pcm_t* pcm = nullptr;
        opened = snd_pcm_open(&pcm, "velmar_no_such_device", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (opened == 0) snd_pcm_close(pcm);
    }
    ofSetLogLevel(level);
    EXPECT_LT(opened, 0);
    std::ifstream in(dir.file("stderr"));
    std::stringstream printed;
    printed << in.rdbuf();
    EXPECT_EQ(printed.str(), "");
    int fromAlsa = 0;
    for (const auto& line : log.lines()) {
        if (line.module != "ALSA") continue;
        ++fromAlsa;
        EXPECT_EQ(line.level, OF_LOG_VERBOSE);
    }
    EXPECT_GE(fromAlsa, 1);
    EXPECT_GE(log.count("velmar_no_such_device"), 1) << "a message names the device";
}

}  // namespace
