// The shared queue of remote picture downloads: which answers store a picture, which fall back
// on the plain address (by the owner's rule), which leave the address waiting, and that the
// answers of an earlier pass and of a plain address that failed too end nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "ofxHttpUtils.h"
#include "online/FeaturedManager.h"
#include "online/RemoteImageDownloads.h"

namespace {

// The owner of the requests; the real answers of the loopback host are not passed on, so the
// test alone says what arrives.
class RemoteImageSilentOwner : public ofxHttpEventListener {
public:
    ~RemoteImageSilentOwner() override { cancelHttpRequests(); }
    void onResponse(ofxHttpResponse&) override {}
    void onError(ofxHttpResponse&) override {}
};

bool remoteImageAny4xx(int status) { return status >= 400 && status <= 499; }
bool remoteImageOnly404(int status) { return status == 404; }

ofxHttpResponse remoteImageAnswer(const std::string& url, int status, const std::string& body = std::string()) {
    ofxHttpResponse response;
    response.url = url;
    response.status = status;
    response.responseBody = body;
    return response;
}

class RemoteImageDownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.setDocumentRoot(dir.path());
        Application::setInstance(&app);
    }
    void TearDown() override { Application::setInstance(nullptr); }

    TempDir dir;
    Application app;
    testpeer::TestPeer peer;
    ofxHttpUtils http;
    RemoteImageSilentOwner owner;
};

TEST_F(RemoteImageDownloadsTest, EachAnswerStoresFallsBackOrLeavesTheAddressWaiting) {
    enum Way { kResponse, kError };
    struct Case {
        const char* what;
        bool (*fallsBack)(int status);
        Way way;
        int status;
        bool ofThisPass;
        bool stored;
        bool asksPlain;
    };
    const Case cases[] = {
        {"a picture", remoteImageOnly404, kResponse, 200, true, true, false},
        {"a 404 failure, 404 falls back", remoteImageOnly404, kError, 404, true, false, true},
        {"a 403 failure, only 404 falls back", remoteImageOnly404, kError, 403, true, false, false},
        {"a 403 failure, 4xx falls back", remoteImageAny4xx, kError, 403, true, false, true},
        {"a 403 answer, 4xx falls back", remoteImageAny4xx, kResponse, 403, true, false, true},
        {"a 500 answer", remoteImageAny4xx, kResponse, 500, true, false, false},
        {"a 500 failure", remoteImageAny4xx, kError, 500, true, false, false},
        {"a picture not asked for", remoteImageAny4xx, kResponse, 200, false, false, false},
    };
    const std::string plain = peer.url("/img/a.png");
    const std::string scaled = peer.url("/img/a@2x.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteImageDownloads downloads(owner, "test", c.fallsBack);
        downloads.setHttpClient(&http);
        downloads.start({{scaled, plain}});
        const std::string url = c.ofThisPass ? scaled : peer.url("/img/other@2x.png");
        ofxHttpResponse response = remoteImageAnswer(url, c.status, "PICTURE");
        if (c.way == kResponse)
            downloads.onResponse(response);
        else
            downloads.onError(response);
        const std::vector<std::string> stored = downloads.update();
        EXPECT_EQ(stored, c.stored ? std::vector<std::string>{plain} : std::vector<std::string>{});
        const std::string file = localPathForUrl(url);
        EXPECT_EQ(std::filesystem::exists(file), c.stored);
        std::map<std::string, std::string> waiting{{scaled, plain}};
        if (c.stored) waiting.clear();
        if (c.asksPlain) waiting = {{plain, plain}};
        EXPECT_EQ(downloads.pending(), waiting);
        std::filesystem::remove(file);
    }
}

TEST_F(RemoteImageDownloadsTest, APlainAddressThatFailsTooAndAnswersOfAnEarlierPassEndNothing) {
    const std::string plain = peer.url("/img/b.png");
    const std::string scaled = peer.url("/img/b@2x.png");
    RemoteImageDownloads downloads(owner, "test", remoteImageOnly404);
    downloads.setHttpClient(&http);
    downloads.start({{scaled, plain}});
    ofxHttpResponse missing = remoteImageAnswer(scaled, 404);
    downloads.onError(missing);
    EXPECT_TRUE(downloads.update().empty());
    const std::map<std::string, std::string> fellBack{{plain, plain}};
    ASSERT_EQ(downloads.pending(), fellBack);

    // the plain address is asked once: its own 404 leaves it waiting
    ofxHttpResponse plainMissing = remoteImageAnswer(plain, 404);
    downloads.onError(plainMissing);
    EXPECT_TRUE(downloads.update().empty());
    EXPECT_EQ(downloads.pending(), fellBack);
    // the requests of one host run in order: once a later one arrived, a repeat would have too
    http.addUrl(peer.url("/later"), &owner);
    ASSERT_TRUE(peer.waitForRequests(3, std::chrono::seconds(5)));
    std::vector<std::string> asked;
    for (const testpeer::Request& request : peer.requests()) asked.push_back(request.path);
    EXPECT_EQ(asked, (std::vector<std::string>{"/img/b@2x.png", "/img/b.png", "/later"}));

    // a new pass drops the answer that arrived for the earlier one
    ofxHttpResponse late = remoteImageAnswer(plain, 200, "LATE");
    downloads.onResponse(late);
    downloads.start(fellBack);
    EXPECT_TRUE(downloads.update().empty());
    EXPECT_FALSE(std::filesystem::exists(localPathForUrl(plain)));

    // clear forgets the addresses: a picture arriving afterwards is not stored
    ofxHttpResponse picture = remoteImageAnswer(scaled, 200, "B2X");
    downloads.onResponse(picture);
    downloads.clear();
    EXPECT_TRUE(downloads.update().empty());
    EXPECT_TRUE(downloads.pending().empty());
}

}  // namespace
