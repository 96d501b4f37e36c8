#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "AppSettings.h"
#include "KuiConfig.h"
#include "LogoDrawSupport.h"
#include "PrivateConfigHome.h"
#include "ScriptedDialogBackend.h"
#include "TestWindow.h"
#include "VelmarLogoRendererUi.h"
#include "kui.h"
#include "ofxIniSettings.h"
#include "ofxSystemUtils.h"

using testing_support::TempDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A settings file of its own in a temporary configuration folder, and an empty cache.
class DealerFields : public ::testing::Test {
protected:
    void SetUp() override {
        settingsCache.clear();
    }
    void TearDown() override {
        ofxDeskhost::setDialogBackend(nullptr);
    }
    // Starts the store on a file with this content (none: no file at all).
    void startWith(const char* content) {
        if (content) {
            const std::string path = ofxToWritableDataPath("settings.txt");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << content;
        }
        initAppSettings();
    }
    std::string settingsText() { return readFile(ofxToWritableDataPath("settings.txt")); }

    // The five fields as a dealership frame leaves them, side by side.
    VelmarLogoRendererUi drawnFields() {
        VelmarLogoRendererUi ui;
        float x = 10;
        for (const DealerField& f : dealerFields()) {
            ui.elements.push_back({f.key, f.label, f.defaultValue, ofRectangle(x, 300, 80, 20), ofColor(255), 12});
            x += 100;
        }
        return ui;
    }

    PrivateConfigHome home;
};

}  // namespace

TEST_F(DealerFields, DefaultsAreWrittenOnFirstUse) {
    startWith(nullptr);
    for (const DealerField& f : dealerFields()) EXPECT_EQ(getCachedSetting(f.key, f.defaultValue), f.defaultValue);
    const std::string text = settingsText();
    EXPECT_NE(text.find("dealership.name=Dealer Name"), std::string::npos) << text;
    EXPECT_NE(text.find("dealership.street=1234 Street Here"), std::string::npos);
    EXPECT_NE(text.find("dealership.city=Anycity"), std::string::npos);
    EXPECT_NE(text.find("dealership.phone=123-456-7891"), std::string::npos);
    EXPECT_NE(text.find("dealership.url="), std::string::npos);
    // Later uses come from the cache; the reference stays the same.
    EXPECT_EQ(&getCachedSetting("dealership.name", "x"), &getCachedSetting("dealership.name", "y"));
}

TEST_F(DealerFields, StoredValuesWinAndAClearedFieldStaysEmpty) {
    startWith(
        "dealership.name=Autohaus Nord\n"
        "dealership.street=\n"
        "dealership.city=---NO---NO---\n");
    EXPECT_EQ(getCachedSetting("dealership.name", "Dealer Name"), "Autohaus Nord");
    EXPECT_EQ(getCachedSetting("dealership.street", "1234 Street Here"), "");
    EXPECT_EQ(getCachedSetting("dealership.city", "Anycity"), "Anycity");
    EXPECT_EQ(getCachedSetting("dealership.phone", "123-456-7891"), "123-456-7891");

    // After a restart the cleared field is still empty.
    settingsCache.clear();
    initAppSettings();
    EXPECT_EQ(getCachedSetting("dealership.street", "1234 Street Here"), "");
    EXPECT_EQ(getCachedSetting("dealership.city", "Anycity"), "Anycity");
}

TEST_F(DealerFields, EditDialogPersistsTheNewTexts) {
    startWith(nullptr);
    auto dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
    ofxDeskhost::setDialogBackend(dialogs);
    dialogs->push({true, {}, {"Velmar Süd", "", "Ulm", "0731-1", "velmar-sued.example"}});

    VelmarLogoRendererUi ui = drawnFields();
    const ofRectangle preview(0, 0, 640, 480);
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(230, 310), preview));  // the city field

    ASSERT_EQ(dialogs->prompts.size(), 1u);
    const auto& prompt = dialogs->prompts[0];
    EXPECT_EQ(prompt.kind, "fields");
    EXPECT_EQ(prompt.message, "Edit");
    ASSERT_EQ(prompt.fields.size(), 5u);
    EXPECT_EQ(prompt.fields[0].label, "Dealer Name");
    EXPECT_EQ(prompt.fields[0].value, "Dealer Name");
    EXPECT_EQ(prompt.fields[4].label, "Website");

    EXPECT_EQ(getCachedSetting("dealership.name", "Dealer Name"), "Velmar Süd");
    EXPECT_EQ(getCachedSetting("dealership.street", "1234 Street Here"), "");
    EXPECT_EQ(getCachedSetting("dealership.city", "Anycity"), "Ulm");
    const std::string text = settingsText();
    EXPECT_NE(text.find("dealership.name=Velmar Süd"), std::string::npos) << text;
    EXPECT_NE(text.find("dealership.city=Ulm"), std::string::npos);

    // The edit survives a restart, the cleared street included.
    settingsCache.clear();
    initAppSettings();
    EXPECT_EQ(getCachedSetting("dealership.name", "Dealer Name"), "Velmar Süd");
    EXPECT_EQ(getCachedSetting("dealership.street", "1234 Street Here"), "");

    // Cancel changes nothing but still counts as handled.
    dialogs->pushNo();
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(20, 305), preview));
    EXPECT_EQ(getCachedSetting("dealership.city", "Anycity"), "Ulm");
}

// The settings file is shared with another instance and with hand edits: a
// text read from it is never written back, and the form writes only the
// fields the user changed, so the other writer's texts stay.
TEST_F(DealerFields, TextsAnotherWriterChangedStayWhenTheFormSavesOne) {
    startWith(
        "dealership.name=Autohaus Nord\n"
        "dealership.street=Am Markt 1\n"
        "dealership.city=Kiel\n"
        "dealership.phone=0431-1\n");
    const std::string path = ofxToWritableDataPath("settings.txt");

    // Another instance changes the street before this one first shows it,
    // and adds the website this one's file lacked.
    ofxIniSettings other(path);
    ASSERT_TRUE(other.setString("dealership.street", "Hafenstraße 5"));
    ASSERT_TRUE(other.setString("dealership.url", "nord.example"));
    for (const DealerField& f : dealerFields()) getCachedSetting(f.key, f.defaultValue);
    // ...and the city after this one showed it, by a hand edit of the file.
    std::string text = settingsText();
    const std::string city = "dealership.city=Kiel";
    ASSERT_NE(text.find(city), std::string::npos) << text;
    text.replace(text.find(city), city.size(), "dealership.city=Lübeck");
    std::ofstream(path) << text;

    // The user changes the name only; the form still shows this run's texts.
    auto dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
    ofxDeskhost::setDialogBackend(dialogs);
    dialogs->push({true, {}, {"Autohaus Süd"}});
    VelmarLogoRendererUi ui = drawnFields();
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(30, 310), ofRectangle(0, 0, 640, 480)));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    ASSERT_EQ(dialogs->prompts[0].fields.size(), 5u);
    EXPECT_EQ(dialogs->prompts[0].fields[1].value, "Am Markt 1");

    text = settingsText();
    for (const char* line : {"dealership.name=Autohaus Süd\n", "dealership.street=Hafenstraße 5\n",
                             "dealership.city=Lübeck\n", "dealership.phone=0431-1\n", "dealership.url=nord.example\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "no " << line << "in:\n" << text;
    }

    // Confirming the form without a change writes nothing.
    std::ofstream(path) << "dealership.street=Kaistraße 9\n";
    dialogs->push({true, {}, {}});
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(30, 310), ofRectangle(0, 0, 640, 480)));
    EXPECT_EQ(settingsText(), "dealership.street=Kaistraße 9\n");
}

// A click anywhere on a line (its ends, middle, top and bottom) opens the
// form on that line's field.
TEST_F(DealerFields, AClickOpensTheFormOnTheFieldOfTheLineClicked) {
    startWith(nullptr);
    auto dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
    ofxDeskhost::setDialogBackend(dialogs);
    VelmarLogoRendererUi ui = drawnFields();
    const ofRectangle preview(0, 0, 640, 480);
    for (size_t field = 0; field < ui.elements.size(); ++field) {
        const ofRectangle b = ui.elements[field].bounds;
        const ofVec2f spots[] = {{b.x + 1, b.y + 10},  {b.getRight() - 1, b.y + 10}, {b.getCenter().x, b.y + 10},
                                 {b.getCenter().x, b.y + 1}, {b.getCenter().x, b.getBottom() - 1}};
        for (const ofVec2f& spot : spots) {
            dialogs->pushNo();
            ASSERT_TRUE(ui.handleTouchDown(spot, preview)) << spot.x << "," << spot.y;
            EXPECT_EQ(dialogs->prompts.back().focus, int(field)) << "click at " << spot.x << "," << spot.y;
        }
    }
}

// Texts with characters that no font can draw are refused with their names
// while the form stays open; Cyrillic and Chinese are taken.
TEST_F(DealerFields, TheFormRefusesCharactersNoFontCanDraw) {
    testing_support::TestWindow window{64, 64};
    ASSERT_TRUE(window.ok());
    kui_init();
    startWith(nullptr);
    auto dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
    ofxDeskhost::setDialogBackend(dialogs);
    VelmarLogoRendererUi ui = drawnFields();
    ui.elements[0].bold = ui.elements[4].bold = true;
    const ofRectangle preview(0, 0, 640, 480);

    // U+13000, an Egyptian hieroglyph, and U+E000 (private use) are in no
    // installed font.
    dialogs->push({true, {}, {"Pharao \xF0\x93\x80\x80", "", "Ulm \xEE\x80\x80 \xF0\x93\x80\x80"}});
    dialogs->push({true, {}, {"Автосалон Север", "北京路 8号", "Ulm"}});
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(30, 310), preview));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].refusals,
              (std::vector<std::string>{"These characters cannot be drawn in the picture:\n"
                                        "Dealer Name: \xF0\x93\x80\x80\n"
                                        "City: \xEE\x80\x80 \xF0\x93\x80\x80"}));
    EXPECT_EQ(getCachedSetting("dealership.name", "Dealer Name"), "Автосалон Север");
    EXPECT_EQ(getCachedSetting("dealership.street", "1234 Street Here"), "北京路 8号");
    EXPECT_EQ(getCachedSetting("dealership.city", "Anycity"), "Ulm");

    // Given up after a refusal: nothing changes.
    dialogs->push({true, {}, {"\xF0\x93\x80\x80"}});
    dialogs->pushNo();
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(30, 310), preview));
    EXPECT_EQ(getCachedSetting("dealership.name", "Dealer Name"), "Автосалон Север");
}

TEST_F(DealerFields, ClicksOffTheFieldsOrOutsideThePreviewOpenNothing) {
    startWith(nullptr);
    auto dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
    ofxDeskhost::setDialogBackend(dialogs);
    VelmarLogoRendererUi ui = drawnFields();
    EXPECT_FALSE(ui.handleTouchDown(ofVec2f(95, 310), ofRectangle(0, 0, 640, 480)));   // between two fields
    EXPECT_FALSE(ui.handleTouchDown(ofVec2f(30, 200), ofRectangle(0, 0, 640, 480)));   // above them
    EXPECT_FALSE(ui.handleTouchDown(ofVec2f(30, 310), ofRectangle(0, 0, 640, 250)));   // field outside the preview
    EXPECT_FALSE(VelmarLogoRendererUi().handleTouchDown(ofVec2f(30, 310), ofRectangle(0, 0, 640, 480)));
    EXPECT_TRUE(dialogs->prompts.empty());

    // The preview area is in toolkit units: at scale 2 the touch halves.
    const float oldScale = kui::KuiConfig::scaleFactor;
    kui::KuiConfig::scaleFactor = 2;
    dialogs->pushNo();
    EXPECT_TRUE(ui.handleTouchDown(ofVec2f(30, 310), ofRectangle(0, 0, 320, 240)));
    EXPECT_FALSE(ui.handleTouchDown(ofVec2f(30, 310), ofRectangle(0, 0, 320, 150)));
    kui::KuiConfig::scaleFactor = oldScale;
}

TEST(DealerFieldBox, WindowBoxFromTheModelView) {
    // The platform's screen: y down, modelview moved by half the window.
    const float W = 800, H = 600;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(-W / 2, -H / 2, 0));
    m = glm::translate(m, glm::vec3(100, 200, 0));
    m = glm::scale(m, glm::vec3(2, 2, 1));
    const float* raw = &m[0][0];

    ofRectangle box = fieldBoxInWindow(ofRectangle(10, 20, 50, 12), 30, kui::H_ALIGN_LEFT, 12, raw, 1, W, H);
    EXPECT_FLOAT_EQ(box.x, 100 + 20 - 1);
    EXPECT_FLOAT_EQ(box.y, 200 + 40 - 12 + 1);
    EXPECT_FLOAT_EQ(box.width, 50 * 2 + 2);
    EXPECT_FLOAT_EQ(box.height, 12 * 2 - 1);

    // Wider text: a left-aligned box grows right, a right-aligned one left.
    box = fieldBoxInWindow(ofRectangle(10, 20, 50, 12), 70, kui::H_ALIGN_LEFT, 12, raw, 1, W, H);
    EXPECT_FLOAT_EQ(box.x, 119);
    EXPECT_FLOAT_EQ(box.width, 142);
    box = fieldBoxInWindow(ofRectangle(10, 20, 50, 12), 70, kui::H_ALIGN_RIGHT, 12, raw, 1, W, H);
    EXPECT_FLOAT_EQ(box.x, 100 + 2 * (10 - 20) - 1);
    EXPECT_FLOAT_EQ(box.x + box.width, 100 + 2 * 60 + 1);

    // Scale factor 2: the root is half the window in toolkit units.
    box = fieldBoxInWindow(ofRectangle(10, 20, 50, 12), 30, kui::H_ALIGN_LEFT, 12, raw, 2, W / 2, H / 2);
    EXPECT_FLOAT_EQ(box.x, 100 + 20 - 2);
    EXPECT_FLOAT_EQ(box.width, 104);
}

TEST(DealerFieldHighlight, PulsesOverEveryFieldAndOutlinesTheHoveredOne) {
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    VelmarLogoRendererUi ui;
    bool over = true;
    logo_test::drawOffscreen(200, 100, [&] { over = ui.drawForEditing(ofVec2f(20, 20)); });
    EXPECT_FALSE(over);  // no fields: nothing drawn

    ui.elements.push_back({"a", "A", "", ofRectangle(10, 10, 40, 20), ofColor(255), 12});
    ui.elements.push_back({"b", "B", "", ofRectangle(100, 10, 40, 20), ofColor(255), 12});
    const ofPixels pixels = logo_test::drawOffscreen(200, 100, [&] {
        ofEnableAlphaBlending();
        over = ui.drawForEditing(ofVec2f(120, 20));
    });
    EXPECT_TRUE(over);
    // A faint blue fill over the other field, a solid outline around the hovered one.
    const ofColor faint = pixels.getColor(30, 20);
    EXPECT_GE(faint.b, 25);
    EXPECT_LE(faint.b, 60);
    EXPECT_EQ(faint.r, 0);
    EXPECT_EQ(std::max({pixels.getColor(99, 20).b, pixels.getColor(100, 20).b, pixels.getColor(101, 20).b}), 237);
    EXPECT_EQ(pixels.getColor(70, 20), ofColor(0, 0, 0, 255));
    EXPECT_FALSE(ui.drawForEditing(ofVec2f(80, 80)));
}
