/*
 * Checks update_list's two steps: isOlder compares dotted version strings part by part as numbers,
 * and readOffer reads a list body for the newest item above the running version. readOffer returns
 * an Offer whose fields are checked only when it is available. The website comes from the list's
 * attribute, or else from the fallback passed in, and a website without a plain http or https
 * scheme means no offer. Bodies that are malformed, empty, deeply nested or very long leave
 * readOffer with no offer, or with the newer item found, instead of a crash.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "UpdateList.h"

using update_list::isOlder;
using update_list::readOffer;

// For example, 1.9 is older than 1.10 because 9 < 10. 1.2 is older than 1.2.0 because it has fewer
// parts, even when the extra part is 0. 1.x is older than 1.1 because x counts as 0 and 0 < 1.
TEST(UpdateList, VersionsCompareNumericallyPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        bool older;
    };
    const Case cases[] = {
        {"1.9", "1.10", true},   {"1.10", "1.9", false},  // numbers, not text
        {"1.2", "1.2.0", true},  {"1.2.0", "1.2", false},  // fewer parts is older
        {"1.2.2", "1.2.2", false},
        {"1.2.2", "1.2.2.1", true},
        {"1.x", "1.0", false},   {"1.0", "1.x", false},    // text counts as 0: equal
        {"1.x", "1.1", true},
        {"2", "10", true},       {"1.2.10", "1.3", true},
        {"", "0", false},        {"", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOlder(c.a, c.b), c.older) << c.a << " < " << c.b;
}

TEST(UpdateList, BodiesOfferOnlyANewerVersionWithAWebAddress) {
    const std::string fallback = "https://fallback.example/update";
    struct Case {
        const char* name;
        std::string body;
        bool offered;
        const char* version;
        const char* title;
        const char* website;
    };
    // Among several items the highest version wins, and of equal versions the first listed is
    // kept, so "b" wins over "d". A missing or empty attribute falls back. A javascript or file
    // scheme, or a blank inside the address, withholds the offer. The entity is left as the
    // literal text "&e;".
    const Case cases[] = {
        {"one newer",
         R"x(<list website="https://site.example/get"><items><item><version>1.3</version><title>Faster</title></item></items></list>)x",
         true, "1.3", "Faster", "https://site.example/get"},
        {"highest of several, first of equals",
         R"x(<list website="http://site.example"><items>
              <item><version>1.2.1</version><title>a</title></item>
              <item><version>1.3</version><title>b</title></item>
              <item><version>1.2.10</version><title>c</title></item>
              <item><version>1.3</version><title>d</title></item></items></list>)x",
         true, "1.3", "b", "http://site.example"},
        {"equal version", R"x(<list><items><item><version>1.2.2</version><title>x</title></item></items></list>)x",
         false, "", "", ""},
        {"one more part", R"x(<list><items><item><version>1.2.2.1</version><title>y</title></item></items></list>)x",
         true, "1.2.2.1", "y", "https://fallback.example/update"},
        {"empty website attribute",
         R"x(<list website=""><items><item><version>2</version><title>z</title></item></items></list>)x", true, "2",
         "z", "https://fallback.example/update"},
        {"no items", R"x(<list website="https://site.example"><items/></list>)x", false, "", "", ""},
        {"no items element", R"x(<list><item><version>9</version></item></list>)x", false, "", "", ""},
        {"malformed", R"x(<list><items><item><version>9</version></items>)x", false, "", "", ""},
        {"not xml", "502 Bad Gateway", false, "", "", ""},
        {"empty body", "", false, "", "", ""},
        {"javascript website",
         R"x(<list website="javascript:alert(1)"><items><item><version>9</version><title>t</title></item></items></list>)x",
         false, "", "", ""},
        {"file website",
         R"x(<list website="file:///etc/passwd"><items><item><version>9</version><title>t</title></item></items></list>)x",
         false, "", "", ""},
        {"website with a blank",
         R"x(<list website="https://a.example/x --flag"><items><item><version>9</version></item></items></list>)x",
         false, "", "", ""},
        {"external entity",
         R"x(<!DOCTYPE l [<!ENTITY e SYSTEM "file:///etc/hostname">]><list><items><item><version>9</version><title>&e;</title></item></items></list>)x",
         true, "9", "&e;", "https://fallback.example/update"},  // never expanded
    };
    // The capture keeps the logged parse errors and refusals out of the test output.
    testing_support::LogCapture log;  // parse errors and refusals are logged, not shown
    for (const Case& c : cases) {
        // Every case reads against a running version of 1.2.2, so version 1.2.2 itself is not
        // newer.
        update_list::Offer offer = readOffer(c.body, "1.2.2", fallback);
        EXPECT_EQ(offer.available, c.offered) << c.name;
        if (!c.offered) continue;
        EXPECT_EQ(offer.version, c.version) << c.name;
        EXPECT_EQ(offer.title, c.title) << c.name;
        EXPECT_EQ(offer.website, c.website) << c.name;
    }
}

// With no website in the list, the fallback decides: an empty or ftp fallback gives no offer,
// while the scheme check ignores case, so HTTPS is accepted.
TEST(UpdateList, WithoutAnyWebsiteNothingIsOffered) {
    const std::string body = R"x(<list><items><item><version>9</version><title>t</title></item></items></list>)x";
    EXPECT_FALSE(readOffer(body, "1.2.2", "").available);
    EXPECT_FALSE(readOffer(body, "1.2.2", "ftp://fallback.example").available);
    EXPECT_TRUE(readOffer(body, "1.2.2", "HTTPS://fallback.example").available);
}

TEST(UpdateList, DeeplyNestedOrHugeListsEndWithoutCrashing) {
    std::string deep = "<list><items><item><version>9</version><title>";
    // 100000 opening tags are never closed, so the body must be rejected as malformed without the
    // nesting exhausting the stack.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    deep += "</title></item></items></list>";
    EXPECT_FALSE(readOffer(deep, "1.2.2", "https://f.example").available);  // malformed

    std::string many = "<list><items>";
    // Only item 5 of the 200000 is newer than 1.2.2, so it must still be found deep inside a huge
    // list.
    for (int i = 0; i < 200000; ++i) many += i == 5 ? "<item><version>9</version></item>" : "<item><version>1.0</version></item>";
    many += "</items></list>";
    EXPECT_TRUE(readOffer(many, "1.2.2", "https://f.example").available);
}
