// Files, folders and data paths on a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TestWindow.h"
#include "ofFileWriter.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// when this returns.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Reads the whole file; a missing file yields an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points the data path root at a fresh temporary folder for each test and restores the previous
// root afterwards. Relative names in these tests therefore land in tmp, and later tests keep their
// own root.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = ofGetDataPathRoot();
        ofSetDataPathRoot(tmp.path());
    }
    void TearDown() override { ofSetDataPathRoot(previousRoot); }
    TempDir tmp;
    std::string previousRoot;
};

TEST_F(FileUtilsTest, DataPathResolvesRelativeNamesAndKeepsAbsoluteOnes) {
    EXPECT_EQ(ofToDataPath("fonts/a.ttf", true), tmp.path() + "/fonts/a.ttf");
    EXPECT_EQ(ofToDataPath("/etc/hosts", true), "/etc/hosts");
    // Relative names are joined to the root and normalised, so x/../y.txt becomes the root plus
    // /y.txt.
    EXPECT_EQ(ofToDataPath("x/../y.txt", true), tmp.path() + "/y.txt");
}

TEST_F(FileUtilsTest, NameParts) {
    // Reference mode only names the file, so nothing is created and exists() stays false. The base
    // name drops only the last extension, so Take 1.final.mov gives Take 1.final and mov.
    ofFile f(tmp.file("clips/Take 1.final.mov"), ofFile::Reference);
    EXPECT_EQ(f.getFileName(), "Take 1.final.mov");
    EXPECT_EQ(f.getBaseName(), "Take 1.final");
    EXPECT_EQ(f.getExtension(), "mov");
    EXPECT_EQ(f.getEnclosingDirectory(), tmp.path() + "/clips/");
    EXPECT_EQ(f.getAbsolutePath(), tmp.path() + "/clips/Take 1.final.mov");
    EXPECT_FALSE(f.exists());
    EXPECT_EQ(ofFilePath::getBaseName("noext"), "noext");
    EXPECT_EQ(ofFilePath::getFileExt("noext"), "");
}

TEST_F(FileUtilsTest, WritingCreatesMissingFoldersAndCopyKeepsExistingTargets) {
    {
        // Opening for writing creates deep/er under the data root. The block closes the file
        // before it is read back.
        ofFile out("deep/er/settings.txt", ofFile::WriteOnly);
        ASSERT_TRUE(out.isOpen());
        out << "first\n";
    }
    EXPECT_EQ(readText(tmp.file("deep/er/settings.txt")), "first\n");
    EXPECT_TRUE(ofFile::doesFileExist("deep/er/settings.txt"));

    ofFile source(tmp.file("deep/er/settings.txt"), ofFile::Reference);
    EXPECT_TRUE(source.copyTo("copies/one.txt"));
    EXPECT_EQ(readText(tmp.file("copies/one.txt")), "first\n");

    writeText(tmp.file("copies/two.txt"), "keep me");
    // The target already exists and overwriting is not requested, so the copy fails and the text
    // "keep me" stays. Passing true as the third argument replaces it.
    EXPECT_FALSE(source.copyTo(tmp.file("copies/two.txt"), false));
    EXPECT_EQ(readText(tmp.file("copies/two.txt")), "keep me");
    EXPECT_TRUE(source.copyTo(tmp.file("copies/two.txt"), false, true));
    EXPECT_EQ(readText(tmp.file("copies/two.txt")), "first\n");

    EXPECT_FALSE(ofFile(tmp.file("missing.txt"), ofFile::Reference).copyTo("x.txt"));
}

// A writer asked for the disk syncs the file before it closes and checks
// that as well: a pipe takes the bytes but cannot be synced. Asked only to
// hand the bytes to the system, the same writer closes fine.
TEST_F(FileUtilsTest, WriterForTheDiskSyncsBeforeClosingAndReportsASyncThatFails) {
    const std::string pipe = tmp.file("pipe");
    // A FIFO accepts the five bytes but cannot be synced, and fsync on it fails with EINVAL. Only
    // the onDisk writer syncs, so only its close reports "Invalid argument".
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        ofFileDurability durability;
        bool closed;
        std::string error;
    };
    const Case cases[] = {
        {"handed to the system", ofFileDurability::handedToSystem, true, ""},
        {"on disk", ofFileDurability::onDisk, false, "Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofFileWriter writer(pipe, c.durability);
        ASSERT_TRUE(writer.isOpen()) << writer.error();
        EXPECT_EQ(writer.write("frame", 5), 5u);
        EXPECT_EQ(writer.close(), c.closed);
        EXPECT_EQ(writer.error(), c.error);
    }

    // A copy is synced: on a real file that works and the bytes are all there.
    const std::string source = tmp.file("logo.wav");
    // whyNot receives the reason if the checked copy fails, and it is printed with the assertion.
    writeText(source, std::string(100000, 'x'));
    std::string whyNot;
    EXPECT_TRUE(ofCopyFileChecked(source, tmp.file("copy.wav"), whyNot)) << whyNot;
    EXPECT_EQ(readText(tmp.file("copy.wav")), std::string(100000, 'x'));
}

TEST_F(FileUtilsTest, DirectoryListsAllowedExtensionsSorted) {
    for (const char* name : {"b.svg", "a.SVG", "c.txt", ".hidden.svg"}) writeText(tmp.file(std::string("claims/") + name).c_str(), "");
    ASSERT_TRUE(ofDirectory::createDirectory("claims", true, true));
    writeText(tmp.file("claims/b.svg"), "");
    writeText(tmp.file("claims/a.SVG"), "");
    writeText(tmp.file("claims/c.txt"), "");
    writeText(tmp.file("claims/.hidden.svg"), "");
    ofDirectory dir;
    dir.allowExt("svg");
    // allowExt matches regardless of case and leaves out the dot file, giving a.SVG and b.svg
    // sorted by name. With no filter the three visible files are listed, and a missing folder
    // lists zero.
    EXPECT_EQ(dir.listDir("claims"), 2u);
    EXPECT_EQ(dir.getName(0), "a.SVG");
    EXPECT_EQ(dir.getName(1), "b.svg");
    ofDirectory all(tmp.file("claims"));
    EXPECT_EQ(all.listDir(), 3u);
    EXPECT_EQ(ofDirectory(tmp.file("nope")).listDir(), 0u);

    // Without the recursive flag, the missing parents a and a/b make the creation fail; with the
    // flag the whole chain is made.
    EXPECT_FALSE(ofDirectory::createDirectory("a/b/c", true, false));
    EXPECT_TRUE(ofDirectory::createDirectory("a/b/c", true, true));
    EXPECT_TRUE(ofDirectory::doesDirectoryExist("a/b/c"));
}

}  // namespace
