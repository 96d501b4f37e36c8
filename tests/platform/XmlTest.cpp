/*
 * Tests two XML readers. ofxXmlPoco is a cursor that setTo moves along relative, indexed paths and
 * setToParent moves back up. ofXml returns child and attribute objects that test false when
 * absent. Both must read well-formed text, reject malformed input by logging one line and keeping
 * nothing, and leave DOCTYPE entities unexpanded. The last test reads the atlas shipped with the
 * program through a relative path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWindow.h"
#include "ofLog.h"
#include "ofXml.h"
#include "ofxXmlPoco.h"

namespace {

using testing_support::LogCapture;
// A note sits between the items, so an index such as item[1] counts only item elements and reaches
// version 1.3. The &amp; must come back as "&".
const char* updateList = R"(<?xml version="1.0" encoding="UTF-8"?>
<releases website="https://example.invalid/update">
  <items>
    <item><version>1.2.1</version><title>Fixes</title></item>
    <note>not an item</note>
    <item><version>1.3</version><title>New types &amp; colours</title></item>
    <item><version>1.2.10</version><title>Later fixes</title></item>
  </items>
</releases>)";
}  // namespace

TEST(XmlPoco, WalksIndexedItemsWithRelativePaths) {
    ofxXmlPoco xml;
    ASSERT_TRUE(xml.loadFromBuffer(updateList));
    EXPECT_EQ(xml.getName(), "releases");
    // An attribute reads the same by bare name and in the [@name] form, and a missing one reads as
    // an empty string.
    EXPECT_EQ(xml.getAttribute("website"), "https://example.invalid/update");
    EXPECT_EQ(xml.getAttribute("[@website]"), "https://example.invalid/update");
    EXPECT_EQ(xml.getAttribute("missing"), "");

    ASSERT_TRUE(xml.setTo("items"));
    std::vector<std::string> versions, titles;
    // The loop ends when setTo fails at item[3]. Each pass must climb back to items, or the next
    // relative path would start from the wrong element.
    for (int i = 0; xml.setTo("item[" + std::to_string(i) + "]"); ++i) {
        ASSERT_TRUE(xml.setTo("version"));
        versions.push_back(xml.getValue());
        ASSERT_TRUE(xml.setToParent());
        ASSERT_TRUE(xml.setTo("title"));
        titles.push_back(xml.getValue());
        ASSERT_TRUE(xml.setToParent());
        ASSERT_TRUE(xml.setToParent());
        ASSERT_EQ(xml.getName(), "items");
    }
    EXPECT_EQ(versions, (std::vector<std::string>{"1.2.1", "1.3", "1.2.10"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Fixes", "New types & colours", "Later fixes"}));

    // A path that leads nowhere leaves the cursor where it was.
    EXPECT_FALSE(xml.setTo("item[3]"));
    EXPECT_FALSE(xml.setTo("item[x]"));
    EXPECT_FALSE(xml.setTo("item[1]/nothing"));
    EXPECT_EQ(xml.getName(), "items");
    // A path given to getValue, exists or getNumChildren is read relative to the cursor. Only the
    // three item elements are counted, not the note.
    EXPECT_EQ(xml.getValue("item[1]/version"), "1.3");
    EXPECT_TRUE(xml.exists("item[2]/title"));
    EXPECT_EQ(xml.getNumChildren("item"), 3);

    ASSERT_TRUE(xml.setToParent());
    EXPECT_FALSE(xml.setToParent());  // the root has no enclosing element
    EXPECT_EQ(xml.getName(), "releases");
}

// Each broken text is loaded over a good document. The load must fail, log exactly one line naming
// ofxXmlPoco, and leave nothing of the earlier document behind.
TEST(XmlPoco, MalformedInputLogsAndLeavesAnEmptyDocument) {
    const std::vector<std::string> broken = {"", "not xml at all", "<releases><items></releases>",
                                             "<a>1</a><b>2</b>"};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        ofxXmlPoco xml;
        ASSERT_TRUE(xml.loadFromBuffer(updateList));
        LogCapture log;
        EXPECT_FALSE(xml.loadFromBuffer(text));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].withModule().find("ofxXmlPoco"), std::string::npos);
        EXPECT_FALSE(xml.setTo("items"));
        EXPECT_EQ(xml.getAttribute("website"), "");
        EXPECT_EQ(xml.getValue(), "");
    }
}

// One external entity points at a file, and an internal entity b expands to ten copies of a. The
// load result is ignored, because either refusing the text or leaving the entities unexpanded
// keeps both strings out of the values.
TEST(XmlPoco, DoctypeEntitiesAreNeverExpanded) {
    testing_support::TempDir dir;
    const std::string secret = dir.file("secret.txt");
    std::ofstream(secret) << "top secret";
    const std::string text = "<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" + secret +
                             "\"><!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                             "<r><x>&ext;</x><y>&b;</y></r>";
    ofxXmlPoco xml;
    xml.loadFromBuffer(text);
    EXPECT_EQ(xml.getValue("x").find("top secret"), std::string::npos);
    EXPECT_EQ(xml.getValue("y").find("aaaa"), std::string::npos);

    const std::string path = dir.file("doctype.xml");
    std::ofstream(path) << text;
    // The same text is read from a file through ofXml, which must not pull in the file's contents
    // either.
    ofXml file;
    file.load(path);
    EXPECT_EQ(file.getChild("r").getChild("x").getValue().find("top secret"), std::string::npos);
}

TEST(Xml, ReadsAtlasEntriesFromAFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("ui.xml");
    std::ofstream(path) << R"(<?xml version="1.0"?>
<TextureAtlas imagePath="ui.png">
  <sprite n="handle.png" x="0" y="2" w="16" h="18"/>
  <sprite n="handle@2x.png" x="16" y="0" w="32" h="36" extra="ignored"><nested/></sprite>
  <other n="track.png" x="48" y="0" w="4" h="abc"/>
</TextureAtlas>)";
    ofXml xml;
    ASSERT_TRUE(xml.load(path));
    ofXml atlas = xml.getChild("TextureAtlas");
    ASSERT_TRUE(bool(atlas));
    std::vector<std::string> names;
    std::vector<int> numbers;
    // getChildren() returns every child whatever its name, so the other element is included. An
    // attribute such as h="abc" reads as 0, and extra attributes and nested elements are ignored.
    for (auto& child : atlas.getChildren()) {
        names.push_back(child.getAttribute("n").getValue());
        for (const char* key : {"x", "y", "w", "h"}) numbers.push_back(child.getAttribute(key).getIntValue());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"handle.png", "handle@2x.png", "track.png"}));
    EXPECT_EQ(numbers, (std::vector<int>{0, 2, 16, 18, 16, 0, 32, 36, 48, 0, 4, 0}));
    // getChildren with a name returns only sprite elements: 2 of the 3.
    EXPECT_EQ(atlas.getChildren("sprite").size(), 2u);
    EXPECT_FALSE(bool(atlas.getChild("missing")));
    // A missing child is false, yet its attributes can still be read and come back empty.
    EXPECT_EQ(atlas.getChild("missing").getAttribute("n").getValue(), "");
    EXPECT_FALSE(bool(atlas.getChild("missing").getAttribute("n")));
}

TEST(Xml, MissingOrMalformedFilesLoadNothingAndLog) {
    testing_support::TempDir dir;
    const std::string broken = dir.file("broken.xml");
    std::ofstream(broken) << "<TextureAtlas><sprite n=\"a\"></TextureAtlas>";
    // A file that does not exist and one with an unclosed element must each fail and log one line
    // containing the path.
    for (const std::string& path : {dir.file("absent.xml"), broken}) {
        SCOPED_TRACE(path);
        LogCapture log;
        ofXml xml;
        EXPECT_FALSE(xml.load(path));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].withModule().find(path), std::string::npos);
        EXPECT_FALSE(bool(xml.getChild("TextureAtlas")));
        EXPECT_TRUE(xml.getChild("TextureAtlas").getChildren().empty());
    }
}

TEST(Xml, LoadsTheBundledAtlasByItsDataPath) {
    ofXml xml;
    // A relative path; every sprite in the shipped atlas must name a .png file and have a positive
    // width and height.
    ASSERT_TRUE(xml.load("kui/atlas/ui.xml"));
    auto sprites = xml.getChild("TextureAtlas").getChildren();
    ASSERT_FALSE(sprites.empty());
    for (auto& sprite : sprites) {
        const std::string name = sprite.getAttribute("n").getValue();
        SCOPED_TRACE(name);
        ASSERT_GT(name.size(), 4u);
        EXPECT_EQ(name.substr(name.size() - 4), ".png");
        EXPECT_GT(sprite.getAttribute("w").getIntValue(), 0);
        EXPECT_GT(sprite.getAttribute("h").getIntValue(), 0);
    }
}
