// The free-bonus side of the bonus checker: which started bonuses it watches and in what order,
// the gate, the forced check and its class filter, the social requests (one per event), their
// answers on the worker thread, scripted handlers, the daily counters, the connect invitations
// and the reward of the first Facebook connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameWorld.h"
#include "app/SocialHandler.h"
#include "gui/JMessageBox.h"
#include "gui/Layout.h"
#include "online/SocialManager.h"
#include "title/TitleRegistry.h"
#include "shop/BonusChecker.h"
#include "shop/BonusHandler.h"

namespace {

// The current second every test runs on, held in a function static and returned by reference so a
// test can set it or move it on. The code under test reads the same value through bonusWatchClock.
int64_t& bonusWatchNow() {
    static int64_t now = 1700000000;
    return now;
}
int64_t bonusWatchClock() { return bonusWatchNow(); }

// One reward as the checker asked for it.
struct BonusWatchReward {
    bool withPack = false;
    std::string stat;
    int mana = 0;
    std::string message;
};
// Shared by all tests in the process, hence the clear() in SetUp. The same holds for the script,
// the box list and the opened count below.
std::vector<BonusWatchReward>& bonusWatchRewards() {
    static std::vector<BonusWatchReward> rewards;
    return rewards;
}
// Stands in for the real reward display and only records the request. Stat and mana are copied
// here, so a test can read them after the pack is gone; a null bonus is recorded as withPack
// false, an empty stat and 0 mana.
void bonusWatchShower(const BonusPack*, const BonusPack* bonus, const std::string& message, DialogDelegate*) {
    BonusWatchReward reward;
    reward.withPack = bonus != nullptr;
    reward.stat = bonus ? bonus->stat : std::string();
    reward.mana = bonus ? bonus->getAmountOf("mana") : 0;
    reward.message = message;
    bonusWatchRewards().push_back(reward);
}

// The requests queued and the networks asked to connect; "facebook" and "twitter" answer as
// connected when listed.
class BonusWatchSocial : public SocialManager {
public:
    // Never answers by itself: callbacks[i] belongs to sent[i], and a test calls it when, and on
    // which thread, it wants the answer to arrive.
    void perform(const SocialAction& action, SocialCallback callback) override {
        sent.push_back(action);
        callbacks.push_back(callback);
    }
    // The callback is dropped, so a connection asked for here never reports back.
    void connect(const std::string& network, SocialCallback) override { connects.push_back(network); }
    bool isConnected(const std::string& network) override {
        for (const std::string& name : connected)
            if (name == network) return true;
        return false;
    }
    std::vector<SocialAction> sent;
    std::vector<SocialCallback> callbacks;
    std::vector<std::string> connects;
    std::vector<std::string> connected;
};

// A handler whose check answers the scripted outcome at once and counts the checks per key.
struct BonusWatchScript {
    // Handed to the checker as the result of each check: 1 means not yet and leaves the bonus
    // watched, 0 grants it.
    int outcome = 1;
    std::vector<std::string> checked;
    bool withPack = true;
};
BonusWatchScript& bonusWatchScript() {
    static BonusWatchScript script;
    return script;
}
class BonusWatchHandler : public BonusHandler {
public:
    // withPack is read here, not in getBonusPack, so a test has to change it before the checker
    // creates its handlers. Without a pack, pack_ stays null and the grant carries the message
    // alone.
    void init(JsonDocument&) override {
        if (!bonusWatchScript().withPack) return;
        pack_.reset(new BonusPack());
        pack_->stat = "scripted";
    }
    BonusPack* getBonusPack(bool) override { return pack_.get(); }
    std::string getMessageText() override { return "SCRIPTED"; }
    // Calls back before it returns and on the caller's thread, so the checker gets the outcome
    // while still inside its own call to check(). The key is noted first, so checked lists the
    // keys in the order they were asked.
    void check(const std::string& key, BonusCheckCallback callback) override {
        bonusWatchScript().checked.push_back(key);
        callback(key, bonusWatchScript().outcome, std::string(), this);
    }
};

// The device: Facebook support and a store name.
class BonusWatchDevice : public SteamDevice {
public:
    bool hasFacebookSupport() override { return true; }
    std::string getStore() override { return store; }
    std::string store = "desktop";
};

std::vector<std::string>& bonusWatchBoxes() {
    static std::vector<std::string> files;
    return files;
}
// Notes the file that was asked for and returns null, so no real box is built.
JMessageBox* bonusWatchBoxMaker(const std::string& file) {
    bonusWatchBoxes().push_back(file);
    return nullptr;
}

uint32_t& bonusWatchOpened() {
    static uint32_t opened = 0;
    return opened;
}
uint32_t bonusWatchOpenedCount() { return bonusWatchOpened(); }

class BonusWatchTest : public gametest::GameWorldTest {
protected:
    // The clock, device, registry, social manager, hooks and creators are all in place before the
    // checker is created, because creating and refreshing it may already use them.
    void SetUp() override {
        BonusChecker::destroy();
        registerAllClasses();
        bonusWatchNow() = 1700000000;
        setUpWorld(&bonusWatchClock);
        app.setSecondsClock(&bonusWatchClock);
        Device::setInstance(&device_);
        app.getConfig()->setDefaults("1", "reagent");
        device_.setConfig(app.getConfig());
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        SocialManager::setInstance(&social_);
        BonusChecker::setRewardShower(&bonusWatchShower);
        BonusChecker::setConnectBoxMaker(&bonusWatchBoxMaker);
        BonusChecker::setOpenedCount(&bonusWatchOpenedCount);
        BonusChecker::resetInvitations();
        bonusWatchRewards().clear();
        bonusWatchBoxes().clear();
        bonusWatchOpened() = 0;
        bonusWatchScript() = BonusWatchScript();
        // registerCreator returns a reference to the slot for that name; assigning to it is what
        // installs the creator.
        im::FactoryObject::Creator& script = im::FactoryObject::registerCreator("bonus_watch_script");
        script = &im::createInstance<BonusWatchHandler>;
        im::FactoryObject::Creator& install = im::FactoryObject::registerCreator("bonus_install");
        // The creator registered so far is saved by value before the slot is overwritten, so that
        // TearDown can put it back for other tests.
        installCreator_ = install;
        install = &im::createInstance<BonusWatchHandler>;
        checker_ = BonusChecker::create();
        checker_->refresh();
    }
    // The checker goes first, while the fakes it uses still exist. The hooks and the social
    // manager are then reset, since social_ dies with the fixture and must not stay reachable
    // through the global instance.
    void TearDown() override {
        BonusChecker::destroy();
        im::FactoryObject::registerCreator("bonus_install") = installCreator_;
        im::FactoryObject::registerCreator("bonus_watch_script") = nullptr;
        BonusChecker::setRewardShower(nullptr);
        BonusChecker::setConnectBoxMaker(nullptr);
        BonusChecker::setOpenedCount(nullptr);
        BonusChecker::resetInvitations();
        SocialManager::setInstance(nullptr);
        gametest::GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // A started bonus.
    void start(const std::string& key, const std::string& json) {
        // Writes only the configuration: the bonus description under its key, and "check" under
        // key + "_state" to mark it as started. The checker picks it up at the next refresh() or
        // reload.
        config().setString(key, json);
        config().setString(key + "_state", "check");
    }
    void post(const char* name) { EventDispatcher::instance().post(name, nullptr); }
    void later(int seconds) { bonusWatchNow() += seconds; }
    // Runs one 16 ms application update, the step in which answers that came in on another thread
    // are dealt with on the main thread.
    void frame() {
        double ms = 16;
        app.update(ms);
    }

    BonusWatchDevice device_;
    BonusWatchSocial social_;
    BonusChecker* checker_ = nullptr;
    im::FactoryObject::Creator installCreator_ = nullptr;
};

// The id names the pack in the registry that is granted when the like is confirmed.
const char kBonusWatchLike[] = R"({"type":"facebook","action":"checked","uri":"facebook","id":"shop_bonus_like"})";
// The class is the name looked up among the registered creators, and also what the filter of a
// forced check is compared with.
const char kBonusWatchScripted[] = R"({"type":"custom","class":"bonus_watch_script"})";
const char kBonusWatchInstall[] = R"({"type":"custom","class":"bonus_install"})";

}  // namespace

TEST_F(BonusWatchTest, StartedBonusesAreWatchedInTheOrderOfTheirNumbers) {
    // Started out of order on purpose. As text, "shop_bonus_10" would sort before "shop_bonus_2";
    // by number 2 comes first. The key ending in x has no number and is left out, and number 3
    // drops out through its completed state.
    for (const char* key : {"shop_bonus_10", "shop_bonus_x", "shop_bonus_2", "shop_bonus_3"})
        start(key, kBonusWatchScripted);
    config().setString("shop_bonus_3_state", "completed");
    checker_->refresh();
    EXPECT_EQ(checker_->entryKeys(), (std::vector<std::string>{"shop_bonus_2", "shop_bonus_10"}));
    EXPECT_EQ(checker_->gate(), 1700000000u);
}

TEST_F(BonusWatchTest, TheGateHoldsTheLoopInTheSecondOfTheReloadButTheForcedCheckRunsWithItsFilter) {
    start("shop_bonus_1", kBonusWatchScripted);
    start("shop_bonus_2", kBonusWatchInstall);
    checker_->refresh();
    // The clock has not moved since refresh(), so now equals the gate and the ordinary loop asks
    // nobody.
    post("event_element_reaction");
    EXPECT_TRUE(bonusWatchScript().checked.empty()) << "same second as the reload";

    const std::string filter = "bonus_install";
    // The filter travels as the event's data pointer. Only shop_bonus_2 has this class, so
    // shop_bonus_1 is skipped; the post without data below asks both.
    EventDispatcher::instance().post("event_force_check_bonus", nullptr, &filter);
    EXPECT_EQ(bonusWatchScript().checked, (std::vector<std::string>{"shop_bonus_2"}));

    bonusWatchScript().checked.clear();
    post("event_force_check_bonus");
    EXPECT_EQ(bonusWatchScript().checked, (std::vector<std::string>{"shop_bonus_1", "shop_bonus_2"}));

    bonusWatchScript().checked.clear();
    // Now 1700000001, one past the gate, so ordinary events check again. Outcome 1 keeps both
    // entries, so each event adds two checks: 2, then 4.
    later(1);
    post("event_application_return");
    EXPECT_EQ(bonusWatchScript().checked.size(), 2u) << "a handler answering not yet is asked again";
    post("event_element_discovered");
    EXPECT_EQ(bonusWatchScript().checked.size(), 4u);
    EXPECT_EQ(config().getUInt("db_last_element_open"), 1700000001u);
    EXPECT_TRUE(bonusWatchRewards().empty());
}

TEST_F(BonusWatchTest, StartedLikesSendOneRequestPerEventWhileFacebookIsConnected) {
    start("shop_bonus_1", kBonusWatchLike);
    start("shop_bonus_2", kBonusWatchLike);
    checker_->refresh();
    // Gets past the gate first, so that the empty list below can only come from the missing
    // connection.
    later(1);
    post("event_element_reaction");
    EXPECT_TRUE(social_.sent.empty()) << "not connected";
    social_.connected = {"facebook"};
    post("event_element_reaction");
    ASSERT_EQ(social_.sent.size(), 1u);
    EXPECT_EQ(social_.sent[0].network, "facebook");
    EXPECT_EQ(social_.sent[0].action, "check_like");
    EXPECT_EQ(social_.sent[0].tag, "shop_bonus_1");
    EXPECT_EQ(social_.sent[0].link, "https://social.reagent-game.example/reagent");
    EXPECT_TRUE(social_.sent[0].message.empty());
    // shop_bonus_1 is already being checked, so this event passes over it and sends the request
    // for shop_bonus_2. A third event finds nobody left to ask.
    post("event_element_reaction");
    ASSERT_EQ(social_.sent.size(), 2u);
    EXPECT_EQ(social_.sent[1].tag, "shop_bonus_2");
    post("event_element_reaction");
    EXPECT_EQ(social_.sent.size(), 2u) << "both are being checked";
    EXPECT_EQ(checker_->entryState("shop_bonus_1"), 1);
}

TEST_F(BonusWatchTest, ALikeConfirmedOnTheWorkerIsGrantedOnceOnTheMainThread) {
    start("shop_bonus_1", kBonusWatchLike);
    social_.connected = {"facebook"};
    checker_->refresh();
    later(1);
    post("event_element_reaction");
    ASSERT_EQ(social_.sent.size(), 1u);
    // The answer is the request itself with its result filled in; the tag it carries is the key of
    // the bonus.
    SocialAction answer = social_.sent[0];
    answer.result = "true";
    // Moves the clock between request and grant: the request went out at 1700000001, the grant
    // comes at 1700000006, and the last use below must show the later one.
    later(5);
    std::thread worker([&] { social_.callbacks[0](answer, 0, std::string()); });
    // Joining before the checks means the worker has finished delivering its answer, so an empty
    // reward list shows that the grant was put off, not that the thread was slow.
    worker.join();
    EXPECT_TRUE(bonusWatchRewards().empty()) << "nothing is granted on the worker";
    EXPECT_EQ(checker_->entryState("shop_bonus_1"), 1);
    frame();
    ASSERT_EQ(bonusWatchRewards().size(), 1u);
    EXPECT_EQ(bonusWatchRewards()[0].stat, "facebook");
    EXPECT_EQ(bonusWatchRewards()[0].mana, 100);
    EXPECT_EQ(bonusWatchRewards()[0].message, "SHOP_BONUS_MESSAGEBOX_FACEBOOK");
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    EXPECT_EQ(config().getUInt("shop_bonus_1_last_use"), 1700000006u);
    // -1 means the checker has no entry for the key any more.
    EXPECT_EQ(checker_->entryState("shop_bonus_1"), -1);
    // The granted pack carried the stat "facebook" while the registry's still has an empty one, so
    // the stat must be set on a copy. Writing to the shared pack would carry over to later grants.
    EXPECT_EQ(registry.getBonusPack("shop_bonus_like")->stat, "") << "the registry's pack is left alone";

    social_.callbacks[0](answer, 0, std::string());
    EXPECT_EQ(bonusWatchRewards().size(), 1u) << "a second answer grants nothing";
}

TEST_F(BonusWatchTest, OtherAnswersKeepTheLikeCheckingUntilAReload) {
    const struct {
        int failed;
        // Only a zero failure flag together with the result "true" grants. These are the other
        // combinations, including a failed request that nevertheless says "true".
        const char* result;
    } cases[] = {{0, "false"}, {1, "true"}, {1, ""}, {0, ""}};
    for (const auto& c : cases) {
        // Each case needs a new checker, since the entry of the case before has been reloaded and
        // asked again. The sent requests and callbacks are cleared too, so index 0 is this case's
        // request.
        BonusChecker::destroy();
        checker_ = BonusChecker::create();
        checker_->refresh();
        social_.sent.clear();
        social_.callbacks.clear();
        start("shop_bonus_1", kBonusWatchLike);
        social_.connected = {"facebook"};
        checker_->refresh();
        later(1);
        post("event_element_reaction");
        ASSERT_EQ(social_.sent.size(), 1u);
        SocialAction answer = social_.sent[0];
        answer.result = c.result;
        social_.callbacks[0](answer, c.failed, "some error");
        // The entry is still in state 1, being checked, so another event does not repeat the
        // request.
        post("event_element_reaction");
        EXPECT_EQ(social_.sent.size(), 1u) << c.failed << c.result;
        EXPECT_EQ(checker_->entryState("shop_bonus_1"), 1) << c.failed << c.result;
        EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
        // The reload builds the entry anew and sets the gate to the current second, which is why
        // the clock must move before the next event can ask again.
        checker_->reloadEntries();
        later(1);
        post("event_element_reaction");
        EXPECT_EQ(social_.sent.size(), 2u) << "asked again after the reload";
    }
    EXPECT_TRUE(bonusWatchRewards().empty());
}

TEST_F(BonusWatchTest, AGrantWithoutAPackCompletesTheBonusWithTheMessageAlone) {
    start("shop_bonus_1", R"({"type":"facebook","uri":"facebook","id":"no_such_pack"})");
    start("shop_bonus_2", kBonusWatchScripted);
    // Set before refresh(), which creates the handler that reads it.
    bonusWatchScript().withPack = false;
    bonusWatchScript().outcome = 0;
    social_.connected = {"facebook"};
    checker_->refresh();
    later(1);
    // The loop stops after sending the request for shop_bonus_1, so the scripted bonus is not
    // reached yet, although it would be granted at once. That is why the Facebook reward comes
    // first in the list.
    post("event_element_reaction");
    ASSERT_EQ(social_.sent.size(), 1u);
    SocialAction answer = social_.sent[0];
    answer.result = "true";
    // Called on the test's own thread, so the grant needs no frame().
    social_.callbacks[0](answer, 0, std::string());
    post("event_force_check_bonus");
    ASSERT_EQ(bonusWatchRewards().size(), 2u);
    EXPECT_FALSE(bonusWatchRewards()[0].withPack);
    EXPECT_EQ(bonusWatchRewards()[0].message, "SHOP_BONUS_MESSAGEBOX_FACEBOOK");
    EXPECT_FALSE(bonusWatchRewards()[1].withPack);
    EXPECT_EQ(bonusWatchRewards()[1].message, "SCRIPTED");
    for (const char* key : {"shop_bonus_1", "shop_bonus_2"}) {
        EXPECT_EQ(config().getString(std::string(key) + "_state"), "completed") << key;
        EXPECT_EQ(checker_->entryState(key), -1) << key;
    }
    // With the last entry gone, the checker also gives up listening for layout changes.
    EXPECT_EQ(EventDispatcher::instance().listenerCount("event_layout_did_change"), 0u)
        << "nothing is watched any more";
}

TEST_F(BonusWatchTest, TheDailyCountersRunTwoToFiveThenOne) {
    std::vector<uint32_t> days, steps;
    for (int i = 0; i < 6; ++i) {
        const uint32_t before = config().getUInt("db_next");
        post("event_daily_bonus_receive");
        days.push_back(config().getUInt("db_current_day"));
        // The first round has no earlier day to measure from, so six receipts give five steps.
        // Each step is 72000 s (20 hours) though the clock moves only 3600 s, so the next time is
        // counted from the previous one and not from now.
        if (i > 0) steps.push_back(config().getUInt("db_next") - before);
        later(3600);
    }
    EXPECT_EQ(days, (std::vector<uint32_t>{2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(steps, (std::vector<uint32_t>(5, 72000)));
    EXPECT_EQ(config().getUInt("db_first"), 1700000000u);
}

// Past 2^32 s (February 2106) the gate, the daily counters and the times of the last reaction
// and discovery keep their whole seconds: nothing is checked in the second of the reload, the
// days go on from the first one (none starts over), and the next day lies 20 hours ahead.
TEST_F(BonusWatchTest, AcrossTheEndOf32BitSecondsTheCheckerKeepsWholeSeconds) {
    // Widened before the shift, as shifting a 32-bit int by 32 is undefined.
    const int64_t kWrap = int64_t(1) << 32;
    // The four starts put the wrap at different steps. With kWrap - 1, for example, the reload
    // falls in the last second that fits 32 bits and the check one second later at 4294967296,
    // which would be cut to 0.
    for (int64_t reload : {kWrap - 2, kWrap - 1, kWrap, kWrap + 30}) {
        SCOPED_TRACE("reloaded at " + std::to_string(reload));
        bonusWatchNow() = reload;
        // Clears the counters of the previous round, so that every round begins with day 2 again.
        for (const char* key : {"db_first", "db_next", "db_current_day"}) config().setUInt(key, 0);
        BonusChecker::destroy();
        checker_ = BonusChecker::create();
        bonusWatchScript() = BonusWatchScript();
        start("shop_bonus_1", kBonusWatchScripted);
        checker_->refresh();
        EXPECT_EQ(checker_->gate(), reload);
        post("event_element_reaction");
        EXPECT_TRUE(bonusWatchScript().checked.empty()) << "same second as the reload";
        EXPECT_EQ(config().getStamp("db_last_reaction"), reload);

        later(1);
        post("event_element_discovered");
        EXPECT_EQ(bonusWatchScript().checked, (std::vector<std::string>{"shop_bonus_1"})) << "a second later";
        EXPECT_EQ(config().getStamp("db_last_element_open"), reload + 1);

        // One second after the reload. Each receipt below then falls exactly on the db_next of the
        // one before: first, first + 72000, first + 144000.
        const int64_t first = bonusWatchNow();
        std::vector<uint32_t> days;
        for (int i = 0; i < 3; ++i) {
            post("event_daily_bonus_receive");
            days.push_back(config().getUInt("db_current_day"));
            EXPECT_EQ(config().getStamp("db_next"), first + (i + 1) * int64_t(72000)) << "day " << i;
            later(72000);
        }
        EXPECT_EQ(days, (std::vector<uint32_t>{2, 3, 4}));
        EXPECT_EQ(config().getStamp("db_first"), first);
    }
}

TEST_F(BonusWatchTest, AnInvitationComesOncePerRunAndNeverOnTheQuietPages) {
    config().setString("social_net_config_hidden", "0");
    // Seven is enough for an invitation, as shown further down, so only the page names hold it
    // back here.
    bonusWatchOpened() = 7;
    Layout page;
    for (const char* quiet : {"MainMenu", "Teaser", "LootsieLayout"}) {
        page.setName(quiet);
        EventDispatcher::instance().post("event_layout_did_change", nullptr, &page);
    }
    EXPECT_TRUE(bonusWatchBoxes().empty());
    bonusWatchOpened() = 5;
    page.setName("Groups");
    EventDispatcher::instance().post("event_layout_did_change", nullptr, &page);
    EXPECT_TRUE(bonusWatchBoxes().empty()) << "below the threshold";
    bonusWatchOpened() = 7;
    EventDispatcher::instance().post("event_layout_did_change", nullptr, &page);
    EXPECT_EQ(bonusWatchBoxes(), (std::vector<std::string>{"message_box/message_box_connect_facebook.xml"}));
    // 13 is the 7 opened at this moment plus 6.
    EXPECT_EQ(config().getUInt("social_net_messagebox_game_progress_next_show"), 13u);
    // Past the stored 13, so progress alone would allow another box; only the limit of one per run
    // prevents it.
    bonusWatchOpened() = 20;
    EventDispatcher::instance().post("event_layout_did_change", nullptr, &page);
    EXPECT_EQ(bonusWatchBoxes().size(), 1u) << "once per run";
}

TEST_F(BonusWatchTest, NoInvitationWhileConnectedHiddenOrWithoutGoogleServices) {
    // Far above what an invitation needs, so progress cannot be the reason for the missing boxes.
    bonusWatchOpened() = 50;
    Layout page;
    page.setName("Groups");
    EventDispatcher::instance().post("event_layout_did_change", nullptr, &page);
    EXPECT_TRUE(bonusWatchBoxes().empty()) << "hidden by default";
    config().setString("social_net_config_hidden", "0");
    social_.connected = {"facebook"};
    EventDispatcher::instance().post("event_layout_did_change", nullptr, &page);
    EXPECT_TRUE(bonusWatchBoxes().empty()) << "already connected; no game services for Google+";
    EXPECT_FALSE(BonusChecker::canOfferGooglePlusConnect());
}

TEST_F(BonusWatchTest, TheFirstFacebookConnectionIsRewardedUnlessTheLogoutIsRecent) {
    config().setString("social_net_config_hidden", "0");
    const struct {
        const char* logout;  // "" never written
        const char* store;
        bool rewarded;
        bool achievement;
    } cases[] = {{"", "desktop", true, false},
                 {"1699000000", "steam", true, true},
                 {"1699800000", "desktop", false, false},  // three days ago
                 {"1700000000", "Steam", false, false}};
    for (const auto& c : cases) {
        bonusWatchRewards().clear();
        device_.store = c.store;
        if (*c.logout)
            config().setString("facebook_last_logout", c.logout);
        else
            config().setString("facebook_last_logout", "");
        // Created anew for each case, so its counts start from zero.
        gametest::EventCounter events({"event_stat_social_net_connected", "event_check_achievement"});
        const std::string network = "facebook";
        EventDispatcher::instance().post("event_social_net_connection_success", nullptr, &network);
        // The connection is counted in the statistics whether or not it earns a reward.
        EXPECT_EQ(events.counts["event_stat_social_net_connected"], 1) << c.logout;
        ASSERT_EQ(bonusWatchRewards().size(), c.rewarded ? 1u : 0u) << c.logout;
        if (c.rewarded) {
            EXPECT_EQ(bonusWatchRewards()[0].message, "MESSAGEBOX_FB_CONNECT_REWARD");
            EXPECT_EQ(bonusWatchRewards()[0].mana, 200);
        }
        EXPECT_EQ(events.counts["event_check_achievement"], c.achievement ? 1 : 0) << c.logout;
    }
    bonusWatchRewards().clear();
    const std::string other = "twitter";
    EventDispatcher::instance().post("event_social_net_connection_success", nullptr, &other);
    EXPECT_TRUE(bonusWatchRewards().empty());
}
