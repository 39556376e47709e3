// The featured banners' list: its three shapes, the display order, the day of rest after a
// tap, the saved file, and the picture downloads from a loopback image host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "ofxHttpUtils.h"
#include "online/BannersModule.h"
#include "online/FeaturedManager.h"

namespace {

// Checks the banner list as a whole: reading, ordering, choosing, resting after a tap, saving, and
// fetching pictures from a local HTTP peer. Time comes from the variable below, which the
// manager's clock reads and the tests move by hand. The usual path is parse, then getNextBanner,
// then onBannerClicked, which stamps the banner handed out last and writes the list to the
// player's file. Tests of the saved file read it with a second manager, so that nothing remembered
// by the first can help.
int64_t featuredTestNow = 1700000000;

// The application is published as the global instance before a test runs, because the local
// picture paths are built under its document root. It and the manager are destroyed before the
// temporary folder, which is declared first.
class FeaturedManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        featuredTestNow = 1700000000;
        app.setDocumentRoot(dir.path());
        Application::setInstance(&app);
        manager.setClock([] { return featuredTestNow; });
        manager.setBaseFactor(1.0f);
        manager.setPath(dir.file("feature.xml"));
    }
    void TearDown() override { Application::setInstance(nullptr); }

    // The ids of the banners chosen by n calls.
    std::vector<std::string> choose(int n) {
        // Choosing has a side effect: a call goes on from the banner given last, so two equal
        // calls may differ. An empty id in the result means that no banner was free.
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back(manager.getNextBanner().id);
        return ids;
    }
    // Runs the frames' answer handling until the condition holds (at most 5 s).
    template <class Condition>
    bool framesUntil(Condition condition) {
        for (int i = 0; i < 500; ++i) {
            manager.update();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempDir dir;
    Application app;
    FeaturedManager manager;
};

TEST_F(FeaturedManagerTest, ReadsTheThreeShapesInPriorityOrder) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> order;
    };
    // Lower numbers come first, and a banner without a priority sorts before one with 20; banners
    // of equal priority keep the order of the document.
    const std::vector<Case> cases = {
        {"root Banners, equal priorities keep the document",
         "<Banners><banner id=\"c\"/><banner id=\"a\"/><banner id=\"b\"/></Banners>", {"c", "a", "b"}},
        {"top level, as saved", "<banner id=\"x\" priority=\"5\"/><banner id=\"y\" priority=\"1\"/>", {"y", "x"}},
        {"inside result", "<result><banner id=\"r2\" priority=\"20\"/><banner id=\"r1\"/></result>", {"r2", "r1"}},
        {"an element without id is skipped", "<Banners><banner url=\"u\"/><banner id=\"k\"/></Banners>", {"k"}},
    };
    for (const Case& c : cases) {
        FeaturedManager fresh;
        ASSERT_TRUE(fresh.parse(c.text, false)) << c.what;
        EXPECT_EQ(fresh.displayOrder(), c.order) << c.what;
    }
}

TEST_F(FeaturedManagerTest, AListWithoutBannersEmptiesTheTableAndTextThatIsNoXmlChangesNothing) {
    ASSERT_TRUE(manager.parse("<Banners><banner id=\"a\" image=\"a.png\"/></Banners>", true));
    EXPECT_FALSE(manager.parse("not <xml", false));
    EXPECT_EQ(manager.banners().size(), 1u);
    // The last text is sound XML with an unknown root: it counts as a list without banners, so
    // parse still returns true. The case of the root's name therefore matters.
    for (const char* empty : {"<Banners/>", "<result/>", "<banners><banner id=\"lower-case root\"/></banners>"}) {
        ASSERT_TRUE(manager.parse("<banner id=\"a\"/>", false));
        ASSERT_TRUE(manager.parse(empty, false)) << empty;
        EXPECT_TRUE(manager.banners().empty()) << empty;
        EXPECT_TRUE(manager.displayOrder().empty()) << empty;
        EXPECT_EQ(manager.getNextBanner().id, "") << empty;
    }
}

TEST_F(FeaturedManagerTest, AServerListKeepsTheClicksAndEntriesOfTheTable) {
    // The second argument tells whether click times are read: true, as for a saved list, takes 111
    // and 222, and false, as for a server list, ignores 999. The table and the display order are
    // separate, so "b" keeps its click time although it is no longer in the order.
    ASSERT_TRUE(manager.parse("<banner id=\"a\" click=\"111\"/><banner id=\"b\" click=\"222\"/>", true));
    ASSERT_TRUE(manager.parse("<Banners><banner id=\"a\" url=\"new\" click=\"999\"/></Banners>", false));
    EXPECT_EQ(manager.banners().at("a").click, 111u) << "a server's click is not read";
    EXPECT_EQ(manager.banners().at("a").url, "new");
    EXPECT_EQ(manager.banners().at("b").click, 222u) << "an entry the list no longer names stays";
    EXPECT_EQ(manager.displayOrder(), std::vector<std::string>{"a"});
}

TEST_F(FeaturedManagerTest, ASavedListReadsBackInTheSameOrderWithAwkwardTextsIntact) {
    // The text holds the five characters that have XML entities and grows to at least 5000, so
    // neither escaping nor length may change it on the way to the file and back.
    std::string url = "https://example.org/?q=\"quoted\"&x=<tag>'";
    while (url.size() < 5000) url += "a\"<>&";
    // the url comes in escaped as XML wants it
    std::string escaped;
    for (char ch : url) {
        if (ch == '"') escaped += "&quot;";
        else if (ch == '<') escaped += "&lt;";
        else if (ch == '>') escaped += "&gt;";
        else if (ch == '&') escaped += "&amp;";
        else if (ch == '\'') escaped += "&apos;";
        else escaped += ch;
    }
    ASSERT_TRUE(manager.parse("<Banners><banner id=\"c\"/><banner id=\"a\" url=\"" + escaped +
                                  "\" reward=\"7\"/><banner id=\"b\"/></Banners>",
                              false));
    ASSERT_EQ(manager.banners().at("a").url, url);
    featuredTestNow = 1700000000 + 5 * 86400;
    manager.getNextBanner();
    manager.getNextBanner();  // "a"
    manager.onBannerClicked();
    ASSERT_TRUE(std::filesystem::exists(dir.file("feature.xml")));

    FeaturedManager reread;
    reread.setPath(dir.file("feature.xml"));
    ASSERT_TRUE(reread.loadFromFile());
    EXPECT_EQ(reread.displayOrder(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(reread.banners().at("a").url, url);
    EXPECT_EQ(reread.banners().at("a").reward, 7);
    EXPECT_EQ(reread.banners().at("a").click, static_cast<uint32_t>(featuredTestNow));
    EXPECT_EQ(dir.read("feature.xml").find("priority"), std::string::npos) << "the priority is not written";
}

TEST_F(FeaturedManagerTest, ATappedBannerRestsADayAndTheChoiceWrapsAfterTheLastShown) {
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"a.png\"/><banner id=\"b\" image=\"b.png\"/>"
                              "<banner id=\"c\" image=\"c.png\"/>",
                              true));
    EXPECT_EQ(choose(4), (std::vector<std::string>{"a", "b", "c", "a"}));
    manager.onBannerClicked();  // "a" tapped at T
    const int64_t tapped = featuredTestNow;
    struct Case {
        int64_t now;
        std::vector<std::string> chosen;
    };
    // The cases continue one another. The tapped "a" was also the last given, so the first case
    // goes on with b, c, b; the second follows that b with c, b, c, because exactly 86400 s is
    // still rest; the third follows c by wrapping to "a", free again one second later.
    const std::vector<Case> cases = {
        {tapped + 10, {"b", "c", "b"}},
        {tapped + 86400, {"c", "b", "c"}},  // not yet: now must exceed T + 86400
        {tapped + 86401, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        featuredTestNow = c.now;
        EXPECT_EQ(choose(3), c.chosen) << "now - T = " << (c.now - tapped);
    }
}

TEST_F(FeaturedManagerTest, AClockSetBackAfterATapRestsTheBannerOneDayFromNow) {
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"a.png\"/>", true));
    int64_t start = featuredTestNow;
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        SCOPED_TRACE("back " + std::to_string(back) + " s");
        start += 400 * 86400;  // every earlier rest is over
        featuredTestNow = start;
        EXPECT_EQ(choose(1), std::vector<std::string>{"a"});
        manager.onBannerClicked();
        featuredTestNow = start - back;
        EXPECT_EQ(choose(1), std::vector<std::string>{""}) << "resting";
        // The rest must run from the moment the clock was found behind the tap, not from the tap.
        // With back = 1 this is start + 86400, at which a stamp left at start would still rest;
        // one moved to start - 1 is over.
        featuredTestNow += 86401;
        EXPECT_EQ(choose(1), std::vector<std::string>{"a"}) << "a day after the clock went back";
    }
}

// Past 2^32 s (February 2106) a tap still rests its banner a day and its time is saved
// whole; a click time as written (an unsigned 32-bit number from an older file, one beyond the
// 64-bit range, a negative one) reads as the seconds it names, or as now.
TEST_F(FeaturedManagerTest, AcrossTheEndOf32BitSecondsATappedBannerRestsADay) {
    const int64_t kWrap = int64_t(1) << 32;
    auto shownAt = [](FeaturedManager& banners, int64_t now) {
        featuredTestNow = now;
        return banners.getNextBanner().id == "a";
    };
    // The taps lie on both sides of the wrap and on it. Tapped at kWrap - 30 and asked 40 s later,
    // now is kWrap + 10, which in 32 bits would be 10, far before the tap.
    for (int64_t tapped : {kWrap - 86400, kWrap - 30, kWrap - 1, kWrap, kWrap + 30}) {
        SCOPED_TRACE("tapped at " + std::to_string(tapped));
        FeaturedManager banners;
        banners.setClock([] { return featuredTestNow; });
        banners.setBaseFactor(1.0f);
        banners.setPath(dir.file("feature.xml"));
        ASSERT_TRUE(banners.parse("<banner id=\"a\" image=\"a.png\"/>", true));
        ASSERT_TRUE(shownAt(banners, tapped));
        banners.onBannerClicked();
        for (int64_t later : {int64_t(0), int64_t(40), int64_t(86400)})
            EXPECT_FALSE(shownAt(banners, tapped + later)) << later << " s after the tap";
        EXPECT_TRUE(shownAt(banners, tapped + 86401));

        FeaturedManager reread;
        reread.setPath(dir.file("feature.xml"));
        ASSERT_TRUE(reread.loadFromFile());
        EXPECT_EQ(reread.banners().at("a").click, tapped);
    }

    struct Written {
        const char* text;
        int64_t click;
    };
    // A number beyond the 64-bit range and a negative one are read as INT64_MAX, a time after now,
    // so such a banner is treated like one tapped before the clock was set back. 4294967296 shows
    // that the value is not cut to 32 bits.
    const Written written[] = {
        {"12", 12},
        {"4294967295", 4294967295},
        {"4294967296", 4294967296},
        {"99999999999999999999", INT64_MAX},
        {"-1", INT64_MAX},
    };
    for (const Written& w : written) {
        ASSERT_TRUE(manager.parse(std::string("<banner id=\"a\" image=\"a.png\" click=\"") + w.text + "\"/>", true));
        EXPECT_EQ(manager.banners().at("a").click, w.click) << w.text;
    }
    // a click of an older file at the last 32-bit second rests its day across the wrap
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"a.png\" click=\"4294967295\"/>", true));
    // The click at kWrap - 1 plus 86400 is kWrap + 86399, and now must exceed that.
    EXPECT_FALSE(shownAt(manager, kWrap + 86399));
    EXPECT_TRUE(shownAt(manager, kWrap + 86400));
}

// A stored press after now (a clock that was set back, a negative time, one beyond 64 bits)
// rests its banner one day from the first start that reads it, not from every start: a game
// started twice a day shows it again once the day is over.
TEST_F(FeaturedManagerTest, APressStoredAfterNowRestsOneDayAcrossStarts) {
    const int64_t first = featuredTestNow;
    for (const std::string& click : {std::to_string(first + 30 * 86400), std::string("-1"),
                                    std::string("99999999999999999999")}) {
        SCOPED_TRACE("click " + click);
        dir.write("feature.xml", "<banner id=\"a\" image=\"a.png\" click=\"" + click + "\"/>");
        struct Start {
            int64_t at;  // seconds after the first start
            bool shown;
        };
        // Each start is a new manager on the same file. The first replaces the future press by its
        // own time, so the rest is over at 86401. Were the press replaced at each start, the one
        // at 86400 would rest it until 172800 and the next would still hide it.
        for (const Start start : {Start{0, false}, Start{43200, false}, Start{86400, false}, Start{86401, true},
                                  Start{129600, true}}) {
            FeaturedManager banners;
            banners.setClock([] { return featuredTestNow; });
            banners.setBaseFactor(1.0f);
            banners.setPath(dir.file("feature.xml"));
            ASSERT_TRUE(banners.loadFromFile());
            featuredTestNow = first + start.at;
            EXPECT_EQ(banners.getNextBanner().id == "a", start.shown) << start.at << " s after the first start";
        }
        FeaturedManager reread;
        reread.setPath(dir.file("feature.xml"));
        ASSERT_TRUE(reread.loadFromFile());
        EXPECT_EQ(reread.banners().at("a").click, first) << "the press is kept as the first start's time";
        featuredTestNow = first;
    }
}

TEST_F(FeaturedManagerTest, EveryBannerRestingOrMissingGivesNone) {
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"a.png\"/><banner id=\"b\" image=\"b.png\"/>", true));
    manager.getNextBanner();
    manager.onBannerClicked();
    manager.getNextBanner();
    // currentBanner() gives the table's own entry, so the flag set here takes "b" out of the
    // following choices; "a" is already resting.
    manager.currentBanner()->imageMissing = true;
    EXPECT_EQ(choose(3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(manager.currentBanner(), nullptr);
}

TEST_F(FeaturedManagerTest, ATapStampsTheShownBannerAlthoughAListArrivedMeanwhile) {
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"a.png\"/><banner id=\"b\" image=\"b.png\"/>", true));
    ASSERT_EQ(manager.getNextBanner().id, "a");
    // a server list between the choice and the tap moves the position
    ASSERT_TRUE(manager.parse("<Banners><banner id=\"b\"/><banner id=\"a\"/></Banners>", false));
    manager.onBannerClicked();
    EXPECT_EQ(manager.banners().at("a").click, static_cast<uint32_t>(featuredTestNow));
    EXPECT_EQ(manager.banners().at("b").click, 0u);
}

TEST_F(FeaturedManagerTest, ScaledNamesAndCacheFilesOfAddresses) {
    EXPECT_EQ(scaledImageName("https://h/a/pic.png", 2.0f), "https://h/a/pic@2x.png");
    // The factor is cut, not rounded, to a whole number: 3.7 gives "@3x". A factor of 1 or a name
    // without an extension leaves the text as it is.
    EXPECT_EQ(scaledImageName("https://h/a/pic.png", 3.7f), "https://h/a/pic@3x.png");
    EXPECT_EQ(scaledImageName("https://h/a/pic.png", 1.0f), "https://h/a/pic.png");
    EXPECT_EQ(scaledImageName("noextension", 2.0f), "noextension");
    struct Case {
        const char* address;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://cdn.example.org/b/pic.png", true},   {"https://cdn.example.org/b/PIC.JPEG", true},
        {"http://127.0.0.1:8080/b/pic.jpg", true},     {"http://localhost/pic.png", true},
        {"http://cdn.example.org/b/pic.png", false},   {"https://cdn.example.org/purchases.xml", false},
        {"https://cdn.example.org/b/config.txt", false}, {"ftp://cdn.example.org/pic.png", false},
        {"https://cdn.example.org/a b.png", false},
        // plain http only to this machine, by the host reached: not a name that starts
        // like a loopback address, not a user part
        {"http://127.evil.example/pic.png", false},     {"http://127.0.0.1:1@203.0.113.9/p/pic.png", false},
        {"http://[::1]:8080/pic.png", true},
    };
    // Refused addresses get an empty path, which leaves a caller no place to write; the others
    // must land inside the picture folder of the document root.
    for (const Case& c : cases) {
        EXPECT_EQ(isAllowedImageAddress(c.address), c.allowed) << c.address;
        const std::string file = localPathForUrl(c.address);
        if (!c.allowed) {
            EXPECT_EQ(file, "") << c.address;
            continue;
        }
        EXPECT_EQ(file.rfind(dir.file(FeaturedManager::kImageFolder) + "/", 0), 0u) << file;
    }
    const std::string plain = localPathForUrl("https://h/a/pic.png");
    // Both ways to the scaled file must meet: scaling the address and then mapping it, or mapping
    // the plain address and scaling the path. Otherwise a downloaded file would not be found under
    // the name asked for.
    EXPECT_EQ(localPathForUrl("https://h/a/pic@2x.png"), scaledImageName(plain, 2.0f))
        << "a scaled address lands beside its plain twin";
    EXPECT_NE(localPathForUrl("https://h/b/pic.png"), plain) << "the same name on another path";
}

TEST_F(FeaturedManagerTest, TheDefaultListIsReadButATapIsSavedInThePlayersFile) {
    const std::string defaults = "<Banners><banner id=\"d\" image=\"d.png\"/></Banners>";
    dir.write("res/featured/feature.xml", defaults);
    // The defaults lie below res/, the player's list in the document root itself; no player's file
    // exists yet, so the defaults are read.
    app.setResourceRoot(dir.file("res"));
    BannersModule::loadFeaturedList(app, manager);
    ASSERT_EQ(manager.displayOrder(), std::vector<std::string>{"d"});
    manager.getNextBanner();
    manager.onBannerClicked();
    EXPECT_EQ(dir.read("res/featured/feature.xml"), defaults);
    EXPECT_NE(dir.read("feature.xml").find("click=\"1700000000\""), std::string::npos);

    // the next start reads the player's list
    FeaturedManager next;
    // This manager was given no path: loadFeaturedList finds the player's file through the
    // application.
    BannersModule::loadFeaturedList(app, next);
    EXPECT_EQ(next.banners().at("d").click, 1700000000u);
}

// Adds a loopback server and an HTTP client to the fixture. As members of the derived class both
// are destroyed before the base's manager, which was handed a pointer to the client, so TearDown
// stops the downloads while the client still exists.
class FeaturedDownloadTest : public FeaturedManagerTest {
protected:
    void SetUp() override {
        FeaturedManagerTest::SetUp();
        manager.setHttpClient(&http);
    }
    void TearDown() override {
        manager.stopDownloads();
        FeaturedManagerTest::TearDown();
    }
    testpeer::TestPeer peer;
    ofxHttpUtils http;
};

TEST_F(FeaturedDownloadTest, AtFactorTwoTheScaledAddressIsAskedAndA404FallsBackToThePlainOne) {
    manager.setBaseFactor(2.0f);
    peer.on("/img/a@2x.png", testpeer::Answer::text(200, "A2X", "image/png"));
    peer.on("/img/b.png", testpeer::Answer::text(200, "B1X", "image/png"));  // no "@2x" of b
    const std::string a = peer.url("/img/a.png");
    const std::string b = peer.url("/img/b.png");
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"" + a + "\"/><banner id=\"b\" image=\"" + b + "\"/>", false));
    // the widget found no picture yet
    for (int i = 0; i < 2; ++i) {
        manager.getNextBanner();
        manager.currentBanner()->imageMissing = true;
    }
    manager.downloadImages();
    ASSERT_TRUE(framesUntil([this] { return manager.pendingDownloads().empty(); }));
    EXPECT_EQ(dir.read(localPathForUrl(peer.url("/img/a@2x.png")).substr(dir.path().size() + 1)), "A2X");
    EXPECT_EQ(dir.read(localPathForUrl(b).substr(dir.path().size() + 1)), "B1X");
    EXPECT_FALSE(manager.banners().at("a").imageMissing);
    EXPECT_FALSE(manager.banners().at("b").imageMissing);
    std::vector<std::string> asked;
    for (const testpeer::Request& request : peer.requests()) asked.push_back(request.path);
    // The order in which the requests arrive is left open. Three are expected: "a" is served at
    // its scaled address, so its plain one is not asked, while "b" asks the scaled one, gets a 404
    // and then asks the plain one.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/img/a@2x.png", "/img/b.png", "/img/b@2x.png"}));
    // the banner is handed out with the file of its scaled address
    EXPECT_EQ(manager.getNextBanner().image, localPathForUrl(peer.url("/img/a@2x.png")));
}

TEST_F(FeaturedDownloadTest, AnAddressNamingASaveFileLeavesTheRealFileAlone) {
    dir.write("purchases.xml", "<purchases/>");
    peer.on("/evil/purchases.xml", testpeer::Answer::text(200, "overwritten"));
    peer.on("/evil/purchases.png", testpeer::Answer::text(200, "picture"));
    ASSERT_TRUE(manager.parse("<banner id=\"a\" image=\"" + peer.url("/evil/purchases.xml") +
                                  "\"/><banner id=\"b\" image=\"" + peer.url("/evil/purchases.png") + "\"/>",
                              false));
    // The factor is 1 here, so an address is asked as written. The .xml one is refused for its
    // extension before a request is made; the .png one is allowed, but its file belongs in the
    // picture folder, not beside the save files.
    manager.downloadImages();
    ASSERT_TRUE(framesUntil([this] { return manager.pendingDownloads().empty(); }));
    EXPECT_EQ(dir.read("purchases.xml"), "<purchases/>");
    EXPECT_FALSE(std::filesystem::exists(dir.file("purchases.png")));
    for (const testpeer::Request& request : peer.requests()) EXPECT_NE(request.path, "/evil/purchases.xml");
}

}  // namespace
