// The temporary file a settings write goes through never outlives it: a
// write that fails removes it, and one left by a writer that was killed half
// way is removed at the next start, while files of any other name (a copy
// kept by hand), another user's, and the temporary file of a write running now
// in another process, stay.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "AppSettings.h"
#include "LogCapture.h"
#include "SettingsTestFiles.h"
#include "TestWindow.h"
#include "ofxIniSettings.h"

using settings_test::readFile;
using settings_test::writeFile;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Every temporary file a write makes is named so: the file's name, hidden,
// with the program's mark and six letters or digits after it.
const std::string kMark = ".velmar-save-";

// The names in folder that start with prefix and are one of mkstemp's six-character names.
std::set<std::string> temporaryNames(const std::string& folder, const std::string& prefix) {
    std::set<std::string> found;
    for (const std::string& name : namesIn(folder))
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) found.insert(name);
    return found;
}

// Writes a key of 64 KiB to the settings file at path in a child process that
// a file size limit kills (SIGXFSZ) half way through the temporary file, as a
// SIGKILL or a power cut would stop it. Returns how it ended.
int writeKilledHalfWay(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        ofxIniSettings settings(path);
        settings.setString("claim", std::string(65536, 'x'));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

}  // namespace

TEST(IniTemporaryFiles, AFileLeftByAKilledWriteIsRemovedAtTheNextStart) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    const std::string original = "claim=Clarity in Motion\nlogo_size=0.5\n";
    writeFile(path, original);
    const int status = writeKilledHalfWay(path);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write ended with status " << status;
    const std::set<std::string> left = temporaryNames(dir.path(), ".settings.txt" + kMark);
    ASSERT_EQ(left.size(), 1u) << "the killed write left no temporary file";
    EXPECT_EQ(readFile(path), original);

    // Files of other names stay: copies kept by hand (six letters or digits
    // after the file's name, but without the program's mark), of another
    // settings file, not hidden, of another length, a folder and a link of the
    // very pattern.
    const std::set<std::string> others = {
        ".settings.txt.backup", ".settings.txt.before", ".settings.txt.v2copy", ".settings.txt.ABCDEF",
        ".settings.txt.bak", ".settings.txt" + kMark + "ABCDEFG", ".settings.txt" + kMark + "ABCDE",
        "settings.txt" + kMark + "ABCDEF", ".other.txt" + kMark + "ABCDEF", ".settings.txt" + kMark + "ABCD-F"};
    for (const std::string& name : others) writeFile(dir.file(name), "keep\n");
    ASSERT_EQ(mkdir(dir.file(".settings.txt" + kMark + "FOLDER").c_str(), 0755), 0);
    writeFile(dir.file("elsewhere"), "keep\n");
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file(".settings.txt" + kMark + "LINKED").c_str()), 0);
    // Another user's file of the very name, in a folder open to all, is theirs.
    const std::string othersOwn = dir.file(".settings.txt" + kMark + "oth123");
    writeFile(othersOwn, "keep\n");
    ASSERT_EQ(chown(othersOwn.c_str(), 65534, 65534), 0) << strerror(errno);
    // A write another instance runs now holds its temporary file locked.
    const std::string running = dir.file(".settings.txt" + kMark + "RUNNIN");
    writeFile(running, "half");
    const int held = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    LogCapture log;
    initAppSettingsAt(path, ::stat);
    close(held);

    std::set<std::string> expected = others;
    expected.insert({"settings.txt", ".settings.txt" + kMark + "FOLDER", "elsewhere",
                     ".settings.txt" + kMark + "LINKED", ".settings.txt" + kMark + "RUNNIN",
                     ".settings.txt" + kMark + "oth123"});
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(readFile(dir.file("elsewhere")), "keep\n");
    EXPECT_EQ(appSettings().get("logo_size", 0.f), 0.5f);
    const std::string removed = dir.file(*left.begin());
    EXPECT_EQ(log.count("ofxIniSettings: removed '" + removed + "', left by a write that did not finish"), 1);
}

// A settings file reached through a link (say, from a folder of dotfiles) is
// written beside the file the link leads to; what a killed write left there
// is removed too.
TEST(IniTemporaryFiles, AFileLeftBesideTheFileALinkLeadsToIsRemovedToo) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("dotfiles"));
    std::filesystem::create_directories(dir.file("config"));
    const std::string target = dir.file("dotfiles/velmar.txt");
    const std::string path = dir.file("config/settings.txt");
    writeFile(target, "logo_size=0.25\n");
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    const int status = writeKilledHalfWay(path);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write ended with status " << status;
    ASSERT_EQ(temporaryNames(dir.file("dotfiles"), ".velmar.txt" + kMark).size(), 1u);

    initAppSettingsAt(path, ::stat);
    EXPECT_EQ(namesIn(dir.file("dotfiles")), std::set<std::string>{"velmar.txt"});
    EXPECT_EQ(namesIn(dir.file("config")), std::set<std::string>{"settings.txt"});
    EXPECT_EQ(appSettings().get("logo_size", 0.f), 0.25f);
}

// The settings file itself cannot be replaced (immutable: not even the
// superuser may rename over it), while its folder takes new files: the write
// gets as far as a whole temporary file and fails at the rename. It says so,
// removes the temporary file, and the file stays as it was.
TEST(IniTemporaryFiles, AWriteWhoseRenameFailsLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    const std::string original = "claim=Clarity in Motion\nlogo_size=0.5\n";
    writeFile(path, original);
    ofxIniSettings ini(path);
    settings_test::ScopedImmutable fixed(path);
    if (!fixed.made) GTEST_SKIP() << "this file system or user cannot make a file immutable";
    LogCapture log;
    EXPECT_FALSE(ini.setString("logo_size", "0.8"));
    EXPECT_EQ(log.count("could not save 'logo_size' to '" + path +
                        "' (cannot replace the file: Operation not permitted); the file is unchanged"),
              1)
        << log.text();
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"settings.txt"});
    fixed.release();
    EXPECT_EQ(readFile(path), original);
}
