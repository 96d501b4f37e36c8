// String, number and colour utilities, including under a German locale.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <locale>

#include "LogCapture.h"
#include "ofMain.h"

namespace {

// ofToString gives default stream formatting: six significant digits, so 1/3 gives 0.333333 and
// 1234567 switches to exponent form. With a precision, the value shows that many digits after the
// point. A width with a fill pads 7 to 00007 but never cuts a longer number.
TEST(Utils, ToStringAsADefaultStreamWritesIt) {
    struct Case { std::string got, expected; };
    const Case cases[] = {
        {ofToString(0.5f), "0.5"},
        {ofToString(1.0f / 3.0f), "0.333333"},
        {ofToString(1234567.0f), "1.23457e+06"},
        {ofToString(2.0), "2"},
        {ofToString(42), "42"},
        {ofToString(3.14159f, 2), "3.14"},
        {ofToString(7, 5, '0'), "00007"},
        {ofToString(123456, 5, '0'), "123456"},
        {ofToString("text"), "text"},
    };
    // Every case is checked, so one run reports each mismatch on its own.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Utils, ParsesLeadingNumbersAndGivesZeroOtherwise) {
    EXPECT_FLOAT_EQ(ofToFloat("0.5"), 0.5f);
    EXPECT_FLOAT_EQ(ofToFloat(" 2.25xyz"), 2.25f);
    EXPECT_FLOAT_EQ(ofToFloat("1e3"), 1000.0f);
    EXPECT_FLOAT_EQ(ofToFloat("abc"), 0.0f);
    EXPECT_FLOAT_EQ(ofToFloat(""), 0.0f);
    EXPECT_EQ(ofToInt("-17"), -17);
    EXPECT_EQ(ofToInt("12.9"), 12);
    EXPECT_EQ(ofToInt("x"), 0);
}

// Switches the global locale to one that uses a decimal comma, then checks that parsing and
// formatting still use the dot.
TEST(Utils, NumbersKeepTheDotUnderAGermanLocale) {
    std::locale previous;
    bool haveGerman = true;
    try {
        // The std::locale constructor throws runtime_error when the named locale is not installed.
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        haveGerman = false;
    }
    // Even without the German locale installed, a comma-decimal C locale can't be set,
    // so at least check the global stream locale is ignored.
    if (!haveGerman) std::setlocale(LC_NUMERIC, "C");
    EXPECT_FLOAT_EQ(ofToFloat("0.5"), 0.5f);
    EXPECT_EQ(ofToString(0.5f), "0.5");
    EXPECT_EQ(ofToString(1234.5, 1), "1234.5");
    // Restores the C++ global locale, then resets the C locale so later tests run under "C".
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

TEST(Utils, SplitReplaceAndSanitize) {
    // Empty fields are kept by default. The third argument drops them, and the fourth trims spaces
    // around each field.
    EXPECT_EQ(ofSplitString("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(ofSplitString("a,b,,c", ",", true), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ofSplitString(" a | b ", "|", false, true), (std::vector<std::string>{"a", "b"}));
    // An empty input yields one empty field, not an empty vector.
    EXPECT_EQ(ofSplitString("", ","), (std::vector<std::string>{""}));
    std::string s = "$(a) and $(a)";
    // The replacement contains the search text, yet each occurrence is replaced once: the result
    // is "x$(a)", not a growing chain of x.
    ofStringReplace(s, "$(a)", "x$(a)");
    EXPECT_EQ(s, "x$(a) and x$(a)");
    std::string unchanged = "abc";
    // An empty search string changes nothing.
    ofStringReplace(unchanged, "", "z");
    EXPECT_EQ(unchanged, "abc");

    // Valid UTF-8 passes through unchanged. Each invalid byte or sequence becomes the three-byte
    // sequence in the expected strings, so the overlong pair yields two of them.
    EXPECT_EQ(ofSanitizeUTF8("plain"), "plain");
    EXPECT_EQ(ofSanitizeUTF8("gr\xC3\xBC\xC3\x9F"), "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(ofSanitizeUTF8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ofSanitizeUTF8("\xC3"), "\xEF\xBF\xBD");              // truncated sequence
    EXPECT_EQ(ofSanitizeUTF8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong form
    EXPECT_EQ(ofSanitizeUTF8("\xED\xA0\x80").substr(0, 3), "\xEF\xBF\xBD");  // surrogate
}

// ofMap maps linearly. For example, 5 in [0,10] maps to 5/10 × 100 = 50, and 15 maps to 150 unless
// clamped.
TEST(Math, MapAndClampEdgeCases) {
    struct Case { float v, inMin, inMax, outMin, outMax; bool clamp; float expected; };
    const Case cases[] = {
        {5, 0, 10, 0, 100, false, 50},
        {15, 0, 10, 0, 100, false, 150},
        {15, 0, 10, 0, 100, true, 100},
        {-5, 0, 10, 0, 100, true, 0},
        {15, 0, 10, 100, 0, true, 0},      // reversed output range clamps to its ends
        {-5, 0, 10, 100, 0, true, 100},
        {2, 10, 0, 0, 1, false, 0.8f},     // reversed input range
        {3, 1, 1, 7, 9, false, 7},         // empty input range gives outMin
        {3, 1, 1 + FLT_EPSILON / 2, 7, 9, true, 7},
    };
    // The message prints the case's ranges, so a failure names its row.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ofMap(c.v, c.inMin, c.inMax, c.outMin, c.outMax, c.clamp), c.expected)
            << c.v << " in [" << c.inMin << "," << c.inMax << "] -> [" << c.outMin << "," << c.outMax << "]";
    }
    // In range the value is returned; below lo it gives lo and above hi it gives hi.
    EXPECT_EQ(ofClamp(5, 0, 10), 5);
    EXPECT_EQ(ofClamp(-1, 0, 10), 0);
    EXPECT_EQ(ofClamp(11, 0, 10), 10);
    // With lo > hi the first test wins, exactly as written.
    EXPECT_EQ(ofClamp(5, 10, 0), 10);
    EXPECT_EQ(ofClamp(-5, 10, 0), 10);
}

// Each channel is computed on its own and clamped to 0..255, and the alpha of the left operand is
// kept. For example, 200+100 gives 255, 50+10 gives 60, 100−200 gives 0, and 50/2 gives 25.
TEST(Color, ArithmeticClampsAndKeepsTheLeftAlpha) {
    ofColor a(200, 100, 50, 128), b(100, 200, 10, 255);
    EXPECT_EQ(a + b, ofColor(255, 255, 60, 128));
    EXPECT_EQ(a - b, ofColor(100, 0, 40, 128));
    EXPECT_EQ(a * 2.0f, ofColor(255, 200, 100, 128));
    EXPECT_EQ(a / 2.0f, ofColor(100, 50, 25, 128));
    // One value gives grey with alpha 255, and two values give grey with that alpha.
    EXPECT_EQ(ofColor(10), ofColor(10, 10, 10, 255));
    EXPECT_EQ(ofColor(10, 20), ofColor(10, 10, 10, 20));
    // Copies the colour and replaces only its alpha.
    EXPECT_EQ(ofColor(ofColor(1, 2, 3, 4), 99), ofColor(1, 2, 3, 99));
    EXPECT_EQ(ofColor::fromHex(0x102030).getHex(), 0x102030);
    // Out-of-range channels clamp, and 12.7 becomes 12, not 13.
    EXPECT_EQ(ofColor(300, -4, 12.7f), ofColor(255, 0, 12));
}

// r spans x 10..40 and y 20..60, and inside() includes the edges.
TEST(Rectangle, QueriesOnNormalAndNegativeExtents) {
    ofRectangle r(10, 20, 30, 40);
    EXPECT_TRUE(r.inside(10, 20));
    EXPECT_TRUE(r.inside(40, 60));
    EXPECT_FALSE(r.inside(40.01f, 30));
    EXPECT_FALSE(r.inside(9.99f, 30));
    // A negative width and height describe the same area counted from the other corner, so the
    // minimum X is 40−30 = 10.
    ofRectangle neg(40, 60, -30, -40);
    EXPECT_FLOAT_EQ(neg.getMinX(), 10);
    EXPECT_FLOAT_EQ(neg.getMaxY(), 60);
    EXPECT_TRUE(neg.inside(20, 30));
    EXPECT_TRUE(r.intersects(ofRectangle(35, 55, 10, 10)));
    EXPECT_FALSE(r.intersects(ofRectangle(40, 20, 5, 5)));  // touching edges don't overlap
    // The union is the smallest box holding both: x 0..40 and y 0..60, giving width 40 and height
    // 60.
    EXPECT_EQ(r.getUnion(ofRectangle(0, 0, 5, 5)), ofRectangle(0, 0, 40, 60));
    ofRectangle g(0, 0, 0, 0);
    g.growToInclude(-5, 7);
    // Growing the empty box at the origin to reach (-5, 7) gives x −5..0 and y 0..7.
    EXPECT_EQ(g, ofRectangle(-5, 0, 5, 7));
    EXPECT_EQ(r.getMin(), ofVec3f(10, 20, 0));
    EXPECT_EQ(r.getMax(), ofVec3f(40, 60, 0));
}

// What a channel received, as "level|module|message".
std::vector<std::string> received(const testing_support::LogCapture& log) {
    // Messages logged without a module show an empty middle field, as in "error||value 7".
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        lines.push_back(ofGetLogLevelName(line.level) + "|" + line.module + "|" + line.message);
    return lines;
}

// With the level at warning, the notice is filtered out. The printf-style form and the module-less
// stream form both reach the channel.
TEST(Log, LevelsFilterAndTheChannelCapturesBothForms) {
    std::vector<std::string> lines;
    {
        testing_support::LogCapture log;
        ofSetLogLevel(OF_LOG_WARNING);
        ofLogNotice("mod") << "dropped";
        ofLogWarning("mod") << "kept " << 3;
        ofLog(OF_LOG_ERROR, "value %d", 7);
        ofLogError() << "plain";
        // The level goes back to notice before the capture ends, so later tests log at the usual
        // level.
        ofSetLogLevel(OF_LOG_NOTICE);
        lines = received(log);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"warning|mod|kept 3", "error||value 7", "error||plain"}));
}

// The console sink itself: notices on standard output, warnings and errors on
// standard error; a plain line shows its text alone, and a channel still gets
// its level and module.
TEST(Log, TheConsoleShowsPlainLinesAsTheyStandOnTheStreamOfTheirLevel) {
    // Both streams are captured before any logging, so each line can be checked for the stream it
    // landed on.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ofLogNotice("mod") << "tagged";
    // A plain line goes to the stream chosen by its level but shows no level or module prefix.
    ofLogPlain(OF_LOG_NOTICE, "mod") << "as it stands " << 1;
    ofLogPlain(OF_LOG_WARNING, "mod") << "[unit] its own prefix";
    ofLogError("mod") << "failed";
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[notice] mod: tagged\nas it stands 1\n");
    EXPECT_EQ(err, "[unit] its own prefix\n[error] mod: failed\n");

    std::vector<std::string> lines;
    {
        testing_support::LogCapture log;
        ofLogPlain(OF_LOG_WARNING, "mod") << "[unit] its own prefix";
        // Plain lines are filtered by level too, so "below the level" never reaches the channel.
        ofSetLogLevel(OF_LOG_ERROR);
        ofLogPlain(OF_LOG_NOTICE, "mod") << "below the level";
        ofSetLogLevel(OF_LOG_NOTICE);
        lines = received(log);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"warning|mod|[unit] its own prefix"}));
}

}  // namespace
