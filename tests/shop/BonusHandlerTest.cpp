// The handlers of the "custom" free bonuses: the installed-game bonus over scripted promotions and
// a device that knows which games are installed, and the subscription bonus against the loopback
// game server (its answers, failures and the mail it opens).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "GameWorld.h"
#include "TestPeer.h"
#include "app/ConfigDefaults.h"
#include "ofxHttpUtils.h"
#include "online/InstallGamePromo.h"
#include "online/PromoManager.h"
#include "platform/linux/Launcher.h"
#include "title/TitleRegistry.h"
#include "shop/BonusChecker.h"
#include "shop/BonusHandler.h"
#include "utils/json/JsonDocument.h"

namespace {

using namespace std::chrono_literals;
using testpeer::Answer;
using testpeer::GameServer;
using testpeer::TestPeer;

// The time never moves during a test, so anything computed from it is the same on each run. The
// world and the application both get this function.
int64_t bonusHandlerClock() { return 1700000000; }

std::string bonusHandlerCampaign(int id, int reward) {
    const std::string n = std::to_string(id);
    return "{\"id\":" + n +
           ",\"promo_type\":\"install_game_offer\",\"vertical_priority\":1,\"horizontal_priority\":0,"
           "\"content\":[{\"type\":\"url\",\"name\":\"promo_link\",\"url\":\"https://games.test/" + n +
           "\",\"platform\":\"linux\",\"store\":\"shop\",\"game_type\":\"full\",\"game_id\":\"g" + n +
           "\"},{\"type\":\"text\",\"name\":\"game_name\",\"text\":\"Game " + n +
           "\"},{\"type\":\"param\",\"name\":\"game_platform_id\",\"value\":\"org.game" + n +
           "\"},{\"type\":\"param\",\"name\":\"game_mana_reward\",\"value\":" + std::to_string(reward) +
           "},{\"type\":\"file\",\"name\":\"shop_icon\",\"path\":\"https://127.0.0.1:8443/i/\",\"filename\":\"icon" +
           n + ".png\",\"version\":1}]}";
}

// The installed games, the mail it can send (opened through a recording launcher), an identity.
class BonusHandlerDevice : public SteamDevice {
public:
    BonusHandlerDevice() { setLauncher(&launcher); }
    bool canCheckInstalledGames() override { return true; }
    bool isGameInstalled(const std::string& id) override { return installed.count(id) > 0; }
    bool canSendMail() override { return true; }
    // The qualified call runs the WinDevice version directly and skips any override in
    // SteamDevice. The mail then reaches the launcher as a mailto address, which is what the mail
    // test reads.
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override {
        WinDevice::sendMail(to, subject, body);
    }
    // The space shows whether the id was encoded: it has to come out as %20 both in the server
    // query and in the mail body.
    std::string getUDID() override { return "dev 42"; }
    std::set<std::string> installed;
    RecordingLauncher launcher;
};

// What a check answered.
struct BonusHandlerAnswer {
    std::string key;
    // Stands for "no answer yet". It is positive, so it would also pass a test for "not yet
    // earned"; a test that accepts any positive outcome has to assert the number of calls first.
    int outcome = 99;
    std::string text;
    int mana = 0;
    std::string header;
    int calls = 0;
    std::shared_ptr<BonusHandler> handler;
};
// The check takes a plain function pointer with no context, so the callback can only leave its
// result in a static. It outlives each test, which is why SetUp and TearDown both reset it.
BonusHandlerAnswer& bonusHandlerAnswer() {
    static BonusHandlerAnswer answer;
    return answer;
}
// Takes ownership of the handler it is given. A null handler or a handler without a pack leaves
// mana at 0 and the header empty.
void bonusHandlerCallback(const std::string& key, int outcome, const std::string& text, BonusHandler* handler) {
    BonusHandlerAnswer& answer = bonusHandlerAnswer();
    answer.key = key;
    answer.outcome = outcome;
    answer.text = text;
    ++answer.calls;
    BonusPack* pack = handler ? handler->getBonusPack(false) : nullptr;
    answer.mana = pack ? pack->getAmountOf("mana") : 0;
    answer.header = pack ? pack->header : std::string();
    answer.handler.reset(handler);  // deleted by the test's thread
}

std::vector<std::string>& bonusHandlerRewards() {
    static std::vector<std::string> rewards;
    return rewards;
}
// Writes a shown reward as one string of message, mana and header, such as
// "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS 75 " followed by the game's name. A missing bonus is written
// as -1, which keeps it apart from a pack with no mana.
void bonusHandlerShower(const BonusPack*, const BonusPack* bonus, const std::string& message, DialogDelegate*) {
    bonusHandlerRewards().push_back(message + " " + std::to_string(bonus ? bonus->getAmountOf("mana") : -1) + " " +
                                    (bonus ? bonus->header : std::string()));
}

class BonusHandlerTest : public gametest::GameWorldTest {
protected:
    // Drops any checker left by an earlier test before the new world is built. The promotions come
    // before the offers that refer to them, and both exist before their raw pointers are given to
    // the install handler.
    void SetUp() override {
        BonusChecker::destroy();
        registerAllClasses();
        setUpWorld(&bonusHandlerClock);
        app.setSecondsClock(&bonusHandlerClock);
        Device::setInstance(&device_);
        app.getConfig()->setDefaults("1", "reagent");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        promos_.reset(new PromoManager(dir.path() + "/promo", "https://promo.test/api/?cmd=get_promo&"));
        promos_->setStatisticSink([this](const std::string& name, const std::string&) { stats_.push_back(name); });
        offers_.reset(new InstallGamePromo(*promos_, app.getConfig()));
        // The set is read at the time of each question, so a test can fill it after SetUp and even
        // after the offers were refreshed.
        offers_->setInstalledCheck([this](const std::string& id) { return device_.installed.count(id) > 0; });
        offers_->setLinkOpener([this](const std::string& link) { opened_.push_back(link); });
        BonusHandlerInstalledGame::setPromotions(offers_.get(), promos_.get());
        BonusHandlerSubscribe::setHttpClient(&client_);
        // Shorter than the wait of about 8 s in checkSubscription, so a request that runs into
        // this deadline can still be reported to the test.
        client_.setRequestDeadline(2s);
        app.getConfig()->setString(kGameServerStatsKey, server_.address());
        BonusChecker::setRewardShower(&bonusHandlerShower);
        bonusHandlerAnswer() = BonusHandlerAnswer();
        bonusHandlerRewards().clear();
    }
    // The kept answer goes first because its handler holds the promotions until it is deleted, so
    // the manager must still be alive then. The static pointers are cleared before their targets,
    // and the offers go before the manager they were built on.
    void TearDown() override {
        bonusHandlerAnswer() = BonusHandlerAnswer();
        BonusChecker::destroy();
        BonusChecker::setRewardShower(nullptr);
        BonusHandlerSubscribe::setHttpClient(nullptr);
        BonusHandlerInstalledGame::setPromotions(nullptr, nullptr);
        offers_.reset();
        promos_.reset();
        gametest::GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // Joins the campaigns into one server answer and applies it as a successful download. An empty
    // list gives {"promo":[]}. The offers see the change after refresh, which the tests call
    // themselves.
    void campaigns(const std::vector<std::string>& list) {
        std::string text = "{\"promo\":[";
        for (std::size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + list[i];
        promos_->applyServerAnswer(200, text + "]}");
    }
    // Creates and initialises a handler as a caller of the factory would. An unknown class gives
    // null and init is skipped.
    std::unique_ptr<BonusHandler> handler(const char* className, const std::string& json) {
        std::unique_ptr<BonusHandler> made(createBonusHandler(className));
        JsonDocument doc(json);
        if (made) made->init(doc);
        return made;
    }
    // Starts a subscription check and waits for its answer, handed on by the main thread.
    void checkSubscription() {
        bonusHandlerAnswer() = BonusHandlerAnswer();
        // Ownership is released here because the callback receives the same pointer and keeps it
        // in the answer; a unique_ptr kept here would delete it a second time.
        BonusHandler* made = handler("bonus_subscribe", R"({"id":"shop_bonus_subscribe"})").release();
        made->check("shop_bonus_4", &bonusHandlerCallback);
        // Gives up after 800 naps of 10 ms, about 8 s. A check that never answers leaves calls at
        // 0, which the caller's assertion then reports.
        for (int i = 0; i < 800 && bonusHandlerAnswer().calls == 0; ++i) std::this_thread::sleep_for(10ms);
    }

    BonusHandlerDevice device_;
    std::unique_ptr<PromoManager> promos_;
    std::unique_ptr<InstallGamePromo> offers_;
    std::vector<std::string> stats_, opened_;
    TestPeer peer_;
    // Built on peer_, so it has to be declared after it; members are destroyed in reverse order,
    // and the server goes before its peer.
    GameServer server_{peer_, "0123456789abcdef"};
    ofxHttpUtils client_;
};

}  // namespace

// Widgets and handlers are created by class name, so a name can be known and still not be a
// handler. The factory must answer null for that too, not an object of the wrong type.
TEST_F(BonusHandlerTest, OnlyBonusHandlerClassesAreMade) {
    EXPECT_EQ(createBonusHandler("no_such_class"), nullptr);
    EXPECT_EQ(createBonusHandler("BonusList"), nullptr) << "a widget class is no handler";
    EXPECT_EQ(createBonusHandler(""), nullptr);
    std::unique_ptr<BonusHandler> install(createBonusHandler("bonus_install"));
    EXPECT_NE(dynamic_cast<BonusHandlerInstalledGame*>(install.get()), nullptr);
    std::unique_ptr<BonusHandler> subscribe(createBonusHandler("bonus_subscribe"));
    EXPECT_NE(dynamic_cast<BonusHandlerSubscribe*>(subscribe.get()), nullptr);
}

TEST_F(BonusHandlerTest, TwoInstalledOffersPayTheirSumOnceUnderTheLaterName) {
    campaigns({bonusHandlerCampaign(1, 30), bonusHandlerCampaign(2, 45)});
    offers_->refresh();
    ASSERT_EQ(offers_->offers().size(), 2u);
    // Sets the same flag that activate writes when the player starts the bonus from an offer.
    for (const auto& offer : offers_->offers())
        config().setBool(InstallGamePromo::offerKey(*offer, InstallGamePromo::kClickedPrefix), true);
    device_.installed = {"org.game1", "org.game2"};
    const std::string later = offers_->offers()[1]->gameName;

    // This is the state of a bonus that was started but not yet granted; refresh then has
    // something to watch.
    config().setString("shop_bonus_0_state", "check");
    gametest::EventCounter events({"event_shop_bonus_update_buttons"});
    BonusChecker* checker = BonusChecker::create();
    checker->refresh();
    // The reward is compared right after the post without any waiting, so the install check has to
    // answer within the event itself. The two offers give 30 + 45 = 75 in a single reward.
    EventDispatcher::instance().post("event_force_check_bonus", nullptr);
    ASSERT_EQ(bonusHandlerRewards(), (std::vector<std::string>{"SHOP_BONUS_MESSAGEBOX_VIEWOFFERS 75 " + later}));
    for (const auto& offer : offers_->offers())
        EXPECT_TRUE(config().getBool(InstallGamePromo::offerKey(*offer, InstallGamePromo::kInstalledPrefix)));
    EXPECT_EQ(events.counts["event_shop_bonus_update_buttons"], 1);
    EXPECT_EQ(config().getString("shop_bonus_0_state"), "completed");
    EXPECT_EQ(stats_, (std::vector<std::string>{"promo_2_0_installgame_promo_installed",
                                                "promo_2_0_installgame_promo_installed"}));

    // each offer pays once
    std::unique_ptr<BonusHandler> again = handler("bonus_install", "{}");
    // Both games are still installed, but the first check set their installed flags, so this one
    // answers 1, not yet earned, and pays nothing.
    again.release()->check("shop_bonus_0", &bonusHandlerCallback);
    EXPECT_EQ(bonusHandlerAnswer().outcome, 1);
    EXPECT_EQ(promos_->holdCount(), 1);
    // The answer owned the last living handler. Deleting it gives back the hold, which brings the
    // count from 1 to 0.
    bonusHandlerAnswer().handler.reset();
    EXPECT_EQ(promos_->holdCount(), 0);
}

TEST_F(BonusHandlerTest, WithoutOffersTheInstallBonusIsNotListedAndNotYetEarned) {
    std::unique_ptr<BonusHandler> install = handler("bonus_install", R"({"reward": 100.9, "text": "100"})");
    EXPECT_EQ(promos_->holdCount(), 1) << "promotions are held while the handler lives";
    EXPECT_FALSE(install->isAvailable());
    ASSERT_NE(install->getBonusPack(true), nullptr);
    // With no offer to take a reward from, the pack uses the one in the handler's own JSON, and
    // the fraction is cut off: 100.9 pays 100.
    EXPECT_EQ(install->getBonusPack(true)->getAmountOf("mana"), 100);
    EXPECT_EQ(install->getBonusPack(true)->stat, "installed_game");
    EXPECT_EQ(install->getIconBoxName(), "");
    install.release()->check("shop_bonus_0", &bonusHandlerCallback);
    EXPECT_EQ(bonusHandlerAnswer().outcome, 1);
    bonusHandlerAnswer().handler.reset();
    EXPECT_EQ(promos_->holdCount(), 0);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(BonusHandlerTest, StartingTheInstallBonusMarksItClickedAndOpensTheOffer) {
    campaigns({bonusHandlerCampaign(7, 0)});
    offers_->refresh();
    // The handler takes its description and its link from the current offer, so one has to be
    // selected before activate is called.
    offers_->selectCurrentOffer();
    ASSERT_NE(offers_->currentOffer(), nullptr);
    std::unique_ptr<BonusHandler> install = handler("bonus_install", "{}");
    EXPECT_EQ(install->getBonusPack(false)->getAmountOf("mana"), 1) << "a reward of 0 pays 1";
    EXPECT_EQ(install->getDescriptionText(), "Game 7");
    install->activate("shop_bonus_0");
    EXPECT_EQ(config().getString("shop_bonus_0_state"), "check");
    EXPECT_TRUE(config().getBool(InstallGamePromo::offerKey(*offers_->currentOffer(), InstallGamePromo::kClickedPrefix)));
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://games.test/7"}));
}

// Shows the meaning of the outcomes: 0 grants the bonus, a positive value means not yet, a
// negative one refuses it. The whole query is compared, so an extra parameter such as a signature
// would fail the test.
TEST_F(BonusHandlerTest, TheSubscriptionAsksTheScriptUnsignedAndOnlyOneConfirms) {
    peer_.queue(GameServer::kPath, Answer::text(200, "1"));
    checkSubscription();
    ASSERT_EQ(bonusHandlerAnswer().calls, 1);
    EXPECT_EQ(bonusHandlerAnswer().outcome, 0);
    EXPECT_EQ(bonusHandlerAnswer().mana, 150);
    EXPECT_TRUE(config().getBool("offer_subscribe"));
    ASSERT_EQ(peer_.requests().size(), 1u);
    EXPECT_EQ(peer_.requests()[0].path, "/tesselzorvan/stats.php");
    EXPECT_EQ(peer_.requests()[0].query, "cmd=check_email&udid=dev%2042");
    EXPECT_EQ(config().getString("shop_bonus_4_state"), "") << "the checker completes it when it grants";

    // The first confirmation set offer_subscribe, so a second one is refused with -1. Nothing is
    // granted this time, and the handler itself sets the state to completed.
    peer_.queue(GameServer::kPath, Answer::text(200, "1"));
    checkSubscription();
    EXPECT_EQ(bonusHandlerAnswer().outcome, -1);
    EXPECT_EQ(bonusHandlerAnswer().text, "greed is very bad");
    EXPECT_EQ(config().getString("shop_bonus_4_state"), "completed");
}

// The 500 case carries the confirming body "1", which shows that the status counts as well as the
// text. In each case the started state must survive, so that the bonus can be checked again later.
TEST_F(BonusHandlerTest, AnythingButAConfirmationKeepsTheSubscriptionStarted) {
    const struct {
        const char* what;
        Answer answer;
    } cases[] = {
        {"0", Answer::text(200, "0")},
        {"an error page", Answer::text(200, "<html><body>Oops</body></html>", "text/html")},
        {"500", Answer::text(500, "1")},
        {"a reset", Answer::reset()},
        {"a slow answer", Answer::drip("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", "1   ", 3000)},
    };
    for (const auto& c : cases) {
        config().setString("shop_bonus_4_state", "check");
        peer_.queue(GameServer::kPath, c.answer);
        checkSubscription();
        ASSERT_EQ(bonusHandlerAnswer().calls, 1) << c.what;
        EXPECT_GT(bonusHandlerAnswer().outcome, 0) << c.what;
        EXPECT_EQ(config().getString("shop_bonus_4_state"), "check") << c.what;
        EXPECT_FALSE(config().getBool("offer_subscribe")) << c.what;
    }
}

// In the address + becomes %2B, ? becomes %3F and = becomes %3D, while @ stays. Without this the
// configured "?cc=x" would be read as a field of the mail and add a recipient.
TEST_F(BonusHandlerTest, StartingTheSubscriptionOpensAMailWithItsPartsEncoded) {
    config().setString("offer_subscribe_email", "news+list@reagent-game.example?cc=x");
    std::unique_ptr<BonusHandler> subscribe = handler("bonus_subscribe", R"({"id":"shop_bonus_subscribe"})");
    EXPECT_EQ(subscribe->getBonusPack(true)->stat, "subscribe");
    subscribe->activate("shop_bonus_4");
    EXPECT_EQ(config().getString("shop_bonus_4_state"), "check");
    EXPECT_EQ(device_.launcher.addresses(),
              (std::vector<std::string>{"mailto:news%2Blist@reagent-game.example%3Fcc%3Dx?subject=Subscribe&body=%7Bdev%2042%7D"}));
    // A handler is still made when its id names no pack in the registry; it then has a null pack,
    // which callers have to allow for.
    std::unique_ptr<BonusHandler> without = handler("bonus_subscribe", R"({"id":"no_such_pack"})");
    EXPECT_EQ(without->getBonusPack(false), nullptr);
}
