// The mini game's values: levels from experience, the counted values, the four parameter
// classes with their processes and skill points, the purse, and the bottle stocks with their
// events and save form.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "app/Config.h"
#include "core/JEvent.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "rpg/AParameter.h"
#include "rpg/Experience.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/TPurse.h"
#include "utils/json/JsonDocument.h"

namespace {

using namespace rpg;

// Records the named events with their "val" member (or text payload).
class RPGValuesRecorder : public EventListener {
public:
    // The dispatcher is given the raw this pointer once for each name, so one recorder collects
    // several event kinds in a single sequence.
    explicit RPGValuesRecorder(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    // The dispatcher still holds the pointer handed over in the constructor. Recorders here are
    // locals of a test or of one loop pass, so they must deregister before their storage goes
    // away.
    ~RPGValuesRecorder() override { stopListening(); }
    // An entry is the event's name, a space and the whole JSON text. An event without JSON leaves
    // the name with the trailing space.
    bool onEvent(Event* event) override {
        std::string value;
        if (JsonDocument* json = event->json()) value = json->getRoot().toJson();
        seen.push_back(event->name() + " " + value);
        return false;
    }
    // Kept in order of arrival. Tests compare the whole vector, so an extra, missing or reordered
    // event fails them.
    std::vector<std::string> seen;
};

// Gives each test a fresh world with a single commodity, gold, and a mini game made ready for
// entry. The game is a singleton, so whatever a test changes in it lives on until TearDown resets
// it.
class RPGValuesFixture : public gametest::GameWorldTest {
protected:
    // The order matters: the commodity classes are registered before the registry parses a
    // Commodity element, and gold exists before the game, whose purse works on it, is prepared.
    void SetUp() override {
        setUpWorld(nullptr);
        registerCommodityClasses();
        registry.loadText("<Commodities><Commodity name='gold'/></Commodities>", "test");
        RPGGame::instance().prepareEntry();
    }
    // The game goes first, while the world it was prepared in still stands. The base class takes
    // the world down afterwards.
    void TearDown() override {
        RPGGame::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    // Dereferences the lookup unchecked, so pass just the types the game has. The tests use 1,
    // whose events are named mana, and 2, whose events are named health.
    RPGItemBottle& bottle(int type) { return *RPGGame::instance().getBottle(type); }
};

TEST(RPGExperience, LevelsAndThresholds) {
    Experience probe;
    struct Case {
        int experience;
        int level;
    } cases[] = {{0, 0},    {99, 0},   {100, 1}, {299, 1}, {300, 2},
                 {probe.getThreshold(20) - 1, 20}, {probe.getThreshold(20), 21}, {probe.getThreshold(20) + 5, 21}};
    // Reaching a threshold exactly already gives the level: 99 is level 0 and 100 is level 1.
    // Level n starts at getThreshold(n - 1), so getThreshold(20) opens level 21.
    for (const Case& c : cases) {
        Experience experience;
        experience.setValue(c.experience);
        EXPECT_EQ(experience.getLevel(), c.level) << c.experience;
    }
    // The steps between thresholds are 100, 200, 300, 500, 800, 1300, 2100 and 3400. From the
    // third on, each is the sum of the two before it, for example 1100 - 600 = 500 = 200 + 300.
    const int thresholds[] = {100, 300, 600, 1100, 1900, 3200, 5300, 8700};
    for (int level = 1; level <= 8; ++level) EXPECT_EQ(probe.getThreshold(level - 1), thresholds[level - 1]);
    // Indexes outside the table are tolerated: below 0 the threshold is 0, and past 20 it stays at
    // the last entry.
    EXPECT_EQ(probe.getThreshold(-1), 0);
    EXPECT_EQ(probe.getThreshold(25), probe.getThreshold(20));
}

TEST(RPGExperience, AddingAndTakingMoveOnlyOneWay) {
    Experience experience;
    // The sign is dropped and the fraction cut off, so -7.9 adds 7. Experience can't be lowered by
    // a negative amount.
    experience.addExperience(-7.9);
    EXPECT_EQ(experience.getValue(), 7);
    experience.addExperience(std::nan(""));
    EXPECT_EQ(experience.getValue(), 7);
    experience.addExperience(1e30);  // saturates instead of overflowing
    EXPECT_EQ(experience.getValue(), INT_MAX);

    TTLevel value;
    value.setValue(3);
    value.sub(5);
    EXPECT_EQ(value.getValue(), -2);
    // sub takes the size of its argument, and the size of INT_MIN doesn't fit an int. The result
    // must stop at INT_MIN; a plain subtraction would give -2 + 2147483648 = 2147483646.
    value.sub(INT_MIN);
    EXPECT_EQ(value.getValue(), INT_MIN);
}

TEST(RPGExperience, ChangedCarriesNewAndOldAndLoadingAnnouncesOnce) {
    struct Receiver : sigslot::has_slots<> {
        void onChanged(int now, int before) { calls.push_back({now, before}); }
        std::vector<std::pair<int, int>> calls;
    } receiver;
    SkillPointController points;
    points.changed.connect(&receiver, &Receiver::onChanged);
    points.setValue(4);
    points.setValue(4);  // the same value: nothing
    TiXmlElement element("skillPoint");
    element.SetAttribute("val", "12");
    points.deserialize(&element);
    TiXmlElement missing("skillPoint");
    points.deserialize(&missing);
    // setValue reports the new and the old value, {4, 0}. Loading reports the loaded value in both
    // places, {12, 12}, so a listener can't learn from it what was there before. A missing "val"
    // loads as 0 and is still announced.
    const std::vector<std::pair<int, int>> expected = {{4, 0}, {12, 12}, {0, 0}};
    EXPECT_EQ(receiver.calls, expected);
}

TEST(RPGSignals, ConnectionsAreCutInBothDestructionOrders) {
    struct Receiver : sigslot::has_slots<> {
        void onChanged() { ++calls; }
        int calls = 0;
    };
    {
        // Both ends sit in unique_ptrs so that each block can choose which one dies first.
        auto signal = std::make_unique<sigslot::signal0<>>();
        auto receiver = std::make_unique<Receiver>();
        signal->connect(receiver.get(), &Receiver::onChanged);
        signal->emit();
        // The receiver's destructor has to remove its connection from the signal, or the next emit
        // would call into freed memory.
        receiver.reset();
        signal->emit();  // nobody left
        EXPECT_EQ(signal->connection_count(), 0u);
    }
    {
        auto signal = std::make_unique<sigslot::signal0<>>();
        auto receiver = std::make_unique<Receiver>();
        signal->connect(receiver.get(), &Receiver::onChanged);
        signal.reset();
        receiver.reset();  // must not reach the freed signal
    }
    {
        // a receiver destroyed by an earlier receiver of the same emission is skipped
        sigslot::signal0<> signal;
        // Owns the second receiver and frees it from inside its own slot, which changes the
        // signal's connection list in the middle of an emission.
        struct Killer : sigslot::has_slots<> {
            void onChanged() { victim.reset(); }
            std::unique_ptr<Receiver> victim;
        } killer;
        killer.victim = std::make_unique<Receiver>();
        // Ownership stays with the killer. This plain pointer serves to make the connection and
        // dangles once the signal has been emitted.
        Receiver* victim = killer.victim.get();
        // The killer must be connected first: slots run in connection order, and the victim has to
        // be gone before its turn comes. Afterwards the killer's own connection is the one left.
        signal.connect(&killer, &Killer::onChanged);
        signal.connect(victim, &Receiver::onChanged);
        signal.emit();
        EXPECT_EQ(signal.connection_count(), 1u);
    }
}

TEST(RPGParameter, TheFourClassesReadTheirOwnValue) {
    // The unique_ptr makes a Case movable but not copyable, so the vector is filled with
    // push_back; an initializer list would have to copy its elements.
    struct Case {
        const char* what;
        std::unique_ptr<AParameter> parameter;
        double value;
        double max;
    };
    std::vector<Case> cases;
    // With range 0 to 100 and value 30, the Max classes keep 100 as their maximum and have ratio
    // 0.3. The plain classes answer 30 for both value and maximum, so their ratio is 1.
    cases.push_back({"enemy max", std::make_unique<TEnemyParamValMax>(1), 30, 100});
    cases.push_back({"enemy plain", std::make_unique<TEnemyParamVal>(2), 30, 30});
    cases.push_back({"player max", std::make_unique<TPlayerParamValMax>(1), 30, 100});
    cases.push_back({"player plain", std::make_unique<TPlayerParamVal>(2), 30, 30});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.parameter->setRange(0, 100);
        c.parameter->setValue(30);
        EXPECT_DOUBLE_EQ(c.parameter->getValue(), c.value);
        EXPECT_DOUBLE_EQ(c.parameter->getMax(), c.max);
        EXPECT_DOUBLE_EQ(c.parameter->getRatio(), c.value / c.max);
    }
    // This test has no fixture to clean up after it, so it drops the shared game state itself
    // before the next test runs.
    RPGGame::resetForTests();
}

TEST(RPGParameter, MaxParametersClampAndAlwaysNotifyADifferentRequest) {
    struct Case {
        double request;
        bool process;
        double result;
    } cases[] = {{150, false, 100}, {150, true, 100}, {-5, false, 0}, {std::nan(""), false, 100},
                 {std::nan(""), true, 100}, {-HUGE_VAL, false, 0}};
    // Requests outside the range land on its nearer end, minus infinity included, while NaN gives
    // the maximum. The rows with a process attached must give the same results as those without.
    for (const Case& c : cases) {
        TEnemyParamValMax parameter(1);
        parameter.setRange(0, 100);
        if (c.process) parameter.addProcess(std::make_unique<TButtleItemProcess>(&parameter, 2));
        parameter.setValue(c.request);
        EXPECT_DOUBLE_EQ(parameter.getValue(), c.result) << c.request;
    }
    struct Receiver : sigslot::has_slots<> {
        void onChanged() { ++calls; }
        int calls = 0;
    } receiver;
    TEnemyParamValMax zero(0);
    zero.changed.connect(&receiver, &Receiver::onChanged);
    zero.setValue(-3);
    EXPECT_EQ(zero.getValue(), 0.0);
    // The held value is 0 and the request of -3 is clamped back to 0, yet the signal fires. What
    // counts is that the request differs from the held value, not that the result does.
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(zero.getRatio(), 0.0);  // maximum 0: ratio 0, not 0/0
}

TEST(RPGParameter, SkillPointsRaiseThePlayersValue) {
    TPlayerParamVal attack(2);
    attack.setRange(0, 10);
    attack.getSkillModifier().setMult(5);
    attack.getSkillModifier().setPoints(1);
    // setValue isn't called here: the plain class takes its value from the range's maximum, and
    // one point at multiplier 5 makes it 10 + 1 * 5 = 15.
    EXPECT_DOUBLE_EQ(attack.getValue(), 15);
    TEnemyParamVal enemy(2);
    enemy.setRange(0, 10);
    enemy.getSkillModifier().setPoints(3);
    EXPECT_DOUBLE_EQ(enemy.getValue(), 10);  // enemies ignore skill points
    RPGGame::resetForTests();
}

TEST(RPGParameter, LoadingSkillPointsRecomputesTheMaximum) {
    TPlayerParamVal attack(2);
    attack.setRange(0, 10);
    attack.getSkillModifier().setMult(5);
    TiXmlDocument document;
    // modMax, modifier and mult hold deliberately wrong numbers, to show that loading doesn't
    // trust them. The maximum is worked out again from max, the loaded points and the multiplier
    // set in code: 10 + 2 * 5 = 20, not 999.
    document.Parse("<parameter id='2'><val>10</val><max>10</max><modMax>999</modMax><modifier>77</modifier>"
                   "<skillPoint><val>2</val><mult>1</mult></skillPoint></parameter>");
    attack.deserialize(document.RootElement());
    EXPECT_DOUBLE_EQ(attack.getModMax(), 20);
    EXPECT_DOUBLE_EQ(attack.getModifier(), 0);
    EXPECT_DOUBLE_EQ(attack.getSkillModifier().getMult(), 5);  // not read back

    TiXmlElement saved("parameter");
    attack.serialize(&saved);
    TiXmlPrinter printer;
    saved.Accept(&printer);
    EXPECT_NE(std::string(printer.CStr()).find("<modMax>20.000000</modMax>"), std::string::npos);
    RPGGame::resetForTests();
}

TEST_F(RPGValuesFixture, TheBottleProcessDrinksWhenTheValueRunsOut) {
    struct Case {
        const char* what;
        double bottles;
        int heroState;
        double blow;
        double health;
        double bottlesLeft;
    } cases[] = {
        {"one bottle", 1, 2, 30, 80, 0},
        {"no bottle", 0, 2, 30, 0, 0},
        {"boss fight", 1, 16, 30, 0, 1},
        {"a blow beyond the maximum", 1, 2, 150, 0, 0},
        {"a blow that leaves some", 1, 2, 5, 5, 1},
    };
    // Health starts at 10. A blow of 30 leaves -20; the drunk bottle adds the full 100, giving 80.
    // A blow of 150 leaves -140, so the bottle is spent and health still ends at 0. In the boss
    // fight state the bottle stays unused, and a blow of 5 doesn't call for one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bottles and the hero's state belong to the shared game and carry over from row to
        // row, so both are set anew each time. The health parameter is local and starts fresh.
        bottle(2).setValue(c.bottles);
        RPGGame::instance().getHeroLogic().changeState(c.heroState);
        TPlayerParamValMax health(1);
        health.addProcess(std::make_unique<TButtleItemProcess>(&health, 2));
        health.setRange(0, 100);
        health.setValue(10);
        health.sub(c.blow);
        EXPECT_DOUBLE_EQ(health.getValue(), c.health);
        EXPECT_DOUBLE_EQ(bottle(2).getValue(), c.bottlesLeft);
    }
}

TEST_F(RPGValuesFixture, ThePurseAnnouncesTheChangeTheCommodityMade) {
    RPGValuesRecorder recorder({"e_rpg_change_money"});
    TPurse& purse = RPGGame::instance().purse;
    purse.add(0);
    EXPECT_TRUE(recorder.seen.empty());
    purse.add(25);
    purse.sub(40);
    purse.setValue(7);
    purse.setValue(7);
    // The change is what really moved, not what was asked: taking 40 from 25 reports -25 and
    // leaves 0. Adding 0 and setting the same 7 again report nothing.
    const std::vector<std::string> expected = {
        R"(e_rpg_change_money { "val" : "25", "change" : 25 })",
        R"(e_rpg_change_money { "val" : "0", "change" : -25 })",
        R"(e_rpg_change_money { "val" : "7", "change" : 7 })"};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(purse.toString(), "7");
}

// The gold lives in the configuration, written at other moments than the save with the rest
// of the hero (experience, bottles, quests). Reading a save puts the purse back where it was
// when that save was written, whatever the configuration wrote since, but keeps gold that
// came from outside the mini game: a reward paid after the save is not paid twice.
TEST_F(RPGValuesFixture, ReadingASaveBringsTheGoldBackInStepWithTheHero) {
    RPGGame& game = RPGGame::instance();
    // The cast is to a reference, so a gold entry of another class throws here instead of failing
    // later. The test needs this class for its separate free and bought amounts.
    auto& gold = dynamic_cast<CommodityInConfig&>(*registry.get("gold"));
    Config& config = *app.getConfig();
    const uint32_t start = gold.getAmount();
    game.purse.add(100);
    TiXmlElement saved("game");
    game.serialize(&saved);
    ASSERT_NE(saved.FirstChildElement("purse"), nullptr);

    // after the save a quest pays 50 gold and 3 bottles, the shop's pack adds 20; then a crash
    game.purse.add(50);
    bottle(1).add(3);
    // Added to the commodity directly, past the purse, so the purse's own count of what the mini
    // game paid doesn't include it. At this point the gold is start + 100 + 50 + 20.
    gold.add(20, true);
    RPGValuesRecorder recorder({"e_rpg_change_money"});
    // Reading the save takes back the 50 the purse paid since, and leaves the 20 that came from
    // outside: start + 170 becomes start + 120.
    game.deserialize(&saved);
    EXPECT_EQ(game.purse.getAmount(), start + 120) << "the reward goes with the quest, the pack stays";
    EXPECT_DOUBLE_EQ(bottle(1).getValue(), 1.0);
    EXPECT_EQ(recorder.seen.size(), 1u) << "the head-up display hears of it";
    // the quest is done again from the restored state: paid once in all
    game.purse.add(50);
    EXPECT_EQ(game.purse.getAmount(), start + 170);

    // a save written after the configuration last was: the purse follows the save
    const std::string paidBefore = config.getString(TPurse::kPaidKey);
    const uint32_t freeBefore = gold.getFreeAmount(), boughtBefore = gold.getBoughtAmount();
    game.purse.sub(30);
    TiXmlElement newer("game");
    game.serialize(&newer);
    config.setString(TPurse::kPaidKey, paidBefore);
    gold.setValue(freeBefore, false);
    gold.setValue(boughtBefore, true);
    ASSERT_EQ(gold.getAmount(), start + 170);
    // The save knows of the 30 spent and the configuration doesn't, so reading it moves the gold
    // from start + 170 to start + 140. That also brings the paid count in step, which is why a
    // second reading finds no difference to apply.
    game.deserialize(&newer);
    EXPECT_EQ(game.purse.getAmount(), start + 140);
    game.deserialize(&newer);
    EXPECT_EQ(game.purse.getAmount(), start + 140) << "read twice, moved once";

    // an older file without the count moves nothing
    TiXmlDocument old;
    old.Parse("<game><purse/></game>");
    game.deserialize(old.RootElement());
    EXPECT_EQ(game.purse.getAmount(), start + 140);
}

TEST_F(RPGValuesFixture, BottlesAnnounceChangesAndDrinking) {
    RPGValuesRecorder recorder({"e_rpg_change_bottle_health", "e_use_bottle_health", "e_rpg_change_bottle_mana"});
    RPGItemBottle& health = bottle(2);
    health.drink();  // empty: nothing
    EXPECT_TRUE(recorder.seen.empty());
    health.setValue(1);
    health.drink();
    health.setValue(99);
    health.add(1);
    health.setValue(99);
    // A drink sends two events, first the new count and then the use. Adding 1 to 99 is capped at
    // 99 but still announced, while setting 99 over 99 is silent. No mana event may appear,
    // although the recorder listens for it.
    const std::vector<std::string> expected = {
        R"(e_rpg_change_bottle_health { "val" : "1" })", R"(e_rpg_change_bottle_health { "val" : "0" })",
        R"(e_use_bottle_health { "val" : "0" })",       R"(e_rpg_change_bottle_health { "val" : "99" })",
        R"(e_rpg_change_bottle_health { "val" : "99" })"};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(bottle(1).getType(), 1);
    EXPECT_EQ(health.getType(), 2);
}

TEST_F(RPGValuesFixture, LoadedBottleCountsStayUntilTheNextChange) {
    struct Case {
        const char* val;
        double loaded;
        const char* shown;
        int saved;
    } cases[] = {{"150", 150, "150", 150}, {"3.7", 3.7, "3", 3}, {"nan", 0, "0", 0}, {"abc", 0, "0", 0},
                 {"1e300", 1e300, "2147483647", INT_MAX}};
    // A load keeps the number as read, even above the cap of 99 or with a fraction. Text and save
    // form cut it to a whole number, at most INT_MAX, so 3.7 shows and saves as 3. Unreadable text
    // and nan load as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val);
        RPGValuesRecorder recorder({"e_rpg_change_bottle_mana"});
        TiXmlElement item("item");
        item.SetAttribute("val", c.val);
        bottle(1).deserialize(&item);
        EXPECT_DOUBLE_EQ(bottle(1).getValue(), c.loaded);
        EXPECT_EQ(bottle(1).toString(), c.shown);
        // One event for each load, even when the count doesn't change: the "abc" row loads 0 over
        // the 0 left by "nan".
        ASSERT_EQ(recorder.seen.size(), 1u);
        TiXmlElement saved("item");
        bottle(1).serialize(&saved);
        int val = 0;
        saved.QueryIntAttribute("val", &val);
        EXPECT_EQ(val, c.saved);
    }
    // The bottle still holds 1e300 from the last row. The first ordinary change applies the cap
    // and brings it down to 99.
    bottle(1).add(1);
    EXPECT_DOUBLE_EQ(bottle(1).getValue(), 99);
}

}  // namespace
