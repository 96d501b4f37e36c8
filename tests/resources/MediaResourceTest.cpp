/*
 * Checks the bundled pictures, tutorial videos and principle PDFs by decoding or parsing them.
 * Pictures must fall in a size range and, where drawn over content, have alpha; the timeline
 * handles must be pure white on transparency. The videos are read through a stream probe whose
 * fields are compared as strings. The PDFs are checked by walking their cross-reference table.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "Picture.h"
#include "ResourceFiles.h"

namespace {

struct PictureCase {
    const char* name;
    int minWidth, maxWidth, minHeight, maxHeight;
    // Each case gives inclusive size bounds in pixels; alpha is checked only when set.
    bool alpha;  // drawn over other content, so it needs transparency
};

const PictureCase pictures[] = {
    {"logo.png", 300, 640, 80, 200, true},
    {"getting-started.png", 1600, 3200, 1000, 2200, false},
    {"help/Help_de.png", 800, 2400, 500, 1600, false},
    {"help/Help_en.png", 800, 2400, 500, 1600, false},
    {"timeline-scrubber.png", 16, 48, 20, 60, true},
    {"timeline-scrubber-left.png", 16, 48, 20, 60, true},
};

TEST(MediaResources, PicturesDecodeWithUsableSizes) {
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.name);
        resources::Picture picture(resources::path(c.name));
        ASSERT_TRUE(picture.ok());
        EXPECT_GE(picture.width(), c.minWidth);
        EXPECT_LE(picture.width(), c.maxWidth);
        EXPECT_GE(picture.height(), c.minHeight);
        EXPECT_LE(picture.height(), c.maxHeight);
        if (c.alpha) {
            EXPECT_TRUE(picture.hasAlpha());
        }
    }
}

TEST(MediaResources, TimelineHandlesAreWhiteShapesOnTransparency) {
    // They are tinted when drawn: any colour but white would skew the tint.
    for (const char* name : {"timeline-scrubber.png", "timeline-scrubber-left.png"}) {
        SCOPED_TRACE(name);
        resources::Picture picture(resources::path(name));
        ASSERT_TRUE(picture.ok());
        ASSERT_TRUE(picture.hasAlpha());
        int clear = 0, solid = 0, coloured = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                auto px = picture.rgba(x, y);
                if (px[3] == 0) ++clear;
                if (px[3] == 255) ++solid;
                // Any pixel that is not fully transparent must be pure white RGB, whatever its
                // alpha.
                if (px[3] > 0 && (px[0] != 255 || px[1] != 255 || px[2] != 255)) ++coloured;
            }
        }
        int pixels = picture.width() * picture.height();
        // For example, a 24 x 40 handle of 960 pixels needs over 96 clear and over 240 solid
        // pixels.
        EXPECT_GT(clear, pixels / 10);
        EXPECT_GT(solid, pixels / 4);
        EXPECT_EQ(coloured, 0);
    }
}

TEST(MediaResources, TutorialVideosDecodeAsShortSilentClips) {
    for (const char* name : {"help/Tutorial_TVC_ending.mov", "help/Tutorial_ShortVersion.mov"}) {
        SCOPED_TRACE(name);
        std::string file = resources::path(name);
        auto video = resources::probeStream(file, "v", true);
        ASSERT_FALSE(video.empty());
        EXPECT_EQ(video["errors"], "");
        // Decoding must reach exactly the frame count the container states.
        EXPECT_EQ(video["nb_read_frames"], video["nb_frames"]);
        EXPECT_GT(std::atoi(video["width"].c_str()), 0);
        EXPECT_GT(std::atoi(video["height"].c_str()), 0);
        double seconds = std::atof(video["duration"].c_str());
        EXPECT_GT(seconds, 1.0);
        EXPECT_LT(seconds, 10.0);
        EXPECT_EQ(video["nb_streams"], "1") << "no sound track";
    }
}

TEST(MediaResources, PrincipleSheetsAreWellFormedOnePagePdfs) {
    for (const char* name : {"principles/TVC-Ending-Allgemein.pdf", "principles/TVC-Ending-General.pdf"}) {
        SCOPED_TRACE(name);
        auto bytes = resources::readBytes(resources::path(name));
        std::string pdf(bytes.begin(), bytes.end());
        // rfind from position 0 can only match at the start, so this checks that the file begins
        // with the header.
        ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
        // The end marker has to lie in the last 8 bytes.
        EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);

        // The cross-reference table must point at the objects it names.
        std::smatch start;
        ASSERT_TRUE(std::regex_search(pdf, start, std::regex(R"(startxref\s+(\d+))")));
        size_t xref = std::stoul(start[1]);
        ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
        // Only in-use entries match: ten-digit offset, generation 0 and n. Object numbers are
        // taken as 1, 2, 3 and so on in table order, and each offset must start with "N 0 obj".
        std::regex entry(R"((\d{10}) 00000 n )");
        int object = 1;
        for (std::sregex_iterator it(pdf.begin() + long(xref), pdf.end(), entry), end; it != end; ++it, ++object) {
            size_t offset = std::stoul((*it)[1]);
            EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"), 0)
                << "object " << object;
        }
        // Ending above 3 means at least three in-use entries were matched.
        EXPECT_GT(object, 3);
        // The page tree has to record exactly one page.
        EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
    }
}

}  // namespace
