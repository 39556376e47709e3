// The games' catalogue: its two sources, the button order, unknown keys, and the picture
// downloads at base factors 2 and 3 from a loopback image host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "ofxHttpUtils.h"
#include "online/FeaturedManager.h"
#include "online/UniverseManager.h"

namespace {

// Drives the catalogue manager with JSON texts built as plain strings, handed over either as a
// file with one text per line or as configuration keys. Each test loads them and compares what
// getGame() returns for a key. The download tests add a loopback peer and an HTTP client, call
// update() in a loop until no download is pending, and expect the listener to be told on that same
// thread.
std::string universeTestGame(const std::string& id, const std::string& buttons) {
    // The buttons text lands unescaped between the brackets, so an empty one gives an empty array
    // and several need their commas from the caller.
    return "{\"id\":\"" + id + "\",\"banner_uri\":\"" + id + "_banner.png\",\"buttons\":[" + buttons +
           "],\"scr\":[\"s1.png\",\"s2.png\"],\"game_img\":\"logo.png\",\"desc1\":\"" + id + " one\"}";
}

std::string universeTestButton(int type, const std::string& id) {
    return "{\"type\":" + std::to_string(type) + ",\"id\":\"" + id + "\",\"img_uri\":\"" + id +
           ".png\",\"click_uri\":\"https://example.org/" + id + "\"}";
}

class UniverseCountingListener : public UniverseManagerListener {
public:
    void onUniverseUpdated() override {
        ++calls;
        // The old value takes part in the test, so a single call from another thread leaves the
        // flag false for good.
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    int calls = 0;
    bool onMainThread = true;
    std::thread::id mainThread = std::this_thread::get_id();
};

class UniverseManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.setDocumentRoot(dir.file("doc"));
        app.setResourceRoot(dir.file("res"));
        app.setAspectFolder("test");
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        manager.setBaseFactor(1.0f);
    }
    // Downloads stop here because a derived fixture's HTTP client and listener are destroyed
    // before the manager that was given their addresses.
    void TearDown() override {
        manager.stopDownloads();
        Application::setInstance(nullptr);
    }
    // Line order carries the meaning: the ids first, then one order text for each key, then one
    // game text for each key. A full catalogue of three keys therefore takes 1 + 3 + 3 = 7 lines.
    void writeCatalogue(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        dir.write("res/aspect/test/universe/universe.json", text);
    }
    // Gives up after 500 rounds of about 10 ms, so a stuck download fails the caller's assertion
    // after some five seconds instead of hanging the run.
    template <class Condition>
    bool framesUntil(Condition condition) {
        for (int i = 0; i < 500; ++i) {
            manager.update();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::vector<std::string> buttonIds(const std::string& key) {
        std::vector<std::string> ids;
        for (const UniverseButton& button : manager.getGame(key).buttons) ids.push_back(button.id);
        return ids;
    }

    // Declared first and so destroyed last: the directory outlives the application and the manager
    // that work in it.
    TempDir dir;
    Application app;
    UniverseManager manager;
};

TEST_F(UniverseManagerTest, TheConfigurationWinsOverTheResourceFile) {
    writeCatalogue({"{\"ids\":[\"file_game\"]}", "{\"banners\":[]}", universeTestGame("file", "")});
    Config& config = *app.getConfig();
    // The list names the keys; each key holds a game text, and the key with _order added holds its
    // button order. g2 has no order entry and still has to load.
    config.setString("universe_baners", "{\"ids\":[\"g1\",\"g2\"]}");
    config.setString("g1", universeTestGame("one", universeTestButton(0, "b")));
    config.setString("g1_order", "{\"banners\":[\"b\"]}");
    config.setString("g2", universeTestGame("two", ""));
    manager.load();
    ASSERT_EQ(manager.games().size(), 2u);
    EXPECT_EQ(manager.getGame("g1").id, "one");
    EXPECT_EQ(buttonIds("g1"), std::vector<std::string>{"b"});
    EXPECT_EQ(manager.getGame("g2").id, "two");
    EXPECT_EQ(manager.games().count("file_game"), 0u);
}

TEST_F(UniverseManagerTest, AShortResourceFileLeavesTheLastKeysEmptyButValid) {
    // Three keys would need seven lines and five are written, so the first game text goes to k1
    // and none is left for k2 and k3.
    writeCatalogue({"{\"ids\":[\"k1\",\"k2\",\"k3\"]}", "{\"banners\":[\"b\"]}", "{\"banners\":[\"x\"]}",
                    "{\"banners\":[]}", universeTestGame("first", universeTestButton(2, "b"))});
    manager.load();
    const UniverseGame first = manager.getGame("k1");
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.id, "first");
    EXPECT_EQ(first.desc1, "first one");
    EXPECT_EQ(first.screenshots.size(), 2u);
    EXPECT_EQ(buttonIds("k1"), std::vector<std::string>{"b"});
    for (const char* key : {"k2", "k3"}) {
        const UniverseGame game = manager.getGame(key);
        // A missing game text still counts as valid, whereas a text that cannot be parsed does
        // not, as the cases of the next test show.
        EXPECT_TRUE(game.valid) << key;
        EXPECT_TRUE(game.id.empty()) << key;
        EXPECT_TRUE(game.buttons.empty()) << key;
    }
}

TEST_F(UniverseManagerTest, TheOrderTextChoosesAndRepeatsButtons) {
    const std::string buttons = universeTestButton(0, "a") + "," + universeTestButton(1, "b") + "," +
                                universeTestButton(1, "c");
    struct Case {
        const char* what;
        std::string order;
        std::string game;
        std::vector<std::string> ids;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"listed twice, one left out", "{\"banners\":[\"c\",\"a\",\"c\"]}", universeTestGame("g", buttons),
         {"c", "a", "c"}, true},
        {"no banners member", "{}", universeTestGame("g", buttons), {}, true},
        {"an unknown id", "{\"banners\":[\"zz\",\"b\"]}", universeTestGame("g", buttons), {"b"}, true},
        {"a game text without banner", "{\"banners\":[\"a\"]}", "{\"id\":\"g\",\"buttons\":[" + buttons + "]}", {},
         false},
        {"a game text that is no JSON", "{\"banners\":[\"a\"]}", "not json", {}, false},
    };
    // One manager serves all cases, so each load() has to replace the previous game: buttons left
    // over from c, a, c would show up in the second case, which expects none.
    for (const Case& c : cases) {
        writeCatalogue({"{\"ids\":[\"g\"]}", c.order, c.game});
        manager.load();
        EXPECT_EQ(buttonIds("g"), c.ids) << c.what;
        EXPECT_EQ(manager.getGame("g").valid, c.valid) << c.what;
    }
    const UniverseGame unknown = manager.getGame("never_listed");
    // An unlisted key also comes back valid, so valid alone does not prove that a game exists.
    EXPECT_TRUE(unknown.valid);
    EXPECT_TRUE(unknown.banner.uri.empty());
}

class UniverseDownloadTest : public UniverseManagerTest {
protected:
    void SetUp() override {
        UniverseManagerTest::SetUp();
        manager.setHttpClient(&http);
        manager.addListener(&listener);
    }
    void catalogueOf(const std::string& banner, const std::string& icon) {
        writeCatalogue({"{\"ids\":[\"g\"]}", "{\"banners\":[]}",
                        "{\"id\":\"g\",\"banner_uri\":\"" + banner + "\",\"icon\":\"" + icon + "\"}"});
        manager.load();
    }
    // The local path must lie under dir, since that prefix and one separator are cut off to get
    // the relative name for read(). An absent file gives a marker that no stored text equals.
    std::string stored(const std::string& address) {
        std::string text;
        const std::string file = localPathForUrl(address);
        if (!std::filesystem::exists(file)) return "(missing)";
        return dir.read(file.substr(dir.path().size() + 1));
    }
    testpeer::TestPeer peer;
    ofxHttpUtils http;
    UniverseCountingListener listener;
};

TEST_F(UniverseDownloadTest, FactorTwoStoresScaledAnswersAndFallsBackToThePlainAddress) {
    manager.setBaseFactor(2.0f);
    peer.on("/u/banner@2x.png", testpeer::Answer::text(200, "BANNER2X", "image/png"));
    peer.on("/u/icon.png", testpeer::Answer::text(200, "ICON1X", "image/png"));
    catalogueOf(peer.url("/u/banner.png"), peer.url("/u/icon.png"));
    manager.downloadImages();
    ASSERT_TRUE(framesUntil([this] { return manager.pendingDownloads().empty(); }));
    EXPECT_EQ(stored(peer.url("/u/banner@2x.png")), "BANNER2X");
    EXPECT_EQ(stored(peer.url("/u/icon.png")), "ICON1X");
    // One call for each stored picture: the icon's unanswered @2x address leads to a second
    // request but to no extra call.
    EXPECT_EQ(listener.calls, 2);
    EXPECT_TRUE(listener.onMainThread);
    const UniverseGame game = manager.getGame("g");
    EXPECT_TRUE(game.banner.remote);
    EXPECT_EQ(game.banner.uri, localPathForUrl(peer.url("/u/banner@2x.png")));
    EXPECT_EQ(game.icon.uri, localPathForUrl(peer.url("/u/icon.png"))) << "no @2x file: the plain one";

    // stored pictures are not asked for again
    const std::size_t asked = peer.requestCount();
    manager.downloadImages();
    EXPECT_TRUE(manager.pendingDownloads().empty());
    EXPECT_EQ(peer.requestCount(), asked);
}

TEST_F(UniverseDownloadTest, FactorThreeStoresItsImagesToo) {
    manager.setBaseFactor(3.0f);
    peer.on("/u/banner@3x.png", testpeer::Answer::text(200, "BANNER3X", "image/png"));
    // The empty icon address must start no download, which is why a single call is expected below.
    catalogueOf(peer.url("/u/banner.png"), "");
    manager.downloadImages();
    ASSERT_TRUE(framesUntil([this] { return manager.pendingDownloads().empty(); }));
    EXPECT_EQ(stored(peer.url("/u/banner@3x.png")), "BANNER3X");
    EXPECT_EQ(manager.getGame("g").banner.uri, localPathForUrl(peer.url("/u/banner@3x.png")));
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(UniverseDownloadTest, AListenerThatLeftIsNotTold) {
    peer.on("/u/banner.png", testpeer::Answer::text(200, "B", "image/png"));
    catalogueOf(peer.url("/u/banner.png"), "");
    manager.removeListener(&listener);
    manager.downloadImages();
    ASSERT_TRUE(framesUntil([this] { return manager.pendingDownloads().empty(); }));
    EXPECT_EQ(listener.calls, 0);
}

}  // namespace
