#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "ofLog.h"
#include "ofxIniSettings.h"

using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct ParseCase {
    const char* name;
    const char* file;
    std::map<std::string, std::string> expected;
};

}  // namespace

TEST(IniSettings, ParsesFilesIntoQualifiedKeys) {
    const std::vector<ParseCase> cases = {
        {"comments and empty lines", "# a=1\n; b=2\n\nc=3\n", {{"c", "3"}}},
        {"sections qualify keys", "rate=1\n[audio]\nrate=2\n[video]\nrate=3\n",
         {{"rate", "1"}, {"audio.rate", "2"}, {"video.rate", "3"}}},
        {"a lone bracket opens the empty section", "[\nk=v\n", {{"k", "v"}}},
        {"equals sign inside a value", "url=http://a.b/?x=1&y=2\n", {{"url", "http://a.b/?x=1&y=2"}}},
        {"trailing blanks and CR dropped, inner blanks kept", "k = v \t\r\nw=x\r\n", {{"k ", " v"}, {"w", "x"}}},
        {"line without equals ignored, empty key allowed", "garbage\n=empty key\n", {{"", "empty key"}}},
        {"last line without line feed", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"later duplicate wins", "k=1\nk=2\n", {{"k", "2"}}},
        {"references to earlier keys only", "a=1\nb=$(a)2\nc=$(d)\nd=5\n",
         {{"a", "1"}, {"b", "12"}, {"c", "$(d)"}, {"d", "5"}}},
        {"references use qualified ids", "[s]\nx=7\n[t]\ny=$(s.x)$(x)\n", {{"s.x", "7"}, {"t.y", "7$(x)"}}},
        {"a present empty value", "k=\n", {{"k", ""}}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("s.txt"), c.file);
        ofxIniSettings ini(dir.file("s.txt"));
        EXPECT_EQ(ini.keys, c.expected);
    }
}

TEST(IniSettings, ConvertsStoredTextOrGivesTheDefault) {
    TempDir dir;
    writeFile(dir.file("s.txt"),
              "hex=0x20\nHex=0X10\noct=012\ndec=42\nnum_letters=42abc\nletters=abc\nblank_int= 7\n"
              "t1=true\nt2=True\nt3=TRUE\nt4=1\nf1=yes\nf2=0\nf3=false\nf4= true\n"
              "flt=0.25\nbadflt=x\nempty=\nname=Dealer\n");
    ofxIniSettings ini(dir.file("s.txt"));

    const std::vector<std::pair<std::string, int>> ints = {
        {"hex", 32}, {"Hex", 16}, {"oct", 10}, {"dec", 42}, {"num_letters", 42}, {"letters", 0}, {"blank_int", 7}};
    for (const auto& [key, value] : ints) EXPECT_EQ(ini.get(key, -1), value) << key;

    for (const char* key : {"t1", "t2", "t3", "t4"}) EXPECT_TRUE(ini.get(key, false)) << key;
    for (const char* key : {"f1", "f2", "f3", "f4"}) EXPECT_FALSE(ini.get(key, true)) << key;

    EXPECT_FLOAT_EQ(ini.get("flt", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(ini.get("badflt", 1.0f), 0.0f);  // unparsable: the conversion's result
    EXPECT_EQ(ini.get("name", "x"), "Dealer");

    // Empty and missing values give the default; the missing key is remembered empty.
    EXPECT_EQ(ini.get("empty", 5), 5);
    EXPECT_EQ(ini.get("empty", std::string("def")), "def");
    EXPECT_EQ(ini.keys.count("missing"), 0u);
    EXPECT_TRUE(ini.get("missing", true));
    ASSERT_EQ(ini.keys.count("missing"), 1u);
    EXPECT_EQ(ini.keys["missing"], "");
}

TEST(IniSettings, FreshFileReadsDefaultsAndStaysUntouched) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "\n");
    ofxIniSettings ini(dir.file("s.txt"));
    EXPECT_TRUE(ini.keys.empty());
    EXPECT_EQ(ini.get("claim", "Clarity in Motion"), "Clarity in Motion");
    EXPECT_EQ(ini.keys.count("claim"), 1u);
    EXPECT_EQ(readFile(dir.file("s.txt")), "\n");
}

TEST(IniSettings, WritesValuesAsText) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "\n");
    ofxIniSettings ini(dir.file("s.txt"));
    ini.set("f1", 0.1f);
    ini.set("f2", 1.0f);
    ini.set("f3", 3.14159265f);
    ini.set("f4", 1234567.0f);
    ini.set("b", true);
    ini.set("i", 44100);
    ini.set("s", std::string("Clarity in Motion"));
    ini.set("c", "literal");
    ofxIniSettings back(dir.file("s.txt"));
    const std::map<std::string, std::string> expected = {
        {"f1", "0.1"}, {"f2", "1"}, {"f3", "3.14159"}, {"f4", "1.23457e+06"},
        {"b", "true"}, {"i", "44100"}, {"s", "Clarity in Motion"}, {"c", "literal"}};
    EXPECT_EQ(back.keys, expected);
    // New keys go on top: reverse order of first writing, then the initial empty line.
    EXPECT_EQ(readFile(dir.file("s.txt")),
              "c=literal\ns=Clarity in Motion\ni=44100\nb=true\nf4=1.23457e+06\nf3=3.14159\nf2=1\nf1=0.1\n\n");
}

TEST(IniSettings, NewKeyGoesOnTopWithAWarningExistingKeyIsRewrittenInPlace) {
    TempDir dir;
    const std::string original = "# settings\nclaim=Old\n\n; audio\n[audio]\nrate=1\n";
    writeFile(dir.file("s.txt"), original);
    ofxIniSettings ini(dir.file("s.txt"));
    {
        LogCapture log;
        ini.setString("claim", "New");
        EXPECT_TRUE(log.messagesAtLeast(OF_LOG_WARNING).empty());
    }
    EXPECT_EQ(readFile(dir.file("s.txt")), "# settings\nclaim=New\n\n; audio\n[audio]\nrate=1\n");
    {
        LogCapture log;
        ini.setString("mask_zoom", "1.5");
        const auto warned = log.messagesAtLeast(OF_LOG_WARNING);
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0], "ofxIniSettings: New key 'mask_zoom' created in '" + dir.file("s.txt") + "'");
    }
    {
        LogCapture log;
        ini.setString("mask_zoom", "2");  // found the second time: no warning
        EXPECT_TRUE(log.messagesAtLeast(OF_LOG_WARNING).empty());
    }
    ini.setString("audio.rate", "48000");
    EXPECT_EQ(readFile(dir.file("s.txt")), "mask_zoom=2\n# settings\nclaim=New\n\n; audio\n[audio]\nrate=48000\n");
    // The store keeps what it read; a new store sees the writes.
    EXPECT_EQ(ini.get("claim", "x"), "Old");
    EXPECT_EQ(ini.get("mask_zoom", "x"), "x");
    ofxIniSettings fresh(dir.file("s.txt"));
    EXPECT_EQ(fresh.get("claim", "x"), "New");
    EXPECT_EQ(fresh.get("audio.rate", 0), 48000);
}

TEST(IniSettings, DuplicateKeysAreAllRewritten) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "k=1\nother=x\nk=2\n");
    ofxIniSettings ini(dir.file("s.txt"));
    EXPECT_EQ(ini.get("k", 0), 2);
    ini.set("k", 3);
    EXPECT_EQ(readFile(dir.file("s.txt")), "k=3\nother=x\nk=3\n");
}

TEST(IniSettings, SectionHeaderWithTrailingBlanksIsFoundByTheWriter) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "[audio] \r\nrate=1\r\n");
    ofxIniSettings ini(dir.file("s.txt"));
    EXPECT_EQ(ini.get("audio.rate", 0), 1);
    ini.set("audio.rate", 2);
    EXPECT_EQ(readFile(dir.file("s.txt")), "[audio] \r\nrate=2\n");
}

TEST(IniSettings, StoresOnOneFileMergeTheirWrites) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "\n");
    ofxIniSettings a(dir.file("s.txt"));
    ofxIniSettings b(dir.file("s.txt"));
    a.set("claim", std::string("One"));
    b.set("bufferSize", 512);
    a.set("logo_size", 0.5f);
    ofxIniSettings back(dir.file("s.txt"));
    EXPECT_EQ(back.get("claim", ""), "One");
    EXPECT_EQ(back.get("bufferSize", 0), 512);
    EXPECT_FLOAT_EQ(back.get("logo_size", 0.0f), 0.5f);
}

TEST(IniSettings, LineBreaksInAValueCannotInjectKeysOrSections) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "\n");
    ofxIniSettings ini(dir.file("s.txt"));
    ini.setString("dealership.name", "Evil\r\n[audio]\nrate=1");
    ofxIniSettings back(dir.file("s.txt"));
    EXPECT_EQ(back.get("dealership.name", ""), "Evil  [audio] rate=1");
    EXPECT_EQ(back.keys.count("audio.rate"), 0u);
    EXPECT_EQ(back.keys.size(), 1u);
}

TEST(IniSettings, MissingOrUnnamedFileLoadsNothing) {
    TempDir dir;
    LogCapture log;
    ofxIniSettings ini(dir.file("absent.txt"));
    EXPECT_TRUE(ini.keys.empty());
    EXPECT_EQ(ini.outputFilename, dir.file("absent.txt"));  // kept for a later write
    EXPECT_TRUE(log.containsAtLeast(OF_LOG_WARNING, "file not found: " + dir.file("absent.txt")));
    ofxIniSettings unnamed;
    EXPECT_FALSE(unnamed.load("", false, true));
    EXPECT_TRUE(log.containsAtLeast(OF_LOG_WARNING, "ofxIniSettings::no filename"));
}

TEST(IniSettings, WriteAfterTheFileWasDeletedRecreatesIt) {
    TempDir dir;
    writeFile(dir.file("s.txt"), "claim=A\n");
    ofxIniSettings ini(dir.file("s.txt"));
    std::filesystem::remove_all(dir.path());
    LogCapture log;
    ini.setString("claim", "B");
    EXPECT_EQ(readFile(dir.file("s.txt")), "claim=B\n");
    EXPECT_FALSE(log.messagesAtLeast(OF_LOG_WARNING).empty());
}

TEST(IniSettings, WriteWithoutAFileNameLogsAndKeepsTheValueInMemory) {
    ofxIniSettings unnamed;
    LogCapture log;
    unnamed.setString("claim", "Driven by Ideas");
    unnamed.set("logo_size", 0.25f);
    const auto complaints = log.linesAtLeast(OF_LOG_WARNING);
    ASSERT_EQ(complaints.size(), 2u);
    EXPECT_EQ(complaints[0].message, "ofxIniSettings::setString: outputFilename undefined; 'claim' is kept in memory only");
    EXPECT_EQ(complaints[0].level, OF_LOG_ERROR);
    EXPECT_EQ(unnamed.get("claim", "x"), "Driven by Ideas");
    EXPECT_FLOAT_EQ(unnamed.get("logo_size", 1.0f), 0.25f);
    EXPECT_TRUE(unnamed.outputFilename.empty());
}

// A full disk (here: a file size limit) must not truncate the old file.
// Runs in a child process; exits 0 when the old file survived with a warning.
void writeUnderFileSizeLimit(const TempDir& dir, const std::string& original) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    LogCapture log;
    ofxIniSettings ini(dir.file("s.txt"));
    ini.setString("claim", std::string(200, 'x'));
    bool intact = readFile(dir.file("s.txt")) == original;
    bool warned = log.containsAtLeast(OF_LOG_WARNING, "could not save 'claim'");
    bool noLeftovers = std::distance(std::filesystem::directory_iterator(dir.path()),
                                     std::filesystem::directory_iterator()) == 1;
    std::exit(intact && warned && noLeftovers ? 0 : 2);
}

TEST(IniSettingsDeathTest, FailedWriteWarnsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string original = "claim=Clarity in Motion\nlogo_size=0.5\n";
    writeFile(dir.file("s.txt"), original);
    EXPECT_EXIT(writeUnderFileSizeLimit(dir, original), testing::ExitedWithCode(0), "");
}

// A settings path whose folder is a regular file cannot be written, also by the
// superuser: the write is reported and the file in the way stays as it was.
TEST(IniSettings, UnwritableFolderWarnsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string blocker = dir.file("settings-folder");
    writeFile(blocker, "k=1\n");
    const std::string path = blocker + "/s.txt";
    LogCapture log;
    ofxIniSettings ini(path);
    log.clear();
    ini.set("k", 2);
    EXPECT_EQ(readFile(blocker), "k=1\n");
    EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING), (std::vector<std::string>{
                             "ofxIniSettings: '" + path + "' is missing; creating it again",
                             "ofxIniSettings: New key 'k' created in '" + path + "'",
                             "ofxIniSettings: could not save 'k' to '" + path +
                                 "' (cannot create a temporary file: Not a directory); the file is unchanged",
                         }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);
}

// Restores the process's umask when it goes.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : old(umask(mask)) {}
    ~ScopedUmask() { umask(old); }
    mode_t old;
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(IniSettings, RewriteKeepsTheFilesModeANewFileGetsTheUsualOne) {
    TempDir dir;
    struct Case {
        mode_t umask;
        mode_t existing;  // 0: no file before the write
        mode_t expected;
    };
    const std::vector<Case> cases = {
        {022, 0600, 0600}, {022, 0640, 0640}, {077, 0664, 0664},  // a rewrite keeps the mode
        {022, 0, 0644},    {027, 0, 0640},    {077, 0, 0600},     // a new file follows the umask
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << " existing " << c.existing);
        ScopedUmask mask(c.umask);
        const std::string path = dir.file("s" + std::to_string(n++) + ".txt");
        if (c.existing != 0) {
            writeFile(path, "claim=A\n");
            ASSERT_EQ(chmod(path.c_str(), c.existing), 0);
        }
        ofxIniSettings ini(path);
        ini.setString("claim", "B");
        ini.setString("logo_color", "grey");
        EXPECT_EQ(modeOf(path), c.expected);
        EXPECT_EQ(ofxIniSettings(path).get("claim", ""), "B");
    }
}

TEST(AppSettings, InitCreatesTheFileAndItsFoldersUnderTheConfigHome) {
    TempDir dir;
    std::string home = dir.file("deep/config");
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    initAppSettings();
    std::string path = appSettings().outputFilename;
    EXPECT_EQ(path.rfind(home + "/", 0), 0u) << path;
    EXPECT_EQ(std::filesystem::path(path).filename(), "settings.txt");
    EXPECT_EQ(readFile(path), "\n");
    appSettings().set("showWelcomePanel", false);
    EXPECT_EQ(readFile(path), "showWelcomePanel=false\n\n");
    // A second start keeps the file and reads it.
    initAppSettings();
    EXPECT_FALSE(appSettings().get("showWelcomePanel", true));
}
