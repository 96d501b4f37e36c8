#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "LogCapture.h"
#include "SettingsTestFiles.h"
#include "TestWindow.h"
#include "ofLog.h"
#include "ofxIniSettings.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using settings_test::modeOf;
using settings_test::readFile;
using settings_test::writeFile;

namespace {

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
        // Keys apply in ascending order: a text substituted in is substituted
        // further by a later key, never by an earlier one.
        {"substituted text meets a later key", "a=$(z)\nz=9\nb=$(a)\n", {{"a", "$(z)"}, {"z", "9"}, {"b", "9"}}},
        {"substituted text meets an earlier key", "z=$(a)\na=1\nb=$(z)\n", {{"z", "$(a)"}, {"a", "1"}, {"b", "$(a)"}}},
        {"a key holding a bracket", "a)b=7\nc=$(a)b)\n", {{"a)b", "7"}, {"c", "7"}}},
        {"the shorter key comes first", "a=1\na)b=7\nc=$(a)b)\n", {{"a", "1"}, {"a)b", "7"}, {"c", "1b)"}}},
        {"every occurrence, and the empty key", "=E\nx=1\ny=$(x)$()$(x)$(\n", {{"", "E"}, {"x", "1"}, {"y", "1E1$("}}},
        {"a key's earlier value in its own line", "k=1\nk=$(k)$(k)\n", {{"k", "11"}}},
        // A replacement may complete a reference around it, for a later key.
        {"an indirect reference", "a_mode=dark\ncolor_dark=#101010\ncolor=$(color_$(a_mode))\n",
         {{"a_mode", "dark"}, {"color_dark", "#101010"}, {"color", "#101010"}}},
        {"an indirect reference to an earlier key stays", "z_mode=dark\ncolor_dark=#101010\ncolor=$(color_$(z_mode))\n",
         {{"z_mode", "dark"}, {"color_dark", "#101010"}, {"color", "$(color_dark)"}}},
        {"a value ending in an opening", "o=$(\nz=Z\nv=$(o)z)\nw=$(o)a)\n",
         {{"o", "$("}, {"z", "Z"}, {"v", "Z"}, {"w", "$(a)"}}},
        {"an empty value between an opening and a name", "e=\nz=Z\nv=$($(e)z)\n", {{"e", ""}, {"z", "Z"}, {"v", "Z"}}},
        {"a value ending in a dollar before a bracket", "d=$\nz=Z\nv=$(d)(z)\n", {{"d", "$"}, {"z", "Z"}, {"v", "Z"}}},
        {"a dollar before a value beginning with a bracket", "p=(\nz=Z\nv=$$(p)z)\n", {{"p", "("}, {"z", "Z"}, {"v", "Z"}}},
        {"a present empty value", "k=\n", {{"k", ""}}},
        {"a byte-order mark before the first key", "\xEF\xBB\xBF" "claim=A\nb=2\n", {{"claim", "A"}, {"b", "2"}}},
        {"a byte-order mark elsewhere is text", "a=1\n\xEF\xBB\xBF" "b=2\n", {{"a", "1"}, {"\xEF\xBB\xBF" "b", "2"}}},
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

// A file saved with a UTF-8 byte-order mark keeps it first when rewritten; the
// key behind it is found and rewritten in place, and a new key goes after it.
TEST(IniSettings, AByteOrderMarkStaysFirstAndHidesNoKey) {
    const std::string mark = "\xEF\xBB\xBF";
    TempDir dir;
    writeFile(dir.file("s.txt"), mark + "claim=Old\n# mine\nlogo_size=0.5\n");
    ofxIniSettings ini(dir.file("s.txt"));
    EXPECT_EQ(ini.get("claim", ""), "Old");
    {
        LogCapture log;
        ini.setString("claim", "New");
        EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING), std::vector<std::string>{});
    }
    EXPECT_EQ(readFile(dir.file("s.txt")), mark + "claim=New\n# mine\nlogo_size=0.5\n");
    ini.set("bufferSize", 512);
    EXPECT_EQ(readFile(dir.file("s.txt")), mark + "bufferSize=512\nclaim=New\n# mine\nlogo_size=0.5\n");
    ofxIniSettings back(dir.file("s.txt"));
    EXPECT_EQ(back.keys, (std::map<std::string, std::string>{
                             {"bufferSize", "512"}, {"claim", "New"}, {"logo_size", "0.5"}}));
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
    EXPECT_EQ(readFile(dir.file("s.txt")), "[audio] \r\nrate=2\r\n");
}

// A rewrite keeps the file's line ends: a line rewritten in place keeps its
// own, a new key and a last line that had none get those of the first line.
TEST(IniSettings, ARewriteKeepsTheFilesLineEnds) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string before, after;
    };
    const Case cases[] = {
        {"CRLF after a byte-order mark", mark + "claim=Old\r\n# mine\r\n[audio]\r\nrate=1\r\n",
         mark + "bufferSize=512\r\nclaim=New\r\n# mine\r\n[audio]\r\nrate=1\r\n"},
        {"CRLF, the last line without one", "claim=Old\r\nlogo_size=0.5", "bufferSize=512\r\nclaim=New\r\nlogo_size=0.5\r\n"},
        {"CRLF, the rewritten line last without one", "# mine\r\nclaim=Old", "bufferSize=512\r\n# mine\r\nclaim=New\r\n"},
        {"LF, the last line without one", "claim=Old\nlogo_size=0.5", "bufferSize=512\nclaim=New\nlogo_size=0.5\n"},
        {"mixed: each line keeps its own", "claim=Old\r\nx=1\ny=2\r\n", "bufferSize=512\r\nclaim=New\r\nx=1\ny=2\r\n"},
        {"LF first, a CRLF key rewritten", "x=1\nclaim=Old\r\n", "bufferSize=512\nx=1\nclaim=New\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir.file("s.txt"), c.before);
        ofxIniSettings ini(dir.file("s.txt"));
        ini.setString("claim", "New");
        ini.set("bufferSize", 512);
        EXPECT_EQ(readFile(dir.file("s.txt")), c.after);
        ofxIniSettings back(dir.file("s.txt"));
        EXPECT_EQ(back.get("claim", ""), "New");
        EXPECT_EQ(back.get("bufferSize", 0), 512);
    }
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

// A damaged file of a few megabytes loads in one pass: a reference is looked
// up, not tried against every key read before it. The old way took hours on
// this file (one try per key per line); the test's time limit would end it.
TEST(IniSettings, AFileOfFiveMegabytesLoadsInOnePassWithItsReferences) {
    TempDir dir;
    std::string text;
    text.reserve(5 << 20);
    std::map<std::string, std::string> expected;
    int n = 0;
    while (text.size() < (5u << 20)) {
        const std::string key = "k" + std::to_string(n);
        std::string value = std::to_string(static_cast<long long>(n) * 7919 % 100003);
        std::string line = key + "=" + value;
        if (n % 1000 == 999) {
            // A reference to the line before, and one to a key not read yet.
            const std::string before = "k" + std::to_string(n - 1);
            line = key + "=<$(" + before + ")$(k" + std::to_string(n + 1) + ")>";
            value = "<" + expected[before] + "$(k" + std::to_string(n + 1) + ")>";
        }
        text += line + (n % 3 == 0 ? "\r\n" : "\n");
        expected[key] = value;
        ++n;
    }
    writeFile(dir.file("s.txt"), text);
    ofxIniSettings ini(dir.file("s.txt"));
    ASSERT_GT(n, 300000);
    EXPECT_EQ(ini.keys.size(), expected.size());
    int wrong = 0;
    for (const auto& [key, value] : expected) {
        auto found = ini.keys.find(key);
        if (found == ini.keys.end() || found->second != value) {
            if (wrong++ == 0) ADD_FAILURE() << key << ": expected \"" << value << "\"";
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ini.get("k999", ""), "<" + expected["k998"] + "$(k1000)>");
}

// An existing settings file that cannot be read must not be replaced by one
// holding only the keys written afterwards. Runs as an unprivileged user (the
// superuser reads any file) in a child; exits 0 when the store said so once
// and wrote nothing; the parent then checks the file's bytes.
void writeToAnUnreadableFile(const TempDir& dir) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(3);
    LogCapture log;
    ofxIniSettings ini(dir.file("s.txt"));
    // What the application writes at exit.
    ini.set("mask_zoom", 1.0f);
    ini.set("logo_size", 0.5f);
    ini.set("logo_vertical_position", 0.5f);
    ini.setString("logo_vertical", "middle");
    ini.setString("logo_color", "black");
    const auto said = log.messagesAtLeast(OF_LOG_WARNING);
    const bool once = said == std::vector<std::string>{"ofxIniSettings: cannot read '" + dir.file("s.txt") +
                                                       "' (Permission denied); settings are not saved, the defaults "
                                                       "are used"};
    const bool defaults = ini.get("claim", "Clarity in Motion") == std::string("Clarity in Motion");
    std::exit(once && defaults ? 0 : 2);
}

TEST(IniSettingsDeathTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    TempDir dir;
    const std::string original = "# mine\nclaim=Driven by Ideas\nlogo_size=0.8\ndealership.name=Autohaus Nord\n";
    writeFile(dir.file("s.txt"), original);
    ASSERT_EQ(chmod(dir.file("s.txt").c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);  // the folder itself stays writable
    EXPECT_EXIT(writeToAnUnreadableFile(dir), testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(dir.file("s.txt")), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);
}

// Only regular files are opened: opening a FIFO would wait for a writer
// forever. Others are reported once, read as empty and left as they are.
TEST(IniSettings, APathThatIsNoRegularFileIsReportedAndSkipped) {
    struct Case {
        const char* name;
        std::function<int(const std::string&)> make;
        std::function<bool(const std::string&)> stillThere;
    };
    const std::vector<Case> cases = {
        {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644); },
         [](const std::string& p) { return std::filesystem::is_fifo(p); }},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); },
         [](const std::string& p) { return std::filesystem::is_directory(p) && std::filesystem::is_empty(p); }},
    };
    alarm(60);  // a store stuck in open ends the test instead of the whole run's time
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.txt");
        ASSERT_EQ(c.make(path), 0);
        LogCapture log;
        ofxIniSettings ini;
        EXPECT_FALSE(ini.load(path, false, true));
        EXPECT_EQ(ini.get("logo_size", 0.5f), 0.5f);
        ini.set("logo_size", 0.75f);
        ini.setString("claim", "Driven by Ideas");
        EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING),
                  std::vector<std::string>{"ofxIniSettings: cannot read '" + path +
                                           "' (not a regular file); settings are not saved, the defaults are used"});
        EXPECT_TRUE(c.stillThere(path));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    alarm(0);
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

namespace {

// a0 is 16 bytes; every later key refers twice to the one before it, so a
// value read in full would double with every line (30 lines: 8 GiB).
std::string doublingReferences(int levels) {
    std::string text = "a0=xxxxxxxxxxxxxxxx\n";
    for (int n = 1; n < levels; ++n) {
        const std::string before = "$(a" + std::to_string(n - 1) + ")";
        text += "a" + std::to_string(n) + "=" + before + before + "\n";
    }
    return text;
}

// Keys c01 ... cN, each referring to the next, which is read only after it;
// the last holds "end". A reference to c01 then nests once per key.
std::string referenceChain(int length) {
    auto name = [](int n) { return std::string(n < 10 ? "c0" : "c") + std::to_string(n); };
    std::string text;
    for (int n = 1; n < length; ++n) text += name(n) + "=$(" + name(n + 1) + ")\n";
    text += name(length) + "=end\nv=[$(c01)]\n";
    return text;
}

// big holds 64 KiB; v1 ... vN refer to it, then "last" does.
std::string manyReferencesToOneKey(int count) {
    std::string text = "big=" + std::string(65536, 'x') + "\n";
    for (int n = 1; n <= count; ++n) text += "v" + std::to_string(n) + "=$(big)\n";
    return text + "last=$(big)\n";
}

// k000 ... k199 are empty and v refers to each of them before 20,000 bytes of
// text; with nameWithOpening, one more key's name holds "$(", so references
// are replaced one key after the other, each going over all of v again.
std::string keyName(int n) { return "k" + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n); }

std::string referencesToManyKeys() {
    std::string value;
    for (int n = 0; n < 200; ++n) value += "$(" + keyName(n) + ")";
    return value + std::string(20000, 'p');
}

std::string manyKeysInOneValue(bool nameWithOpening) {
    std::string text = nameWithOpening ? "x$(=1\n" : "";
    for (int n = 0; n < 200; ++n) text += keyName(n) + "=\n";
    return text + "v=" + referencesToManyKeys() + "\n";
}

// The ids named by the store's reports that a value was kept as written.
std::vector<std::string> keptAsWritten(const LogCapture& log) {
    std::vector<std::string> ids;
    for (const auto& message : log.messagesAtLeast(OF_LOG_WARNING)) {
        if (message.find("kept as written") == std::string::npos) continue;
        const size_t open = message.find("'");
        // The report of a spent file names the file first, then the key.
        const size_t skip = message.find("take in more than") != std::string::npos ? message.find("; '") + 2 : open;
        ids.push_back(message.substr(skip + 1, message.find("'", skip + 1) - skip - 1));
    }
    return ids;
}

}  // namespace

// A value may take in 64 KiB (65536 bytes) from the keys it refers to, and
// references may nest 16 deep below it. A value past a bound is reported once
// by its key and kept as written; every other key still loads.
TEST(IniSettings, ReferencesAreExpandedWithinBounds) {
    const std::string half(32768, 'x');
    struct Case {
        const char* name;
        std::string file;
        std::map<std::string, std::string> expected;  // some of the keys
        std::vector<std::string> reported;
    };
    const std::vector<Case> cases = {
        {"ordinary references", "dealership.city=Anycity\nurl=https://$(dealership.city).example/$(x)\n[a]\nb=1\nc=$(a.b)$(a.b)\n",
         {{"url", "https://Anycity.example/$(x)"}, {"a.c", "11"}}, {}},
        {"just under the bound", "h=" + half + "\nk=$(h)$(h)\nafter=$(k)\n",
         {{"k", half + half}, {"after", half + half}}, {}},
        {"just over the bound", "h=" + half + "\none=1\nk=<$(h)$(one)$(h)>\nnext=$(one)\n",
         {{"k", "<$(h)$(one)$(h)>"}, {"next", "1"}}, {"k"}},
        {"doubling for 30 lines", doublingReferences(30),
         {{"a12", std::string(65536, 'x')}, {"a13", "$(a12)$(a12)"}, {"a14", "$(a12)$(a12)$(a12)$(a12)"},
          {"a26", "$(a25)$(a25)"}},
         {"a13", "a26"}},
        {"nesting 16 deep", referenceChain(17), {{"v", "[end]"}}, {}},
        {"nesting 17 deep", referenceChain(18), {{"v", "[$(c01)]"}, {"c17", "$(c18)"}}, {"v"}},
        // 16 MiB in all: the 257th value of 64 KiB is one too many.
        {"a file that takes in too much", manyReferencesToOneKey(300),
         {{"v256", std::string(65536, 'x')}, {"v257", "$(big)"}, {"v300", "$(big)"}, {"last", "$(big)"}},
         {"v257"}},
        {"many keys in one value", manyKeysInOneValue(false), {{"v", std::string(20000, 'p')}}, {}},
        // 200 times over 21 KB: far more than four times the value and 64 KiB.
        {"many keys in one value, one by one", manyKeysInOneValue(true),
         {{"v", referencesToManyKeys()}}, {"v"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("s.txt"), c.file);
        LogCapture log;
        ofxIniSettings ini(dir.file("s.txt"));
        for (const auto& [key, value] : c.expected) {
            ASSERT_EQ(ini.keys.count(key), 1u) << key;
            EXPECT_TRUE(ini.keys[key] == value) << key << " holds " << ini.keys[key].size() << " bytes: "
                                                << ini.keys[key].substr(0, 80);
        }
        EXPECT_EQ(keptAsWritten(log), c.reported);
        for (const auto& [key, value] : ini.keys) EXPECT_LE(value.size(), c.file.size() + 65536) << key;
    }
}

// Values that made every "$(" look at the rest of the line: two million "$("
// before one ")" (4 MB), and a key of 300,000 ")" with a value that spells it
// after "$(" then goes on. One pass reads each in a blink; looking again from
// every "$(" or every ")" took many minutes, which the alarm turns into a failure.
// Runs in a child, which exits 0 when every value came out right.
void loadValuesThatReachFar(const TempDir& dir) {
    const std::string opens = [] {
        std::string text;
        for (int i = 0; i < 2000000; ++i) text += "$(";
        return text + ")";
    }();
    const std::string brackets(300000, ')');
    writeFile(dir.file("s.txt"), "a=1\nk=" + opens + "\nb=$(a)2\n" + brackets + "=B\nr=$(" + brackets + "))x\n");
    alarm(120);  // takes well under a second, a few under sanitizers on a busy machine
    ofxIniSettings ini(dir.file("s.txt"));
    alarm(0);
    const bool right = ini.keys.size() == 5 && ini.keys["k"] == opens && ini.keys["b"] == "12" &&
                       ini.keys[brackets] == "B" && ini.keys["r"] == "B)x";
    std::exit(right ? 0 : 2);
}

TEST(IniSettingsDeathTest, ValuesThatReachFarLoadInOnePass) {
    TempDir dir;
    EXPECT_EXIT(loadValuesThatReachFar(dir), testing::ExitedWithCode(0), "");
}
