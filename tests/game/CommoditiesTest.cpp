// Commodities over the configuration store and the registry with its bonus packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameWorld.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Notifications.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "desktop/SteamDevice.h"
#include "base/Random.h"
#include "game/GameRegistry.h"

namespace {

int64_t clockNow = 1700000000;
int64_t testClock() { return clockNow; }

// The counts, and the amounts of "mana_subtracted" in order.
class Recorder : public gametest::EventCounter {
public:
    using EventCounter::EventCounter;
    bool onEvent(Event* event) override {
        if (event->name() == "mana_subtracted") subtracted.push_back(event->integer());
        return EventCounter::onEvent(event);
    }
    std::vector<int64_t> subtracted;
};

class CommodityTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerCommodityClasses();
        registerAllClasses();
        clockNow = 1700000000;
        setUpWorld(&testClock);
    }
    Config& config() { return *app.getConfig(); }
    void load(const std::string& xml) { registry.loadText(xml, "test_commodities.xml"); }
};

const char* kAll =
    "<Commodities>"
    "<Commodity name='mana' price='price_mana' amount='7'/><Commodity name='mana' amount='99'/>"
    "<Commodity name='hint1'/><Commodity name='hint3'/><Commodity name='gold'/><Commodity name='gold500' amount='500'/>"
    "<Commodity name='dotted'/><Commodity name='luck'/><Commodity name='light1'/><Commodity name='light2'/>"
    "<Commodity name='light3'/><Commodity name='bonus_subscribe'/><Commodity name='nothing_known'/>"
    "<Commodity name='pentagram_power'/><Commodity name='bonuspack'/>"
    "<BonusPack name='empty'><Commodity name='mana' amount='0'/><Commodity name='unknown' amount='5'/></BonusPack>"
    "<BonusPack name='gift' chance='3' day='5'><Commodity name='gold' amount='10' show_amount='0'/>"
    "<Commodity name='mana' amount='-4'/></BonusPack>"
    "</Commodities>";

TEST_F(CommodityTest, RegistryReadsDefinitionsFirstWinsAndSkipsOtherClasses) {
    load(kAll);
    ASSERT_NE(registry.get("mana"), nullptr);
    EXPECT_EQ(registry.get("mana")->getDefinition().amount, 7);
    EXPECT_NE(dynamic_cast<CommodityMana*>(registry.get("mana")), nullptr);
    EXPECT_EQ(registry.get("bonus_subscribe"), nullptr);
    EXPECT_EQ(registry.get("nothing_known"), nullptr);
    config().setUInt("price_mana", 42);
    EXPECT_EQ(readConfigIntByStoredKey(registry.get("mana")->getDefinition()), 42u);
    ASSERT_NE(registry.getBonusPack("empty"), nullptr);
    EXPECT_TRUE(registry.getBonusPack("empty")->items.empty());
    BonusPack* gift = registry.getBonusPack("gift");
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->items.size(), 1u);  // the negative amount is refused
    EXPECT_FALSE(gift->items[0].showAmount);
    EXPECT_EQ(gift->getAmountOf("gold"), 10);
    // the six gold names share one stored amount
    const uint32_t before = registry.get("gold")->getAmount();
    registry.get("gold500")->add(500, true);
    EXPECT_EQ(registry.get("gold")->getAmount(), before + 500);
    // a file without the root adds nothing
    registry.loadText("<Other><Commodity name='key'/></Other>", "other.xml");
    EXPECT_EQ(registry.get("key"), nullptr);
}

TEST_F(CommodityTest, ManaConsumesFreeFirstAndHonoursUnlimited) {
    load(kAll);
    Commodity* mana = registry.get("mana");
    struct Case { uint32_t free, bought, take, freeAfter, boughtAfter; };
    const Case cases[] = {{3, 10, 5, 0, 8}, {3, 10, 13, 0, 0}, {3, 10, 20, 0, 0}, {3, 10, 2, 1, 10}, {3, 10, 0, 3, 10}};
    for (const Case& c : cases) {
        config().setUInt("initgame_params_mana", c.free);
        config().setUInt("initgame_params_mana_buy", c.bought);
        mana->consume(c.take);
        EXPECT_EQ(mana->getFreeAmount(), c.freeAfter) << c.take;
        EXPECT_EQ(mana->getBoughtAmount(), c.boughtAfter) << c.take;
    }
    Recorder events({"mana_subtracted", "event_mana_depleted", "commodity_cgf_changed", "blink_mana"});
    config().setUInt("initgame_params_mana", 30);
    config().setUInt("initgame_params_mana_buy", 0);
    config().setString("mana_unlimited_purchased", "1");
    mana->consume(20);
    EXPECT_EQ(mana->getAmount(), 30u);
    ASSERT_EQ(events.subtracted, std::vector<int64_t>{20});
    EXPECT_EQ(events.counts["event_mana_depleted"], 1);  // 30 is under the threshold 50
    mana->add(0, false);
    EXPECT_EQ(events.counts["blink_mana"], 1);
    EXPECT_EQ(events.counts["commodity_cgf_changed"], 0);
}

// Amounts at the top of their 32 bits: sums stay at the top instead of wrapping, and taking
// from a total beyond 32 bits takes exactly what was asked.
TEST_F(CommodityTest, AmountsAtTheirLimitNeverWrap) {
    load(kAll);
    Commodity* mana = registry.get("mana");
    const uint32_t top = UINT32_MAX;
    struct Case {
        uint32_t free, bought;
        bool addBought;
        uint32_t add;
        uint32_t amount;          // getAmount after the add
        uint32_t take;
        uint32_t freeAfter, boughtAfter;
    };
    const Case cases[] = {
        {top, 0, true, 10, top, 10, top - 10, 10},          // free at its top plus 10 bought
        {top, 10, false, 5, top, 0, top, 10},               // adding to a full part keeps it full
        {top - 1, 0, false, 5, top, 0, top, 0},             // the add itself stops at the top
        {top, top, false, 0, top, top, 0, top},             // all the free part, the bought one whole
        {top, top, false, 0, top, 0, top, top},
        {5, top, false, 0, top, 7, 0, top - 2},             // the rest comes from the bought part
        {0, 0, true, top, top, top, 0, 0},                  // all of it
        {1, top, false, 0, top, top, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.free << "+" << c.bought << " add " << c.add << " take " << c.take);
        config().setUInt("initgame_params_mana", c.free);
        config().setUInt("initgame_params_mana_buy", c.bought);
        mana->add(c.add, c.addBought);
        EXPECT_EQ(mana->getAmount(), c.amount);
        mana->consume(c.take);
        EXPECT_EQ(mana->getFreeAmount(), c.freeAfter);
        EXPECT_EQ(mana->getBoughtAmount(), c.boughtAfter);
    }
}

TEST_F(CommodityTest, HintRechargesAfterItsIntervalAndNotifies) {
    load(kAll);
    Commodity* hint = registry.get("hint1");
    config().setUInt("initgame_params_hint1", 0);
    config().setUInt("initgame_params_hint1_buy", 0);
    hint->update();
    EXPECT_EQ(config().getUInt("hint1_timeout"), uint32_t(clockNow + 60));
    clockNow += 59;
    hint->update();
    EXPECT_EQ(hint->getAmount(), 0u);
    clockNow += 1;
    hint->update();
    EXPECT_EQ(hint->getAmount(), 1u);
    EXPECT_EQ(config().getUInt("hint1_timeout"), 0u);
    ASSERT_EQ(notifications.getNotifications().size(), 1u);
    EXPECT_EQ(notifications.getNotifications()[0]->msg, "HINT_RECHARGED");
    EXPECT_EQ(notifications.getNotifications()[0]->icon, "/hint/hint_1_recharged.png");
    // buying while the timer counts clears it
    hint->consume(1);
    hint->update();
    EXPECT_NE(config().getUInt("hint1_timeout"), 0u);
    hint->add(2, true);
    EXPECT_EQ(config().getUInt("hint1_timeout"), 0u);
    // hint 3 without reloading never starts a timer
    config().setUInt("initgame_params_hint3", 0);
    registry.get("hint3")->update();
    EXPECT_EQ(config().getUInt("hint3_timeout"), 0u);
}

TEST_F(CommodityTest, FramesExtendFromTheirEndAndLightsSwap) {
    load(kAll);
    Commodity* dotted = registry.get("dotted");
    const int64_t start = clockNow;
    dotted->add(24, true);
    dotted->add(24, true);
    EXPECT_EQ(config().getUInt("initgame_params_nonpaired_buy"), uint32_t(start + 48 * 3600));
    EXPECT_EQ(dotted->getAmount(), 1u);
    clockNow = start + 49 * 3600;
    EXPECT_EQ(dotted->getAmount(), 0u);
    dotted->add(24, false);
    EXPECT_EQ(config().getUInt("initgame_params_nonpaired"), uint32_t(clockNow + 24 * 3600));
    dotted->consume(1);
    EXPECT_EQ(dotted->getAmount(), 0u);

    Commodity* light1 = registry.get("light1");
    Commodity* light2 = registry.get("light2");
    config().setUInt("initgame_params_light_type", 2);
    config().setUInt("initgame_params_light_power", 40);
    EXPECT_EQ(light2->getAmount(), 40u);
    light1->add(30, false);
    EXPECT_EQ(light1->getAmount(), 30u);
    EXPECT_EQ(light2->getAmount(), 0u);
    float factor = 0;
    int quantity = 0;
    config().setUInt("initgame_params_light_power", 95);
    EXPECT_EQ(light1->getShopState(factor, quantity), kShopBuyable);
    EXPECT_EQ(quantity, 5);
    EXPECT_FLOAT_EQ(factor, 0.05f);
    light1->add(50, false);
    EXPECT_EQ(light1->getAmount(), 100u);
    EXPECT_EQ(light1->getShopState(factor, quantity), kShopFull);
    auto* light3 = dynamic_cast<CommodityLight3*>(registry.get("light3"));
    ASSERT_NE(light3, nullptr);
    light3->fill();
    light3->consume(50);
    EXPECT_EQ(light3->getAmount(), 100u);
    light3->consume(100);
    EXPECT_EQ(config().getUInt("initgame_params_light_type"), 1u);
    EXPECT_EQ(light1->getAmount(), 0u);
}

// Hours won or given count as free only for themselves, whatever bought time the frame holds
// before or after them; the frame runs the sum of everything added either way.
TEST_F(CommodityTest, AFramesFreeTimeIsOnlyTheHoursGivenFree) {
    load(kAll);
    struct Added {
        uint32_t hours;
        bool bought;
    };
    struct Case {
        const char* what;
        std::vector<Added> added;
        int64_t freeHours;
    };
    const uint32_t longSale = 24 * 300;
    const Case cases[] = {
        {"bought long, then won", {{longSale, true}, {12, false}}, 12},
        {"won, then bought long", {{12, false}, {longSale, true}}, 12},
        {"bought, won, bought", {{24, true}, {12, false}, {24, true}}, 12},
        {"won, bought, won", {{12, false}, {24, true}, {10000, false}}, 10012},
        {"won twice", {{12, false}, {12, false}}, 24},
        {"bought only", {{24, true}, {24, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clockNow = 1700000000;
        Commodity* dotted = registry.get("dotted");
        auto* frame = dynamic_cast<CommodityFrame*>(dotted);
        ASSERT_NE(frame, nullptr);
        dotted->consume(1);
        int64_t total = 0;
        for (const Added& added : c.added) {
            dotted->add(added.hours, added.bought);
            total += added.hours;
        }
        EXPECT_EQ(frame->freeSecondsLeft(), c.freeHours * 3600);
        EXPECT_EQ(frame->expiry(), clockNow + total * 3600);
        // an hour later the free time is an hour shorter (it runs first), and the frame
        // still ends at the sum of its hours
        clockNow += 3600;
        EXPECT_EQ(frame->freeSecondsLeft(), std::max<int64_t>(c.freeHours - 1, 0) * 3600);
        clockNow = 1700000000 + total * 3600;
        EXPECT_EQ(dotted->getAmount(), 1u);
        clockNow += 1;
        EXPECT_EQ(dotted->getAmount(), 0u);
        EXPECT_EQ(frame->freeSecondsLeft(), 0);
    }
    // a save that keeps won hours stacked past the end of bought time counts only those hours,
    // and keeps counting them so once more is added
    clockNow = 1700000000;
    config().setStamp("initgame_params_nonpaired_buy", clockNow + 24 * 300 * 3600);
    config().setStamp("initgame_params_nonpaired", clockNow + (24 * 300 + 12) * 3600);
    config().setStamp("initgame_params_nonpaired_span", (24 * 300 + 12) * 3600);
    auto* frame = dynamic_cast<CommodityFrame*>(registry.get("dotted"));
    EXPECT_EQ(frame->freeSecondsLeft(), 12 * 3600);
    frame->add(24, true);
    EXPECT_EQ(frame->freeSecondsLeft(), 12 * 3600);
    frame->add(12, false);
    EXPECT_EQ(frame->freeSecondsLeft(), 24 * 3600);
    EXPECT_EQ(frame->expiry(), clockNow + (24 * 300 + 48) * 3600);
}

// A clock set back while a frame runs (by a second, an hour or a year) never lengthens it:
// it has at most what it had left when it was last extended, and goes on from there.
TEST_F(CommodityTest, AClockSetBackNeverLengthensAFrame) {
    load(kAll);
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        SCOPED_TRACE(back);
        Commodity* dotted = registry.get("dotted");
        auto* frame = dynamic_cast<CommodityFrame*>(dotted);
        ASSERT_NE(frame, nullptr);
        dotted->consume(1);
        const int64_t start = clockNow;
        dotted->add(24, true);
        clockNow = start + 20 * 3600;
        EXPECT_EQ(frame->expiry() - clockNow, 4 * 3600);
        clockNow -= back;
        EXPECT_LE(frame->expiry() - clockNow, 24 * 3600) << "at most the span it was bought for";
        EXPECT_EQ(dotted->getAmount(), 1u);
        // the frame ends within a day of the clock that was set back, whatever the clock does
        clockNow += 24 * 3600 + 1;
        EXPECT_EQ(dotted->getAmount(), 0u);
        clockNow = start + 30 * 3600;
    }
    // a frame kept before its span was stored: what it has left at its first reading
    config().setUInt("initgame_params_nonpaired", 0);
    config().setUInt("initgame_params_nonpaired_buy", uint32_t(clockNow + 7200));
    config().setUInt("initgame_params_nonpaired_span", 0);
    auto* frame = dynamic_cast<CommodityFrame*>(registry.get("dotted"));
    EXPECT_EQ(frame->expiry(), clockNow + 7200);
    clockNow -= 86400;
    EXPECT_EQ(frame->expiry(), clockNow + 7200);
}

TEST_F(CommodityTest, BlockerConvertsOlderStampsAtConstruction) {
    registerCommodityClasses();
    registerAllClasses();
    config().setUInt("initgame_params_disable_repetitions_buy", uint32_t(clockNow + 100));
    std::unique_ptr<Commodity> running(im::FactoryObject::create<Commodity>("disable_repetitions"));
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getAmount(), 1u);
    config().setUInt("initgame_params_disable_repetitions_buy", uint32_t(clockNow - 100));
    std::unique_ptr<Commodity> past(im::FactoryObject::create<Commodity>("disable_repetitions"));
    EXPECT_EQ(past->getAmount(), 0u);
    past->add(1, false);
    EXPECT_EQ(past->getAmount(), 1u);
    past->consume(1);
    EXPECT_EQ(past->getAmount(), 0u);
}

// A frame bought on either side of 2^32 s (February 2106) runs the hours it was bought for,
// and reads back from its stored stamps; a stamp written as an unsigned 32-bit number reads the
// same.
TEST_F(CommodityTest, AcrossTheEndOf32BitSecondsAFrameRunsItsWholeTime) {
    load(kAll);
    const int64_t wrap = int64_t(1) << 32;
    for (int64_t bought : {wrap - 3600, wrap - 1, wrap, wrap + 3600}) {
        SCOPED_TRACE("bought at " + std::to_string(bought));
        Commodity* dotted = registry.get("dotted");
        auto* frame = dynamic_cast<CommodityFrame*>(dotted);
        ASSERT_NE(frame, nullptr);
        dotted->consume(1);
        clockNow = bought;
        dotted->add(24, true);
        EXPECT_EQ(frame->expiry(), bought + 24 * 3600);
        for (int64_t later : {int64_t(0), int64_t(3601), int64_t(24 * 3600)}) {
            clockNow = bought + later;
            EXPECT_EQ(dotted->getAmount(), 1u) << later << " s after the purchase";
        }
        clockNow = bought + 24 * 3600 + 1;
        EXPECT_EQ(dotted->getAmount(), 0u);
    }
    config().setUInt("initgame_params_nonpaired", 0);
    config().setUInt("initgame_params_nonpaired_buy", UINT32_MAX);
    config().setUInt("initgame_params_nonpaired_span", 7200);
    clockNow = int64_t(UINT32_MAX) - 3600;
    EXPECT_EQ(dynamic_cast<CommodityFrame*>(registry.get("dotted"))->expiry(), int64_t(UINT32_MAX));
}

// The permanent blocker stays on at a clock past its own value (2^31 - 1 s, January 2038), and
// a timed blocker of an older release running past 2^32 s becomes the switch.
TEST_F(CommodityTest, ThePermanentBlockerOutlivesThe32BitClocks) {
    const int64_t wrap = int64_t(1) << 32;
    struct Case {
        int64_t clock;
        std::string bought;  // as stored
        uint32_t amount;
    };
    const Case cases[] = {
        {int64_t(INT32_MAX) + 1, "2147483647", 1},
        {wrap + 60, "2147483647", 1},
        {wrap + 60, std::to_string(wrap + 3600), 1},
        {wrap + 60, std::to_string(wrap - 3600), 0},
        {wrap + 60, "0", 0},
    };
    for (const Case& c : cases) {
        clockNow = c.clock;
        config().setUInt("initgame_params_disable_repetitions", 0);
        config().setString("initgame_params_disable_repetitions_buy", c.bought);
        std::unique_ptr<Commodity> blocker(im::FactoryObject::create<Commodity>("disable_repetitions"));
        ASSERT_NE(blocker, nullptr);
        EXPECT_EQ(blocker->getAmount(), c.amount) << c.bought << " at " << c.clock;
        std::unique_ptr<Commodity> again(im::FactoryObject::create<Commodity>("disable_repetitions"));
        EXPECT_EQ(again->getAmount(), c.amount) << "at the next start";
    }
}

TEST_F(CommodityTest, ZeroIncrementsNeverDivide) {
    load(kAll);
    config().setUInt("lightpower_inc_by_advanced_new", 0);
    Commodity* pentagram = registry.get("pentagram_power");
    EXPECT_EQ(pentagram->getAmount(), 0u);
    float factor = 0;
    int quantity = -1;
    config().setUInt("lightpower_max_power", 50);
    EXPECT_EQ(pentagram->getShopState(factor, quantity), kShopBuyable);
    EXPECT_EQ(quantity, 0);
}

TEST_F(CommodityTest, JsonPacksReadWriteAndCapAmounts) {
    load(kAll);
    BonusPack* plain = registry.addBonusPackJson(R"({"name":"p","items":[{"name":"gold","amount":3}]})");
    EXPECT_TRUE(plain->needApply);
    EXPECT_TRUE(plain->consumable);
    BonusPack* remote = registry.addBonusPackJson(
        R"({"name":"r","needApply":0,"day":2.7,"items":[{"name":"gold","amount":5000000},)"
        R"({"name":"mana","amount":-10},{"name":"nope","amount":1},{"name":"gold","amount":0}]})");
    EXPECT_FALSE(remote->needApply);
    EXPECT_EQ(remote->day, 2);
    ASSERT_EQ(remote->items.size(), 1u);
    EXPECT_EQ(remote->items[0].amount, BonusPack::kMaxItemAmount);
    EXPECT_EQ(remote->toJson(),
              R"({"name":"r","stat":"","header":"","day":2,"chance":0,"needApply":false,"text":"",)"
              R"("items":[{"name":"gold","amount":1000000,"showAmount":true}]})");
    BonusPack* broken = registry.addBonusPackJson("{not json");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->items.empty());
    registry.removeBonusPack("r");
    EXPECT_EQ(registry.getBonusPack("r"), nullptr);
    Commodities none;
    EXPECT_EQ(none.amountsToJson(), "{}");
}

TEST_F(CommodityTest, WeightedDrawsFollowTheChances) {
    registry.addBonusPackJson(R"({"name":"a_three","day":5,"chance":3})");
    registry.addBonusPackJson(R"({"name":"b_one","day":6,"chance":1})");
    registry.addBonusPackJson(R"({"name":"c_zero","day":5,"chance":0})");
    registry.addBonusPackJson(R"({"name":"d_mana","day":5,"chance":50})");
    registry.addBonusPackJson(R"({"name":"e_later","day":7,"chance":50})");
    qzSrand(12345);
    int first = 0, second = 0;
    const int draws = 10000;
    // a pack of day 5 is a candidate for day 6 and on; b_one (day 6) is only one for day 6
    for (int i = 0; i < draws; ++i) {
        BonusPack* pack = registry.chooseRandomBonusPack(6, true);
        ASSERT_NE(pack, nullptr);
        ASSERT_NE(pack->name, "c_zero");
        ASSERT_NE(pack->name, "d_mana");
        ASSERT_NE(pack->name, "e_later");
        (pack->name == "a_three" ? first : second)++;
    }
    EXPECT_NEAR(double(first) / draws, 0.75, 0.03);
    EXPECT_GT(second, 0);
    // a "bonuspack" name that is registered is that pack, not a draw
    registry.addBonusPackJson(R"({"name":"bonuspack","day":1})");
    EXPECT_EQ(registry.getBonusPack("bonuspack")->name, "bonuspack");
    Commodities empty;
    EXPECT_EQ(empty.chooseRandomBonusPack(5, true), nullptr);
}

TEST_F(CommodityTest, RemotePacksWaitForTheMainThread) {
    load(kAll);
    config().setString("bonus_pack_x", R"({"name":"remote","chance":1,"items":[{"name":"gold","amount":2}]})");
    // read on another thread, the pack waits until the main thread's update takes it in
    std::thread first([&] { registry.loadBonusPacksFromConfig(); });
    first.join();
    EXPECT_EQ(registry.getBonusPack("remote"), nullptr);
    registry.update();
    ASSERT_NE(registry.getBonusPack("remote"), nullptr);
    // a worker reloading while the main thread looks packs up, draws and updates
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) registry.loadBonusPacksFromConfig();
    });
    for (int i = 0; i < 200; ++i) {
        registry.update();
        if (BonusPack* pack = registry.getBonusPack("remote")) EXPECT_EQ(pack->getAmountOf("gold"), 2);
        registry.chooseRandomBonusPack(5, true);
    }
    worker.join();
    registry.update();
    ASSERT_NE(registry.getBonusPack("remote"), nullptr);
}

TEST_F(CommodityTest, BonuspackCommodityGrantsASurpriseChest) {
    load(kAll);
    registry.addBonusPackJson(R"({"name":"surprise_chest_1","chance":1,"items":[{"name":"gold","amount":7}]})");
    const uint32_t before = registry.get("gold")->getAmount();
    auto* bonus = dynamic_cast<CommodityBonuspack*>(registry.get("bonuspack"));
    ASSERT_NE(bonus, nullptr);
    bonus->add(1, false);
    ASSERT_NE(bonus->getLastPack(), nullptr);
    EXPECT_EQ(bonus->getLastPack()->stat, "commodity_random_bonuspack");
    EXPECT_EQ(registry.get("gold")->getAmount(), before + 7);
}

}  // namespace

namespace {

// The hint dialog and the tutorial's box say that free hints come back with time: with the
// demo's settings every kind, "Reaction" (hint 3) too, comes back once used up, within a day.
TEST_F(CommodityTest, WithTheDemosSettingsEveryUsedUpHintComesBack) {
    std::ifstream file(std::string(QZ_SOURCE_DIR) + "/data/config.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    Config::parse(text, config(), true);
    Commodities demo;
    demo.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    for (const char* name : {"hint1", "hint2", "hint3"}) {
        SCOPED_TRACE(name);
        auto* hint = dynamic_cast<CommodityHint*>(demo.get(name));
        ASSERT_NE(hint, nullptr);
        hint->consume(hint->getAmount());
        ASSERT_EQ(hint->getAmount(), 0u);
        ASSERT_TRUE(hint->isRecharging()) << "a used-up hint recharges";
        const int64_t start = clockNow;
        hint->update();
        const int64_t due = hint->getRechargeTime();
        EXPECT_GT(due, start);
        EXPECT_LE(due - start, 24 * 3600);
        clockNow = due;
        hint->update();
        EXPECT_EQ(hint->getAmount(), 1u) << "back after " << due - start << " s";
        clockNow = start;
    }
}

TEST_F(CommodityTest, DemoShopFolderLoads) {
    Commodities demo;
    demo.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    ASSERT_NE(demo.get("mana"), nullptr);
    ASSERT_NE(demo.get("noads_com"), nullptr);
    ASSERT_NE(demo.getBonusPack("starter"), nullptr);
    EXPECT_EQ(demo.getBonusPack("starter")->getAmountOf("gold"), 100);
    std::vector<BonusPack*> chests;
    EXPECT_TRUE(demo.packsWithPrefix(chests, "surprise_chest"));
    EXPECT_EQ(chests.size(), 2u);
}

}  // namespace
