// The update check from start-up to the question: the list fetched from a
// server on the loopback, the answer read during an update, the website
// handed to the desktop's launcher.
#include "AppFixture.h"
#include "LocalHttpServer.h"
#include "ofURLFileLoader.h"
#include "ofxDeskhost.h"

namespace core_test {
namespace {

using testing_support::httpAnswer;
using testing_support::LocalHttpServer;

class UpdateCheck : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        savedWebsite = AppConfig::instance.updateWebsite;
        AppConfig::instance.updateWebsite = "https://fallback.example/download";
        ofxDeskhost::setUriOpener([this](const std::string& uri) {
            opened.push_back(uri);
            return true;
        });
    }
    void TearDown() override {
        AppFixture::TearDown();
        ofxDeskhost::setUriOpener({});
        AppConfig::instance.updateWebsite = savedWebsite;
    }

    // Starts the application against a server that serves body as the list,
    // and runs frames until its answer has been handed to the application.
    void startAgainst(const std::string& body) {
        server = std::make_unique<LocalHttpServer>([body](const std::string&) { return httpAnswer(200, "OK", body); });
        AppConfig::instance.updateUrl = server->url("/versions.xml");
        startApp();
        ASSERT_TRUE(framesUntil([this] { return responses > 0; }, 20s));
        frame();
    }

    std::vector<std::string> opened;
    std::unique_ptr<LocalHttpServer> server;
    // Counts the answers the loader delivers (the application hears them in the same notification).
    int responses = 0;
    ofEventListener counter = ofURLResponseEvent().newListener([this](ofHttpResponse&) { ++responses; }, 300);

private:
    std::string savedWebsite;
};

const char* const newerList =
    R"x(<versions website="https://www.example.com/tvc"><items>
         <item><version>1.2.1</version><title>Old</title></item>
         <item><version>1.3</version><title>Faster renders</title></item>
       </items></versions>)x";

TEST_F(UpdateCheck, NewerVersionIsOfferedAndYesOpensTheListsWebsite) {
    dialogs->pushYes();
    startAgainst(newerList);
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].kind, "yesno");
    EXPECT_EQ(dialogs->prompts[0].message, "There is an update available.");
    EXPECT_EQ(dialogs->prompts[0].text, "Faster renders\n\nDo you want to install it?");
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.example.com/tvc"});
    EXPECT_EQ(server->connections(), 1);
}

TEST_F(UpdateCheck, NoOpensNothing) {
    dialogs->pushNo();
    startAgainst(newerList);
    EXPECT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheck, ListWithoutAWebsiteOpensTheFallback) {
    dialogs->pushYes();
    startAgainst(R"x(<versions><items><item><version>2.0</version><title>New</title></item></items></versions>)x");
    EXPECT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(opened, std::vector<std::string>{"https://fallback.example/download"});
}

TEST_F(UpdateCheck, HostileOrUselessListsOfferNothing) {
    // One application per list would be slow; the first list goes through the
    // whole road, the others straight to the listener.
    dialogs->pushYes();
    startAgainst(
        R"x(<versions website="javascript:alert(1)"><items><item><version>9</version><title>t</title></item></items></versions>)x");
    const std::string lists[] = {
        R"x(<versions website="file:///etc/passwd"><items><item><version>9</version></item></items></versions>)x",
        R"x(<versions><items><item><version>1.2.2</version><title>same</title></item></items></versions>)x",
        R"x(<versions><items/></versions>)x",
        "<versions><items><item><version>9</version>",
        "",
    };
    for (const std::string& body : lists) {
        ofHttpResponse response;
        response.request.url = AppConfig::instance.updateUrl;
        response.data.set(body);
        app->urlResponse(response);
    }
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheck, WithoutAnAddressNoRequestIsMade) {
    LocalHttpServer marker([](const std::string&) { return httpAnswer(200, "OK", "<versions/>"); });
    startApp();
    // Anything the start-up had asked for would be fetched before this.
    ofLoadURLAsync(marker.url("/marker"), "");
    ASSERT_TRUE(framesUntil([this] { return responses > 0; }, 20s));
    frame();
    EXPECT_EQ(marker.requestLines(), std::vector<std::string>{"GET /marker HTTP/1.1"});
    EXPECT_EQ(responses, 1);
    EXPECT_TRUE(dialogs->prompts.empty());
    ofStopURLLoader();
}

}  // namespace
}  // namespace core_test
