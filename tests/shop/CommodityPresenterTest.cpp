// Presents of commodities on the groups screens and the first-visit bonus of a page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "shop/BonusChecker.h"
#include "shop/CommodityPresenter.h"
#include "shop/FirstVisitBonus.h"

namespace {

using gametest::writeFile;

// Time stands still in these tests: presents depend on counted events and visits.
int64_t presenterClock() { return 1700000000; }

// The messages of the reward boxes shown; the packs are granted as the reward operation does.
std::vector<std::string> presenterShown;
// Stands in for the reward box and opens no dialog, so the delegate is not used. A missing bonus
// still records its message, which the case with an unknown pack relies on. The grant is told
// whether it came along with a purchase.
void presenterRecordReward(const BonusPack* bought, const BonusPack* bonus, const std::string& message,
                           DialogDelegate*) {
    presenterShown.push_back(message);
    if (bonus) bonus->grant(bought != nullptr);
}

// Makes the text of a small game of the given type. The games share their elements and reactions
// files but get separate save names, so that their progress stays apart.
std::string presenterEpisode(const std::string& save, const std::string& type) {
    return "<Episode version='2'><GameType>" + type +
           "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" + save +
           "</Save><Start><Element>a</Element><Element>b</Element></Start></Episode>";
}

// The three presents cover the different ways of giving. The first is due at every third event,
// the second belongs to one game and is given on entering it, and the third is due at every event
// but has no title. The second is also marked as disabled.
const char* const kPresenterFile =
    "<presents>"
    "<present><infoID>every_third</infoID><gameType>main</gameType><format>NOTIFY_PRESENT</format>"
    "<icon>/shop/hint1.png</icon><name>hint1</name><title>PRESENT_TITLE</title><quantity>5</quantity>"
    "<rewards>hint1</rewards><openedNumber>3</openedNumber><event>event_element_reaction</event></present>"
    "<present><infoID>quest_gift</infoID><enabled>0</enabled><gameType>quest</gameType><quantity>7</quantity>"
    "<rewards>mana</rewards><gameID>quest_q</gameID><format>F</format><icon>I</icon><name>N</name><title>T</title></present>"
    "<present><infoID>untitled</infoID><gameType>main</gameType><quantity>2</quantity><rewards>hint2</rewards>"
    "<openedNumber>1</openedNumber><event>event_other</event><format>F</format><icon>I</icon><name>N</name></present>"
    "</presents>";

// Fixture with three games in a temporary folder, one of type main and two of type quest, and the
// presents above. A test calls enter() to put a groups screen of one game on show, posts events,
// and then reads the amounts, the counts kept in the settings and the notifications.
class CommodityPresenterTest : public gametest::GameWorldTest {
protected:
    // The game list and the files it names are written before the flow is initialised from them.
    // The flow is made the current instance before init(), and the presents are set last, so they
    // are in place before the first screen is prepared.
    void SetUp() override {
        registerGameClasses();
        registerCommodityClasses();
        setUpWorld(&presenterClock);
        registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='hint1'/><Commodity name='hint2'/>"
                          "<BonusPack name='welcome'><Commodity name='mana' amount='30'/></BonusPack></Commodities>",
                          "test");
        writeFile(dir.path() + "/elements.xml",
                  "<Elements><Element group='g'>a</Element><Element group='g'>b</Element><Element group='g'>c</Element></Elements>");
        writeFile(dir.path() + "/reactions.csv", "a,b,c\n");
        writeFile(dir.path() + "/list.xml",
                  "<Game><Package name='main_a' file='m.xml' unlocked='1'/><Package name='quest_q' file='q.xml' unlocked='1'/>"
                  "<Package name='quest_r' file='r.xml' unlocked='1'/></Game>");
        writeFile(dir.path() + "/m.xml", presenterEpisode("m_save.xml", "main"));
        writeFile(dir.path() + "/q.xml", presenterEpisode("q_save.xml", "quest"));
        writeFile(dir.path() + "/r.xml", presenterEpisode("r_save.xml", "quest"));
        flow_.reset(new GameFlow);
        GameFlow::setInstance(flow_.get());
        flow_->init(dir.path() + "/list.xml");
        CommodityPresenter::setPresents(CommodityPresenter::parsePresents(kPresenterFile));
    }
    // The screen goes before the flow its presenter works with. The presents and the flow instance
    // are static, so they are cleared for the next test, and the instance is set to null before
    // the object behind it is destroyed.
    void TearDown() override {
        screen_.reset();
        CommodityPresenter::setPresents({});
        GameFlow::setInstance(nullptr);
        flow_.reset();
        GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // The name must be one of the commodities loaded in SetUp(), as the looked-up pointer is used
    // without a check.
    uint32_t amountOf(const std::string& name) { return registry.get(name)->getAmount(); }
    // A groups screen of the named game, prepared.
    void enter(const std::string& game) {
        if (screen_) screen_->unload();
        flow_->setCurrentGame(game);
        screen_.reset(new Widget("Groups"));
        CommodityPresenter::ensureIn(screen_.get());
        CommodityPresenter::ensureIn(screen_.get());
        screen_->prepare();
    }
    void post(const std::string& name) { EventDispatcher::instance().post(name, nullptr); }

    std::unique_ptr<GameFlow> flow_;
    std::unique_ptr<Widget> screen_;
};

TEST_F(CommodityPresenterTest, TheFileIsReadWithItsDefaults) {
    const std::vector<Present> list = CommodityPresenter::parsePresents(kPresenterFile);
    ASSERT_EQ(list.size(), 3u);
    // The first present has no enabled element in the file, so 1 is the default.
    EXPECT_EQ(list[0].enabled, 1);
    EXPECT_EQ(list[0].openedNumber, 3);
    EXPECT_EQ(list[0].countKey(), "reward_commodity_hint1");
    EXPECT_EQ(list[1].enabled, 0);
    // A present with a game ID carries it in its key, so its count is kept apart from that of a
    // general present for the same commodity.
    EXPECT_EQ(list[1].countKey(), "reward_commodity_mana_for_game_quest_q");
    EXPECT_EQ(list[2].title, "");
    Present odd;
    // Percent signs in a reward's name must come out unchanged, which they would not if the name
    // were used as a format string.
    odd.rewards = "%s%n";
    EXPECT_EQ(odd.countKey(), "reward_commodity_%s%n");
    // Broken input must not crash the reader. Text that is not a proper file may give an empty
    // list, and a quantity that is not a number reads as 0.
    for (const char* bad : {"", "<presents>", "not xml", "<presents><present><quantity>x</quantity></present></presents>"}) {
        const std::vector<Present> read = CommodityPresenter::parsePresents(bad);
        EXPECT_LE(read.size(), 1u) << bad;
        if (!read.empty()) EXPECT_EQ(read[0].quantity, 0);
    }
}

TEST_F(CommodityPresenterTest, EveryThirdEventOfTheMainGameGivesItsPresentWithANotification) {
    enter("main_a");
    ASSERT_EQ(screen_->children().size(), 1u);  // one presenter, however often it is asked for
    const uint32_t before = amountOf("hint1");
    const std::size_t notes = notifications.getNotifications().size();
    struct Step {
        uint32_t hints, count;
    };
    // The count rises to 1 and 2. The third event gives 5 hints and puts it back to 0, and the
    // next three events repeat this, for 10 hints in all.
    const std::vector<Step> steps = {{0, 1}, {0, 2}, {5, 0}, {5, 1}, {5, 2}, {10, 0}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        post("event_element_reaction");
        EXPECT_EQ(amountOf("hint1") - before, steps[i].hints) << i;
        EXPECT_EQ(config().getUInt("reward_commodity_hint1"), steps[i].count) << i;
    }
    // Two of the six events gave a present, hence two notifications. The check stops the test on
    // failure, as the next line needs a last element.
    ASSERT_EQ(notifications.getNotifications().size(), notes + 2);
    EXPECT_EQ(notifications.getNotifications().back()->msg, "NOTIFY_PRESENT");

    // another game type neither counts nor gives; off screen nothing counts
    enter("quest_r");
    post("event_element_reaction");
    EXPECT_EQ(config().getUInt("reward_commodity_hint1"), 0u);
    // The game is switched back to the right type after the unload, so the only thing that can
    // keep the count at 0 is that the presenter has stopped listening.
    screen_->unload();
    flow_->setCurrentGame("main_a");
    post("event_element_reaction");
    EXPECT_EQ(config().getUInt("reward_commodity_hint1"), 0u);
}

TEST_F(CommodityPresenterTest, AStoredCountFarBeyondTheStepGivesEveryDuePresentWithoutWrapping) {
    // a changed settings file may hold any count: what is due is given at once, its sum stays at
    // the top of the stored width, and the count never wraps to start again
    struct Case {
        const char* quantity;
        uint32_t stored, hints, count;
    };
    // The event raises 7 to 8, which is two presents of 5 with 2 left over. It raises 14 to 15,
    // and five presents of 1000000000 exceed 4294967295, so the amount stops there. The third row
    // reaches the top of the range with this event and the fourth is already there and stays. That
    // number divides by 3 without a remainder, so both counts end at 0.
    const Case cases[] = {
        {"5", 7, 5 * (8 / 3), 8 % 3},
        {"1000000000", 14, UINT32_MAX, 0},
        {"5", UINT32_MAX - 1, UINT32_MAX, UINT32_MAX % 3},
        {"5", UINT32_MAX, UINT32_MAX, UINT32_MAX % 3},
    };
    for (const Case& c : cases) {
        CommodityPresenter::setPresents(CommodityPresenter::parsePresents(
            std::string("<presents><present><infoID>many</infoID><gameType>main</gameType><quantity>") + c.quantity +
            "</quantity><rewards>hint1</rewards><openedNumber>3</openedNumber><event>event_element_reaction</event>"
            "</present></presents>"));
        // Each case starts from no hints, so the amount afterwards is exactly what the event gave.
        // Without this a case after a full one could gain nothing more.
        registry.get("hint1")->consume(amountOf("hint1"));
        config().setUInt("reward_commodity_hint1", c.stored);
        enter("main_a");
        post("event_element_reaction");
        EXPECT_EQ(amountOf("hint1"), c.hints) << c.quantity << " " << c.stored;
        EXPECT_EQ(config().getUInt("reward_commodity_hint1"), c.count) << c.quantity << " " << c.stored;
    }
}

TEST_F(CommodityPresenterTest, AOneTimePresentIsGivenOnItsGamesFirstVisitEvenWhenDisabled) {
    const uint32_t before = amountOf("mana");
    enter("quest_r");  // another game of the same type
    EXPECT_EQ(amountOf("mana"), before);
    // The gift is marked as disabled in the file, yet the first visit gives its 7 mana. The stored
    // 1 then marks it as given.
    enter("quest_q");
    EXPECT_EQ(amountOf("mana"), before + 7);
    EXPECT_EQ(config().getUInt("reward_commodity_mana_for_game_quest_q"), 1u);
    // Leaving for another game and coming back prepares a new screen, so it is the stored mark
    // that prevents a second gift.
    enter("main_a");
    enter("quest_q");
    EXPECT_EQ(amountOf("mana"), before + 7);
}

TEST_F(CommodityPresenterTest, APresentWithoutTitleShowsNoNotification) {
    enter("main_a");
    const std::size_t notes = notifications.getNotifications().size();
    // This present is due after one event. The goods must arrive although nothing is announced.
    post("event_other");
    EXPECT_EQ(amountOf("hint2"), 2u);
    EXPECT_EQ(notifications.getNotifications().size(), notes);
}

TEST_F(CommodityPresenterTest, TheFirstVisitBonusIsGivenOncePerKeyAndNeverOnASteamStore) {
    // A device whose store name can be changed between cases. Everything else comes from the base
    // device.
    struct StoreDevice : SteamDevice {
        std::string store;
        std::string getStore() override { return store; }
    };
    StoreDevice storeDevice;
    // The instance now points to a local object and must be put back before the test returns. The
    // checks in between do not leave the function when they fail, so the last lines are always
    // reached.
    Device::setInstance(&storeDevice);
    BonusChecker::setRewardShower(&presenterRecordReward);
    struct Case {
        const char* store;
        const char* key;
        const char* pack;
        uint32_t manaGiven;
        bool flagged;
        bool boxShown;
    };
    // The order matters: the second row expects nothing because the first has already set the same
    // key. The Steam row must leave its key unset, while an unknown pack still sets the key and
    // shows the box.
    const std::vector<Case> cases = {
        {"demo", "first_visit_shop", "welcome", 30, true, true},
        {"demo", "first_visit_shop", "welcome", 0, true, false},  // once per key
        {"Steam", "first_visit_other", "welcome", 0, false, false},
        {"demo", "first_visit_missing", "no_such_pack", 0, true, true},  // the box with its message only
    };
    for (const Case& c : cases) {
        storeDevice.store = c.store;
        const uint32_t before = amountOf("mana");
        // A new widget is made for each case, so what it remembers about earlier visits can only
        // come from the settings.
        std::unique_ptr<FirstVisitBonus> bonus(new FirstVisitBonus());
        bonus->set("cfg_id", c.key);
        bonus->set("pack_id", c.pack);
        bonus->set("desc", "FIRST_VISIT");
        presenterShown.clear();
        bonus->prepare();
        // This builds a list of one message or of none, so a box shown twice would fail as well.
        EXPECT_EQ(presenterShown, std::vector<std::string>(c.boxShown ? 1 : 0, "FIRST_VISIT"))
            << c.key << " " << c.store;
        EXPECT_EQ(amountOf("mana") - before, c.manaGiven) << c.key << " " << c.store;
        EXPECT_EQ(config().getBool(c.key), c.flagged) << c.key << " " << c.store;
    }
    // The pack in the registry is marked with the reason it was given for.
    EXPECT_EQ(registry.getBonusPack("welcome")->stat, "first_visit_bonus");
    Device::setInstance(&device);
    BonusChecker::setRewardShower(nullptr);
}

}  // namespace
