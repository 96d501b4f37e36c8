// The settings path as users set it up: a link into a folder of dotfiles, a
// link that leads nowhere, and a file the system cannot look at just now.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "SettingsTestFiles.h"
#include "TestWindow.h"
#include "ofLog.h"
#include "ofxIniSettings.h"

using testing_support::FileSizeLimit;
using testing_support::LogCapture;
using testing_support::TempDir;
using settings_test::modeOf;
using settings_test::readFile;
using settings_test::writeFile;
namespace fs = std::filesystem;

namespace {

// Every entry below a folder, links listed as links, with what they name.
std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = entry.path().string();
        if (entry.is_symlink()) line += " -> " + fs::read_symlink(entry.path()).string();
        found.insert(line);
    }
    return found;
}

}  // namespace

// A write goes to the file the link names: the link stays a link, its file
// gets the value, keeps its permissions, and no temporary file is left on
// either side.
TEST(SettingsPath, WritesThroughALinkReachItsFileAndKeepTheLink) {
    struct Case {
        const char* name;
        // Makes settings.txt in home lead to dotfiles/settings.txt.
        std::function<void(const std::string& home, const std::string& dotfiles)> link;
    };
    const std::vector<Case> cases = {
        {"absolute link",
         [](const std::string& home, const std::string& dotfiles) {
             fs::create_symlink(dotfiles + "/settings.txt", home + "/settings.txt");
         }},
        {"relative link", [](const std::string& home,
                             const std::string&) { fs::create_symlink("../dotfiles/settings.txt", home + "/settings.txt"); }},
        {"link to a link",
         [](const std::string& home, const std::string& dotfiles) {
             fs::create_symlink(dotfiles + "/settings.txt", home + "/middle.txt");
             fs::create_symlink("middle.txt", home + "/settings.txt");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string home = dir.file("home");
        const std::string dotfiles = dir.file("dotfiles");
        fs::create_directories(home);
        fs::create_directories(dotfiles);
        const std::string target = dotfiles + "/settings.txt";
        writeFile(target, "# mine\nclaim=Driven by Ideas\n");
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        c.link(home, dotfiles);
        const std::set<std::string> before = listing(dir.path());

        const std::string path = home + "/settings.txt";
        LogCapture log;
        initAppSettingsAt(path, ::stat);
        EXPECT_EQ(appSettings().get("claim", ""), "Driven by Ideas");
        appSettings().setString("claim", "Clarity in Motion");
        appSettings().set("logo_size", 0.75f);

        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(listing(dir.path()), before);  // the same links, no new file anywhere
        EXPECT_EQ(readFile(target), "logo_size=0.75\n# mine\nclaim=Clarity in Motion\n");
        EXPECT_EQ(modeOf(target), mode_t(0640));
        EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING),
                  std::vector<std::string>{"ofxIniSettings: New key 'logo_size' created in '" + path + "'"});
    }
}

// A write that fails at the file a link leads to names that file, and the
// link the user set up, with the system's reason; the file stays as it was.
// A file size limit stands in for a full disk (it holds for the superuser too).
TEST(SettingsPath, AFailedWriteThroughALinkNamesTheLinkAndItsFile) {
    TempDir dir;
    fs::create_directories(dir.file("home"));
    fs::create_directories(dir.file("dotfiles"));
    const std::string target = dir.file("dotfiles") + "/settings.txt";
    const std::string link = dir.file("home") + "/settings.txt";
    writeFile(target, "claim=A\n");
    fs::create_symlink(target, link);
    ofxIniSettings ini(link);
    LogCapture log;
    {
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        ini.setString("claim", std::string(40, 'x'));
    }
    EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING),
              std::vector<std::string>{"ofxIniSettings: could not save 'claim' to '" + target + "', where the link '" +
                                       link + "' leads (cannot write: File too large); the file is unchanged"});
    EXPECT_EQ(readFile(target), "claim=A\n");
    EXPECT_TRUE(fs::is_symlink(link));
}

// A link to a missing file, or links that go round in a loop: start-up and
// every later write report it once and write nothing, so the link and its
// folder stay as they were.
TEST(SettingsPath, ALinkThatLeadsNowhereIsReportedAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(const std::string& home)> make;
        std::string why;  // the cause named in the report, with home for "%"
    };
    const std::vector<Case> cases = {
        {"link to a missing file in an existing folder",
         [](const std::string& home) { fs::create_symlink("gone.txt", home + "/settings.txt"); },
         "a link to '%/gone.txt', which does not exist"},
        {"link into a missing folder",
         [](const std::string& home) { fs::create_symlink(home + "/no/such/settings.txt", home + "/settings.txt"); },
         "a link to '%/no/such/settings.txt', which does not exist"},
        {"link to itself", [](const std::string& home) { fs::create_symlink("settings.txt", home + "/settings.txt"); },
         "Too many levels of symbolic links"},
        {"two links in a loop",
         [](const std::string& home) {
             fs::create_symlink("other.txt", home + "/settings.txt");
             fs::create_symlink("settings.txt", home + "/other.txt");
         },
         "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string home = dir.path();
        c.make(home);
        const std::set<std::string> before = listing(home);
        const std::string path = home + "/settings.txt";

        LogCapture log;
        initAppSettingsAt(path, ::stat);
        EXPECT_EQ(appSettings().get("claim", "Clarity in Motion"), "Clarity in Motion");
        appSettings().set("mask_zoom", 1.0f);
        appSettings().setString("logo_color", "black");
        ofxIniSettings panelStore(path);
        panelStore.set("bufferSize", 512);

        EXPECT_EQ(listing(home), before);
        std::string why = c.why;
        if (why.find('%') != std::string::npos) why.replace(why.find('%'), 1, home);
        const std::string report =
            "ofxIniSettings: cannot read '" + path + "' (" + why + "); settings are not saved, the defaults are used";
        // Once from the shared store, once from the panel's own.
        EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING), (std::vector<std::string>{report, report}));
    }
}

namespace {
int injectedErrno = 0;
int failingStat(const char*, struct stat*) {
    errno = injectedErrno;
    return -1;
}
}  // namespace

// Start-up creates the settings file only when there is no such file. When
// the file cannot be looked at just now (a network home, a folder without
// search permission), the user's file stays as it was and is read if it can be.
TEST(SettingsPath, OnlyAMissingFileIsCreatedAtStart) {
    const std::string mine = "# mine\nclaim=Driven by Ideas\n";
    for (int err : {EIO, ESTALE, EACCES, ENOTDIR, ELOOP, ENAMETOOLONG}) {
        SCOPED_TRACE(std::strerror(err));
        TempDir dir;
        const std::string path = dir.file("settings.txt");
        writeFile(path, mine);
        injectedErrno = err;
        LogCapture log;
        initAppSettingsAt(path, failingStat);
        EXPECT_EQ(readFile(path), mine);
        EXPECT_EQ(appSettings().get("claim", ""), "Driven by Ideas");
        // Nothing tried to create it, so nothing failed.
        EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("no such file");
        TempDir dir;
        const std::string path = dir.file("config/settings.txt");
        injectedErrno = ENOENT;
        initAppSettingsAt(path, failingStat);
        EXPECT_EQ(readFile(path), "\n");
    }
}

// The same with real paths that fail also for the superuser: a folder on the
// way that is a file. Nothing is created, and the file in the way is unchanged.
TEST(SettingsPath, APathThroughAFileCreatesNothing) {
    TempDir dir;
    const std::string blocker = dir.file("config");
    writeFile(blocker, "k=1\n");
    const std::string path = blocker + "/settings.txt";
    LogCapture log;
    initAppSettingsAt(path, ::stat);
    EXPECT_EQ(readFile(blocker), "k=1\n");
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{blocker});
}

// Writers create the settings file when ofxFileExists says there is none, so
// it says so only when there is surely nothing at the path: never for a link
// that leads nowhere, which a write would fill through the link.
TEST(SettingsPath, OnlyAPathWithNothingAtItCountsAsNoFile) {
    TempDir dir;
    writeFile(dir.file("file"), "k=1\n");
    fs::create_symlink("gone.txt", dir.file("dangling"));
    fs::create_symlink("loop", dir.file("loop"));
    fs::create_symlink("file", dir.file("link"));
    struct Case {
        std::string path;
        bool exists;
    };
    const std::vector<Case> cases = {
        {dir.file("file"), true},      {dir.file("link"), true},     {dir.file("dangling"), true},
        {dir.file("loop"), true},      {dir.file("absent"), false},  {dir.file("file/below"), false},
        {dir.file("gone.txt"), false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ofxFileExists(c.path), c.exists) << c.path;
    // What the audio settings do before they save: the dangling link stays one.
    if (!ofxFileExists(dir.file("dangling"))) writeFile(dir.file("dangling"), "\n");
    EXPECT_FALSE(fs::exists(dir.file("gone.txt")));
}
