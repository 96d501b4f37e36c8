// The settings file is the user's, and the store shares it: with a folder that
// cannot be written for a while, with an editor or a sync tool that rewrites
// it in place while the program runs. A write that fails is owed and made
// once it can be; a file another program is in the middle of writing is never
// replaced by the store's own text, so no line of the other writer is lost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "LogCapture.h"
#include "SettingsTestFiles.h"
#include "TestWindow.h"
#include "WaitUntil.h"
#include "ofLog.h"
#include "ofxIniSettings.h"

using settings_test::readFile;
using settings_test::ScopedImmutable;
using settings_test::writeFile;
using testing_support::LogCapture;
using testing_support::TempDir;
using namespace std::chrono_literals;

namespace {

// A file as users keep it: comments, a key the program does not know, a section.
const std::string kUsersFile =
    "# my settings, kept by hand\n"
    "claim=Clarity in Motion\n"
    "logo_size=0.5\n"
    "logo_color=black\n"
    "my_note=keep me\n"
    "[dealership]\n"
    "name=Autohaus Beispiel\n";

// The log level for the test's life: the store's repeated failures are verbose notes.
struct ScopedLogLevel {
    explicit ScopedLogLevel(ofLogLevel level) : old(ofGetLogLevel()) { ofSetLogLevel(level); }
    ~ScopedLogLevel() { ofSetLogLevel(old); }
    ofLogLevel old;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes text over the file in place, as `cat > file` or an editor that saves
// in place does: truncate, then write.
void writeInPlace(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    ::close(fd);
}

}  // namespace

// The folder is made immutable (as a full or read-only disk, which stops the
// superuser too) after the start: two choices are refused, then the folder
// is writable again. Both reach the file within about a second, without a
// further set, and while the writes failed the store tried at most once a
// second however often it was asked.
TEST(IniOwedWrites, AKeyWhoseWriteFailedIsWrittenOnceTheFileCanBeWrittenAgain) {
    TempDir dir;
    const std::string folder = dir.file("config");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/settings.txt";
    writeFile(path, kUsersFile);
    ofxIniSettings ini(path);
    ScopedImmutable readOnly(folder);
    if (!readOnly.made) GTEST_SKIP() << "this file system or user cannot make a folder immutable";

    ScopedLogLevel verbose(OF_LOG_VERBOSE);
    LogCapture log;
    const auto attempts = [&] { return log.count("could not save"); };
    EXPECT_FALSE(ini.setString("logo_color", "grey"));
    EXPECT_TRUE(ini.owes());
    EXPECT_NE(ini.writeFailure().find("Operation not permitted"), std::string::npos) << ini.writeFailure();
    EXPECT_FALSE(ini.setString("logo_size", "0.8"));
    EXPECT_EQ(attempts(), 1) << "asked again at once while the writes fail:\n" << log.text();

    // Asked every frame for two and a half seconds.
    const auto failingFrom = std::chrono::steady_clock::now();
    int asked = 0, saidWritten = 0;
    while (secondsSince(failingFrom) < 2.5) {
        if (ini.writeOwed()) ++saidWritten;
        ++asked;
        std::this_thread::sleep_for(5ms);
    }
    const double failedFor = secondsSince(failingFrom);
    EXPECT_EQ(saidWritten, 0) << "of " << asked << " asks, while nothing could be written";
    EXPECT_GE(attempts(), 2) << "never tried again in " << failedFor << " s";
    EXPECT_LE(attempts(), int(failedFor) + 2) << asked << " asks in " << failedFor << " s:\n" << log.text();
    EXPECT_EQ(log.countExactly(OF_LOG_WARNING, "ofxIniSettings: could not save 'logo_color' to '" + path +
                                                   "' (cannot create a temporary file: Operation not "
                                                   "permitted); the file is unchanged"),
              1)
        << log.text();
    EXPECT_EQ(readFile(path), kUsersFile);

    readOnly.release();
    const auto writableFrom = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return ini.writeOwed(); }, 10s, {}, 10ms)) << log.text();
    std::printf("written %.2f s after the folder could be written again\n", secondsSince(writableFrom));
    std::string expected = kUsersFile;
    expected.replace(expected.find("logo_size=0.5"), 13, "logo_size=0.8");
    expected.replace(expected.find("logo_color=black"), 16, "logo_color=grey");
    EXPECT_EQ(readFile(path), expected);
    EXPECT_FALSE(ini.owes());
    EXPECT_EQ(ini.writeFailure(), "");
    EXPECT_EQ(log.count("ofxIniSettings: '" + path + "' is written again"), 1) << log.text();
}

// An editor that saves in place has truncated the file and not yet written
// it when the program writes a key: the store leaves the empty file alone,
// and once the editor has written it, applies its key to what the editor wrote.
TEST(IniSharedFile, AFileAnotherProgramIsWritingInPlaceIsNotReplacedByTheStoresText) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, kUsersFile);
    ofxIniSettings ini(path);
    const std::string edited = kUsersFile + "added_by_hand=1\n";

    int truncated[2], resume[2];
    ASSERT_EQ(pipe(truncated), 0);
    ASSERT_EQ(pipe(resume), 0);
    const pid_t editor = fork();
    if (editor == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        char go = 0;
        if (fd < 0 || ::write(truncated[1], "t", 1) != 1 || ::read(resume[0], &go, 1) != 1) _exit(2);
        const bool whole = ::write(fd, edited.data(), edited.size()) == ssize_t(edited.size());
        _exit(whole && ::close(fd) == 0 ? 0 : 3);
    }
    ASSERT_GT(editor, 0);
    // The editor's ends closed here: an editor that ends before it says it
    // truncated the file ends this read too, rather than leave it waiting.
    close(truncated[1]);
    close(resume[0]);
    char ready = 0;
    ASSERT_EQ(::read(truncated[0], &ready, 1), 1) << "the editor could not truncate the file";
    ASSERT_EQ(readFile(path), "");

    LogCapture log;
    EXPECT_FALSE(ini.setString("logo_size", "0.3")) << "the store wrote into a file being written";
    EXPECT_EQ(readFile(path), "");
    ASSERT_EQ(::write(resume[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(editor, &status, 0), editor);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {truncated[0], resume[1]}) close(fd);

    ASSERT_TRUE(waitUntil([&] { return ini.writeOwed(); }, 10s, {}, 10ms)) << log.text();
    std::string expected = edited;
    expected.replace(expected.find("logo_size=0.5"), 13, "logo_size=0.3");
    EXPECT_EQ(readFile(path), expected);
}

// A file the user emptied on purpose stays empty long enough to be taken as
// it is: the key is written into it then, and the exit's last write waits
// for it rather than giving up.
TEST(IniSharedFile, AFileThatStaysEmptyIsTakenAsItIs) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, kUsersFile);
    ofxIniSettings ini(path);
    writeInPlace(path, "");
    EXPECT_FALSE(ini.setString("logo_size", "0.3"));
    EXPECT_TRUE(ini.writeOwedNow(std::chrono::milliseconds(ofxIniSettings::kCutShortSettles) + 2s));
    EXPECT_EQ(readFile(path), "logo_size=0.3\n");
}

// Another program rewrites the file in place (`{ cat file; echo key=N; } >
// file`) after the store read it and while the store's new text waits beside
// it: the store reads the file again and applies its key to the other
// program's text, and neither that text nor the key is lost. A second
// program's write in the moment of the store's next look is taken in too.
TEST(IniSharedFile, AFileRewrittenInPlaceAfterTheStoreReadItIsReadAgainNotReplaced) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, kUsersFile);
    ofxIniSettings ini(path);
    int rewrites = 0;
    ofxSetIniBeforeReplaceHook([&] {
        if (rewrites >= 2) return;
        const std::string line = "hand" + std::to_string(rewrites++) + "=1\n";
        writeInPlace(path, readFile(path) + line);
    });
    const bool written = ini.setString("logo_size", "0.3");
    ofxSetIniBeforeReplaceHook({});
    EXPECT_TRUE(written);
    EXPECT_EQ(rewrites, 2);
    std::string expected = kUsersFile + "hand0=1\nhand1=1\n";
    expected.replace(expected.find("logo_size=0.5"), 13, "logo_size=0.3");
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left";
}

// Keys owed together reach the file in one rewrite, the file untouched until
// then: a frame that saves several choices, or a form of several fields,
// replaces the file once, not once a key.
TEST(IniOwedWrites, KeysOwedTogetherAreWrittenInOneRewrite) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, kUsersFile);
    ofxIniSettings ini(path);
    int rewrites = 0;
    ofxSetIniBeforeReplaceHook([&] { ++rewrites; });
    const bool owed = ini.oweString("logo_size", "0.3") && ini.oweString("logo_color", "grey") &&
                      ini.oweString("mask_zoom", "1.5") && ini.oweString("claim", "Other", true);
    const std::string beforeWrite = readFile(path);
    const bool written = ini.writeOwed();
    ofxSetIniBeforeReplaceHook({});
    EXPECT_TRUE(owed);
    EXPECT_EQ(beforeWrite, kUsersFile) << "a key was written before writeOwed";
    EXPECT_TRUE(written);
    EXPECT_EQ(rewrites, 1) << "the file was replaced once a key";
    EXPECT_EQ(readFile(path),
              "mask_zoom=1.5\n"
              "# my settings, kept by hand\n"
              "claim=Clarity in Motion\n"
              "logo_size=0.3\n"
              "logo_color=grey\n"
              "my_note=keep me\n"
              "[dealership]\n"
              "name=Autohaus Beispiel\n");
    EXPECT_FALSE(ini.owes());
}
