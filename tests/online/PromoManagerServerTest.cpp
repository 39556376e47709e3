// The promotion client against the loopback promotion server, over the real HTTP client, the
// game's download manager and the desktop device: the request's fields, in order and signed;
// campaigns and their files landing in the cache and a new version replacing the old one; the
// answers that go wrong (empty, an error page, garbage, cut short, another status, too slow)
// leaving the campaigns and the saved answer as they were. Answers are handed to a queue that
// the test runs as the main thread would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PromoServer.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/CommonDownloadManager.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/SharedSecret.h"
#include "ofxHttpUtils.h"
#include "online/PromoManager.h"
#include "desktop/WinDevice.h"

namespace {

using namespace std::chrono_literals;
using testpeer::PromoServer;

const char* const kPromoServerSecret = "Qz7!promo-Secret";

std::string promoServerCampaign(int id, const std::string& type, int version) {
    const std::string path = std::string(PromoServer::kFilesMarker) + std::to_string(id) + "/" + std::to_string(version) + "/";
    return "{\"id\":" + std::to_string(id) + ",\"promo_type\":\"" + type +
           "\",\"vertical_priority\":1,\"horizontal_priority\":1,\"content\":["
           "{\"type\":\"file\",\"name\":\"picture\",\"path\":\"" + path + "\",\"filename\":\"picture.png\",\"version\":" +
           std::to_string(version) + "}]}";
}

std::string promoServerList(const std::vector<std::string>& campaigns) {
    std::string text = "{\"promo\":[";
    for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
    return text + "]}";
}

class PromoManagerServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv(kSharedSecretVariable, kPromoServerSecret, 1);
        Device::setInstance(&device);
        std::filesystem::create_directories(dir.file("temp"));
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
        client.setRequestDeadline(5s);
        DownloadManager::install(std::unique_ptr<DownloadManager>(new CommonDownloadManager(&client)));
        for (int id : {1, 2, 3})
            for (int version : {1, 2})
                server.addFile(std::to_string(id) + "/" + std::to_string(version) + "/picture.png",
                               "picture " + std::to_string(id) + " v" + std::to_string(version));
        remakeManager();
    }
    // The manager as the program makes it: its request built from the settings as they are now.
    void remakeManager() {
        manager.reset();
        manager.reset(new PromoManager(dir.file("temp"), PromoManager::requestUrlFor(server.address())));
        manager->setHttpClient(&client);
        manager->setMainThreadPoster([this](std::function<void()> work) {
            std::lock_guard<std::mutex> lock(postedLock);
            posted.push_back(std::move(work));
        });
    }
    void TearDown() override {
        manager.reset();
        DownloadManager::install(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
        ::unsetenv(kSharedSecretVariable);
    }

    // Asks the server once and waits until the client is done; then runs what reached the
    // main thread's queue. The number of steps that ran.
    std::size_t askAndApply() {
        const std::size_t before = server.calls().size();
        manager->reload();
        for (int i = 0; i < 1000 && server.calls().size() == before; ++i) std::this_thread::sleep_for(10ms);
        for (int i = 0; i < 1000 && client.queuedCount() > 0; ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(client.queuedCount(), 0u);
        std::deque<std::function<void()>> steps;
        {
            std::lock_guard<std::mutex> lock(postedLock);
            steps.swap(posted);
        }
        for (auto& step : steps) step();
        // the downloads the answer started
        for (int i = 0; i < 1000 && client.queuedCount() > 0; ++i) std::this_thread::sleep_for(10ms);
        return steps.size();
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (Promo* promo : manager->getPromos("")) out.push_back(promo->id);
        return out;
    }
    bool cached(const std::string& relative) const { return std::filesystem::exists(dir.file("temp/promo_resources/" + relative)); }
    std::string saved() {
        std::string text;
        device.readFile(dir.file("temp/") + PromoManager::kSettingsFile, text);
        return text;
    }

    TempDir dir;
    WinDevice device;
    Application app;
    testpeer::TestPeer peer;
    PromoServer server{peer, kPromoServerSecret};
    ofxHttpUtils client;
    std::unique_ptr<PromoManager> manager;
    std::mutex postedLock;
    std::deque<std::function<void()>> posted;
};

}  // namespace

TEST_F(PromoManagerServerTest, TheRequestHoldsItsFieldsInOrderSignedAsTheGameServerChecks) {
    askAndApply();
    const std::vector<PromoServer::Call> calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].signatureValid) << calls[0].query;
    std::vector<std::string> names;
    for (const auto& field : calls[0].fields) names.push_back(field.first);
    EXPECT_EQ(names, (std::vector<std::string>{"cmd", "udid", "version", "platform", "store", "game_id", "sig", "locale",
                                               "region", "screen_scale_factor", "screen_resolution"}));
    EXPECT_EQ(calls[0].fields[0].second, "get_promo");
    EXPECT_NE(calls[0].query.find("&screen_scale_factor=1.0000000&"), std::string::npos) << calls[0].query;
    // the same request with another secret is refused
    EXPECT_FALSE(PromoServer::signatureMatches(calls[0].query, "another-secret!!"));
    // without a secret nothing is asked
    ::unsetenv(kSharedSecretVariable);
    PromoManager unsigned_(dir.file("temp"), PromoManager::requestUrlFor(server.address()));
    unsigned_.setHttpClient(&client);
    unsigned_.reload();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.calls().size(), 1u);
}

// The player's language, as the settings hold it, is the request's locale, so that the
// server's campaigns of that language come; the texts need not be loaded yet (the request is
// built while the data loads).
TEST_F(PromoManagerServerTest, ThePlayersLanguageIsTheLocaleAskedFor) {
    Localization texts(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    Localization::setInstance(&texts);
    app.setConfig(std::unique_ptr<Config>(new Config()));
    server.setCampaigns(promoServerList({promoServerCampaign(1, "fullscreen", 1)}));
    server.setCampaigns("RU", promoServerList({promoServerCampaign(2, "fullscreen", 1)}));
    const struct {
        const char* setting;
        const char* locale;
        int campaign;
    } cases[] = {{"RU", "RU", 2}, {"ru", "RU", 2}, {"EN", "EN", 1}, {"AUTO", "EN", 1}, {"XX", "EN", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        app.getConfig()->setString("options_language", c.setting);
        remakeManager();
        const std::size_t before = server.calls().size();
        askAndApply();
        const std::vector<PromoServer::Call> calls = server.calls();
        ASSERT_EQ(calls.size(), before + 1);
        std::string locale = "(none)";
        for (const auto& field : calls.back().fields)
            if (field.first == "locale") locale = field.second;
        EXPECT_EQ(locale, c.locale);
        EXPECT_EQ(ids(), (std::vector<int>{c.campaign}));
    }
    manager.reset();
    Localization::setInstance(nullptr);
}

// The demo's campaigns as a Russian player gets them: the main menu's banner, whose words are
// its only content, is a picture of its own, not the English one, and it lands in the cache.
TEST_F(PromoManagerServerTest, TheDemosRussianMainMenuBannerIsAPictureOfItsOwn) {
    ASSERT_GT(server.loadDemo(std::string(QZ_SOURCE_DIR) + "/tools/testpeer/promo_demo"), 0);
    Localization texts(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    Localization::setInstance(&texts);
    app.setConfig(std::unique_ptr<Config>(new Config()));
    std::string banners[2];
    const char* const languages[2] = {"EN", "RU"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(languages[i]);
        app.getConfig()->setString("options_language", languages[i]);
        remakeManager();
        askAndApply();
        const std::vector<Promo*> menus = manager->getPromos("main_menu");
        ASSERT_EQ(menus.size(), 1u);
        ASSERT_EQ(menus[0]->contents.size(), 1u);
        banners[i] = menus[0]->contents[0]->getLocalPath();
        EXPECT_TRUE(PromoContent::isDownloaded(menus[0]->contents[0].get())) << banners[i];
    }
    EXPECT_NE(banners[0], banners[1]) << "the Russian banner is the English picture";
    manager.reset();
    Localization::setInstance(nullptr);
}

TEST_F(PromoManagerServerTest, CampaignFilesLandInTheirVersionFoldersAndANewVersionReplacesTheOld) {
    server.setCampaigns(promoServerList({promoServerCampaign(1, "fullscreen", 1), promoServerCampaign(2, "main_menu", 1),
                                         promoServerCampaign(3, "episodes_all", 1)}));
    ASSERT_EQ(askAndApply(), 1u);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    for (const char* file : {"1/1/picture.png", "2/1/picture.png", "3/1/picture.png"}) EXPECT_TRUE(cached(file)) << file;
    EXPECT_EQ(dir.read("temp/promo_resources/2/1/picture.png"), "picture 2 v1");

    // campaign 2 goes, 3 comes in a new version; 1 is not fetched again
    server.setCampaigns(promoServerList({promoServerCampaign(1, "fullscreen", 1), promoServerCampaign(3, "episodes_all", 2)}));
    askAndApply();
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(server.fileRequests("1/1/picture.png"), 1u);
    EXPECT_TRUE(cached("3/2/picture.png"));
    EXPECT_EQ(dir.read("temp/promo_resources/3/2/picture.png"), "picture 3 v2");
    // the clean-up runs with the answer, before the new file arrives: the old version and the
    // campaign that went are gone
    EXPECT_FALSE(cached("3/1"));
    EXPECT_FALSE(cached("2"));
    EXPECT_TRUE(PromoContent::isDownloaded(manager->getPromos("episodes_all").at(0)->contents.at(0).get()));
}

TEST_F(PromoManagerServerTest, AnswersThatGoWrongKeepTheCampaignsAndTheSavedAnswer) {
    const std::string good = promoServerList({promoServerCampaign(1, "fullscreen", 1), promoServerCampaign(2, "main_menu", 1)});
    server.setCampaigns(good);
    askAndApply();
    ASSERT_EQ(ids(), (std::vector<int>{1, 2}));
    const std::string kept = saved();
    ASSERT_EQ(kept, PromoServer::withFilesAddress(good, server.filesAddress()));
    // the next answers are another list: none of them may replace the campaigns
    server.setCampaigns(promoServerList({promoServerCampaign(3, "fullscreen", 1)}));
    client.setRequestDeadline(1500ms);
    struct Case {
        const char* what;
        PromoServer::Trouble trouble;
    } cases[] = {
        {"error page", PromoServer::Trouble::ErrorPage}, {"garbage", PromoServer::Trouble::Garbage},
        {"cut short", PromoServer::Trouble::Cut},        {"another status", PromoServer::Trouble::Status},
        {"too slow", PromoServer::Trouble::Slow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setTrouble(c.trouble, 4000);
        askAndApply();
        EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
        EXPECT_EQ(saved(), kept);
        EXPECT_TRUE(cached("1/1/picture.png"));
    }
    peer.releaseDelays();
    // an empty body applies the saved answer again (changed here by hand)
    device.writeFile(dir.file("temp/") + PromoManager::kSettingsFile, PromoServer::withFilesAddress(
                                                                          promoServerList({promoServerCampaign(2, "main_menu", 1)}),
                                                                          server.filesAddress()));
    server.setTrouble(PromoServer::Trouble::Empty);
    askAndApply();
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    EXPECT_FALSE(cached("1"));
}
