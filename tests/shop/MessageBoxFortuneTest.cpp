// The wheel of fortune: the wheel built from its table, the budgets of a cycle, the rewards and
// events of a finished spin, the spin buttons and the motion, with a fake clock and the
// page's own seeded generator.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoTexts.h"
#include "GameWorld.h"
#include "SourcePaths.h"
#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameRegistry.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "shop/BonusChecker.h"
#include "shop/MessageBoxFortune.h"
#include "utils/SafeFormat.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

// Each test builds a page from plain widgets, feeds it settings through the shared config and
// steps its spins by hand, so nothing waits on real time. The clock value below serves both as the
// current time and as the seed of the wheel's draws, so a test repeats exactly until it moves the
// clock. Prizes go to a recorder instead of a dialog, and button presses and outcomes are read
// back as event texts. The config outlives a page, so opening another page in the same test stands
// for a later visit by the same player.
int64_t fortuneClockNow = 1700000000;
int64_t fortuneClock() { return fortuneClockNow; }

// A plain copy of one call to the reward box, holding commodity names instead of pointers so that
// tests can compare whole lists with literals. The two vectors run in parallel: shownAmounts[i]
// belongs to items[i].
struct FortuneShownReward {
    std::string message;
    std::vector<std::pair<std::string, int>> items;  // commodity name, amount
    std::vector<bool> shownAmounts;
    bool hadPack = false;
};
std::vector<FortuneShownReward> fortuneRewards;

// Stands in for the reward dialog and only takes notes: it credits no goods. Stocks therefore stay
// as they were after a win, and a test that needs the prize really held has to install a shower
// that adds it.
void fortuneRecordReward(const BonusPack* bought, const BonusPack* bonus, const std::string& message,
                         DialogDelegate*) {
    FortuneShownReward shown;
    shown.message = message;
    shown.hadPack = bonus != nullptr;
    if (bonus)
        for (const BonusPackItem& item : bonus->items) {
            // A pack item may carry no commodity; it is listed as "?" so that the entry still
            // counts in comparisons.
            shown.items.emplace_back(item.commodity ? item.commodity->getDefinition().name : "?", item.amount);
            shown.shownAmounts.push_back(item.showAmount);
        }
    fortuneRewards.push_back(shown);
}

// Records the texts of the wheel's two events.
class FortuneEvents : public EventListener {
public:
    FortuneEvents() {
        EventDispatcher::instance().addListener("event_fortune_spin", this);
        EventDispatcher::instance().addListener("event_fortune_action", this);
    }
    // Stops listening before the vectors are destroyed. This matters for tests that create a
    // recorder inside a loop, where one recorder ends while the dispatcher lives on.
    ~FortuneEvents() override { stopListening(); }
    bool onEvent(Event* event) override {
        // An event without a text is kept as "(none)", so it still shows up in the count and
        // order. Only two event names are registered, hence whatever is not a spin event goes into
        // actions.
        const std::string* text = event->text();
        (event->name() == "event_fortune_spin" ? spins : actions).push_back(text ? *text : "(none)");
        return false;
    }
    std::vector<std::string> spins, actions;
};

// Marks the child as owned before attaching it, which is why the bare new expressions in the
// builders have no matching delete. Returning the child lets calls nest, the inner call making the
// parent of the outer one.
Widget* fortuneChild(Widget* parent, Widget* child) {
    child->setOwned(true);
    parent->addChild(child, 0, true);
    return child;
}

// Each sector gets a child for each of these names, because any slot may land in any sector and is
// then looked up there by name. A table name absent from this list, such as unknown_goods, has no
// widget to show.
const char* const kFortuneSlotNames[] = {"mana", "gray", "disable_repetitions", "hint1", "dotted",
                                         "hint2", "hint3", "_JACKPOT_", "_CHEST_", "_SPIN_"};

// The page's children as the layout has them, built in code.
void fortuneBuildPage(MessageBoxFortune& page_) {
    Widget* wheel = fortuneChild(&page_, new Widget("wheel_table"));
    for (int s = 0; s < 8; ++s) {
        Widget* sector = fortuneChild(wheel, new Widget("slot_" + std::to_string(s)));
        for (const char* name : kFortuneSlotNames) {
            Widget* slot = fortuneChild(sector, new Widget(name));
            fortuneChild(slot, new Label("txt"));
        }
    }
    fortuneChild(&page_, new Widget("wheel_arrow"));
    Widget* stars = fortuneChild(&page_, new Widget("stars"));
    for (int i = 1; i <= 3; ++i) {
        Widget* star = fortuneChild(stars, new Widget("star" + std::to_string(i)));
        fortuneChild(star, new Widget("star_full"));
        fortuneChild(star, new Widget("star_empty"));
    }
    // The inner call adds price_1 to price_3 to the page, and the outer one gives each its txt
    // label. The spin button gets its price label in the same way.
    for (int i = 1; i <= 3; ++i) fortuneChild(fortuneChild(&page_, new Widget("price_" + std::to_string(i))), new Label("txt"));
    fortuneChild(fortuneChild(&page_, new JButton("spin")), new Label("price"));
    fortuneChild(&page_, new JButton("spin_free"));
    fortuneChild(&page_, new JButton("spin_disabled"));
    fortuneChild(&page_, new Label("countdown"));
}

class MessageBoxFortuneTest : public gametest::GameWorldTest {
protected:
    // The order counts: the clock is set back before the world takes it, and the commodity classes
    // are registered before the XML that defines commodities is read. The config defaults supply
    // the wheel table for tests that set none of their own.
    void SetUp() override {
        registerCommodityClasses();
        fortuneClockNow = 1700000000;
        setUpWorld(&fortuneClock);
        config().setDefaults(std::string(), std::string());
        registry.loadFile(std::string(QZ_SOURCE_DIR) + "/data/shop/commodities.xml");
        fortuneRewards.clear();
        BonusChecker::setRewardShower(&fortuneRecordReward);
    }
    // The recorder is unhooked and the page destroyed while the world still stands, since the page
    // works with the config and registry that the base class then takes down.
    void TearDown() override {
        BonusChecker::setRewardShower(nullptr);
        page_.reset();
        GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // Makes a wholly new page and prepares it, as a visit does. Only what the config and registry
    // hold carries over, so calling this twice in a test checks what is stored, not what a page
    // remembers.
    MessageBoxFortune& open() {
        page_.reset(new MessageBoxFortune());
        fortuneBuildPage(*page_);
        page_->prepare();
        return *page_;
    }
    // One spin from start to finish; the index of the wheel slot it gave.
    int spinOnce() {
        // Starts the spin directly, past the buttons, so neither a free spin nor mana is needed.
        // The chosen slot is read while the spin is under way, before the next step completes it.
        // That step of 1e9 ms is far beyond a spin's length: a turn through 64 radians takes 1000
        // x 8 + 100 = 8100 ms.
        page_->startSpin();
        const int chosen = page_->getChosenSlot();
        page_->stepSpin(1e9);  // lands and finishes in one step
        return chosen;
    }
    void click(const std::string& name) {
        // The cast yields null both for a missing child and for one that is no button. The click
        // is handed to the page without looking at visibility, so tests can also press a hidden
        // button.
        JButton* button = dynamic_cast<JButton*>(page_->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        page_->buttonClicked(button);
    }
    bool shown(const std::string& name) { return page_->findChild(name, true)->isVisible(); }
    uint32_t mana() { return registry.get("mana")->getAmount(); }

    std::unique_ptr<MessageBoxFortune> page_;
};

// Checks the default table under three clock values, hence three seeds, so that the set of slots
// is shown not to depend on one lucky arrangement.
TEST_F(MessageBoxFortuneTest, DefaultTablePutsTheEightLikelySlotsOnTheWheelWithTheJackpotInSectorOne) {
    for (int64_t seconds : {int64_t(1700000000), int64_t(1700000001), int64_t(1234567)}) {
        fortuneClockNow = seconds;
        MessageBoxFortune& wheel = open();
        std::multiset<std::string> names;
        // The key joins name and quantity, as in mana_30 and mana_100, which keeps two slots of
        // the same commodity apart. Slots without a quantity end in _0.
        for (const FortuneSlot& slot : wheel.getWheelSlots()) names.insert(slot.counterKey());
        const std::multiset<std::string> expected = {"mana_30", "mana_100", "gray_12",   "disable_repetitions_0",
                                                     "hint1_5", "_JACKPOT__0", "_CHEST__0", "_SPIN__0"};
        EXPECT_EQ(names, expected) << seconds;
        // A generator seeded with the same second repeats the page's first draw. The jackpot leads
        // the list unless that draw is exactly 0, in which case mana does; either way the first
        // slot sits in sector 1.
        QzRandom same(static_cast<unsigned>(seconds));
        const bool firstDrawZero = same.next() == 0;
        EXPECT_EQ(wheel.getWheelSlots().front().name, firstDrawZero ? "mana" : "_JACKPOT_") << seconds;
        EXPECT_EQ(wheel.getPositions()[0], 1) << seconds;
        // Eight distinct values among the positions mean that no two slots share a sector.
        std::set<int> sectors(wheel.getPositions().begin(), wheel.getPositions().end());
        EXPECT_EQ(sectors.size(), 8u);
        // each sector shows its slot, rotated to its place, with the quantity or no text
        for (std::size_t i = 0; i < wheel.getWheelSlots().size(); ++i) {
            // Slots and positions are parallel: slot i is shown in sector getPositions()[i], not
            // in sector i. A sector spans 360 / 8 = 45 degrees, so a slot in sector 3 is turned by
            // 135.
            const FortuneSlot& slot = wheel.getWheelSlots()[i];
            Widget* sector = wheel.findChild("slot_" + std::to_string(wheel.getPositions()[i]), true);
            Widget* child = sector->findChild(slot.name, false);
            EXPECT_TRUE(child->isVisible());
            EXPECT_FLOAT_EQ(child->transform().getRotation(), wheel.getPositions()[i] * 45.0f);
            const bool special = slot.name[0] == '_' || slot.name == "disable_repetitions";
            EXPECT_EQ(Widget::findLabel(child, "txt", true)->getText(), special ? "" : std::to_string(slot.quantity));
        }
        EXPECT_FLOAT_EQ(wheel.findChild("wheel_arrow", true)->transform().getRotation(), 354.6f);
        // The price widgets run from high to low: price_1 carries the largest amount and price_3
        // the smallest, opposite to the rising mana1, mana2 and mana3 of a jackpot entry.
        EXPECT_EQ(Widget::findLabel(wheel.findChild("price_1", true), "txt", true)->getText(), "4800");
        EXPECT_EQ(Widget::findLabel(wheel.findChild("price_3", true), "txt", true)->getText(), "120");
    }
}

// The name under a sector's number takes that number's form, in both languages, also when
// the page is prepared again.
TEST_F(MessageBoxFortuneTest, ASectorsNameTakesTheFormOfItsNumber) {
    // The table repeats member names on purpose: gray stands three times with different
    // quantities, and each must stay a slot of its own. There are exactly eight entries, so all of
    // them are on the wheel whatever the arrangement.
    config().setString("fortune_wheel_slots",
                       R"({"gray":{"quantity":1, "appear_prob":1, "choose_prob":1}, )"
                       R"("gray":{"quantity":2, "appear_prob":1, "choose_prob":1}, )"
                       R"("gray":{"quantity":21, "appear_prob":1, "choose_prob":1}, )"
                       R"("dotted":{"quantity":3, "appear_prob":1, "choose_prob":1}, )"
                       R"("dotted":{"quantity":22, "appear_prob":1, "choose_prob":1}, )"
                       R"("hint1":{"quantity":11, "appear_prob":1, "choose_prob":1}, )"
                       R"("hint2":{"quantity":1, "appear_prob":1, "choose_prob":1}, )"
                       R"("mana":{"quantity":1, "appear_prob":1, "choose_prob":1}})");
    struct Form {
        const char* en;
        const char* ru;
    };
    // Expected names by counter key. The numbers are picked for the Russian rules: 1 and 21 take
    // the singular, 2, 3 and 22 the form for few, and 11 the form for many although it ends in 1.
    // English has the singular for 1 only, so 21 differs between the languages.
    const std::map<std::string, Form> forms = {
        {"gray_1", {"hour of gray frames", "час серых рамок"}},
        {"gray_2", {"hours of gray frames", "часа серых рамок"}},
        {"gray_21", {"hours of gray frames", "час серых рамок"}},
        {"dotted_3", {"hours of dotted frames", "часа пунктирных рамок"}},
        {"dotted_22", {"hours of dotted frames", "часа пунктирных рамок"}},
        {"hint1_11", {"element hints", "подсказок «элемент»"}},
        {"hint2_1", {"groups hint", "подсказка «группы»"}},
        {"mana_1", {"mana", "мана"}},
    };
    const std::map<std::string, std::string> keys = {
        {"gray", "FORTUNE_SLOT_GRAY"}, {"dotted", "FORTUNE_SLOT_DOTTED"}, {"hint1", "FORTUNE_SLOT_HINT1"},
        {"hint2", "FORTUNE_SLOT_HINT2"}, {"mana", "FORTUNE_SLOT_MANA"}};
    DemoTexts texts;
    for (const char* language : {"EN", "RU"}) {
        Localization& strings = texts.use(language);
        page_.reset(new MessageBoxFortune());
        fortuneBuildPage(*page_);
        // the layout's names, as their text keys
        for (int s = 0; s < 8; ++s) {
            Widget* sector = page_->findChild("slot_" + std::to_string(s), true);
            for (const auto& key : keys) {
                Label* name = new Label("slot_name");
                // The first argument marks the text as a key to be translated, which is the state
                // a label has before the page picks a form for it.
                name->setText(true, key.second);
                fortuneChild(sector->findChild(key.first, false), name);
            }
        }
        // The second pass prepares the same page again, with labels already altered by the first.
        // It fails if a form chosen for an earlier number sticks to the label or if the key is
        // lost.
        for (int visit = 0; visit < 2; ++visit) {
            page_->prepare();
            ASSERT_EQ(page_->getWheelSlots().size(), 8u);
            for (std::size_t i = 0; i < page_->getWheelSlots().size(); ++i) {
                const FortuneSlot& slot = page_->getWheelSlots()[i];
                SCOPED_TRACE(std::string(language) + " " + slot.counterKey() + " visit " + std::to_string(visit));
                Widget* sector = page_->findChild("slot_" + std::to_string(page_->getPositions()[i]), true);
                Widget* shown = sector->findChild(slot.name, false);
                const Form& form = forms.at(slot.counterKey());
                EXPECT_EQ(Widget::findLabel(shown, "txt", true)->getText(), std::to_string(slot.quantity));
                // what the label shows: its text, translated when it is a key
                Label* name = Widget::findLabel(shown, "slot_name", true);
                EXPECT_EQ(name->isLocalized() ? strings.getString(name->getText()) : name->getText(),
                          std::string(language) == "EN" ? form.en : form.ru);
            }
            fortuneClockNow += 1;  // another arrangement
        }
    }
    // The page goes before the demo texts do: they are local to this test, while the page would
    // otherwise last until TearDown.
    page_.reset();
}

// The default budgets add up to 2500 + 1000 + 1000 + 1000 + 2000 + 500 + 1000 + 1000 = 10000, the
// length of the cycle. Over one full cycle the wins can therefore be compared exactly, although
// the order is random.
TEST_F(MessageBoxFortuneTest, ACycleGivesEverySlotExactlyItsBudgetThenStartsAgain) {
    MessageBoxFortune& wheel = open();
    std::map<std::string, int> wins;
    for (int i = 0; i < 10000; ++i) {
        const int chosen = spinOnce();
        ASSERT_GE(chosen, 0);
        ++wins[wheel.getWheelSlots()[static_cast<std::size_t>(chosen)].counterKey()];
        // At index 9998 the count is 9999, one short of the end; the next spin closes the cycle
        // and brings it back to 0.
        if (i == 9998) EXPECT_EQ(config().getUInt("fortune_spin_count"), 9999u);
    }
    const std::map<std::string, int> expected = {{"mana_30", 2500}, {"mana_100", 1000}, {"gray_12", 1000},
                                                 {"disable_repetitions_0", 1000}, {"hint1_5", 2000},
                                                 {"_JACKPOT__0", 500}, {"_CHEST__0", 1000}, {"_SPIN__0", 1000}};
    EXPECT_EQ(wins, expected);
    EXPECT_EQ(config().getUInt("fortune_spin_count"), 0u);
    EXPECT_EQ(wheel.getSpinCount(), 0u);
    EXPECT_EQ(config().getString("fortune_save_counter"), "");
    // A star may remain only as the mark of the new cycle. If stars simply added up across the
    // end, 500 jackpots would make 166 full threes and leave two, which the bound of one below
    // rules out.
    const bool lastWasJackpot = wheel.getJackpotStars() > 0;
    EXPECT_EQ(config().getUInt("fortune_jackpot_stars"), lastWasJackpot ? uint32_t(wheel.getJackpotStars()) : 0u);
    EXPECT_LE(wheel.getJackpotStars(), 1);
}

// The permanent repetition blocker held for good is no prize: it takes no sector and no spin
// gives it. The other slots keep their budgets among themselves (a cycle of their budgets, then a
// new one), and no slot without a budget stands in for the blocker's (no run of free 1000 mana).
TEST_F(MessageBoxFortuneTest, GoodsHeldForGoodAreNeitherOnTheWheelNorDrawn) {
    registry.get("disable_repetitions")->add(1, false);
    MessageBoxFortune& wheel = open();
    ASSERT_EQ(wheel.getWheelSlots().size(), 8u) << "every sector filled";
    for (const FortuneSlot& slot : wheel.getWheelSlots()) EXPECT_NE(slot.name, "disable_repetitions");
    std::map<std::string, int> wins;
    // Without the blocker's 1000 the remaining budgets total 9000, so that many spins must use
    // them up exactly.
    for (int i = 0; i < 9000; ++i) ++wins[wheel.getWheelSlots()[static_cast<std::size_t>(spinOnce())].counterKey()];
    const std::map<std::string, int> expected = {{"mana_30", 2500}, {"mana_100", 1000}, {"gray_12", 1000},
                                                 {"hint1_5", 2000},  {"_JACKPOT__0", 500}, {"_CHEST__0", 1000},
                                                 {"_SPIN__0", 1000}};
    EXPECT_EQ(wins, expected);
    // Going 2000 spins into the next cycle checks that the blocker stays out after the counters
    // start again, not just during the first round.
    for (int i = 0; i < 2000; ++i) {
        const FortuneSlot& won = wheel.getWheelSlots()[static_cast<std::size_t>(spinOnce())];
        ASSERT_GT(won.chooseProb, 0) << won.counterKey() << " at spin " << 9000 + i;
        ASSERT_NE(won.name, "disable_repetitions");
    }
    for (const FortuneShownReward& reward : fortuneRewards)
        for (const auto& item : reward.items) EXPECT_NE(item.first, "disable_repetitions");
}

// Won on the wheel (its goods given by the reward box), the blocker leaves its sector to another
// slot of the table at once, and no later spin gives it.
TEST_F(MessageBoxFortuneTest, TheBlockerWonForGoodLeavesItsSectorAtOnce) {
    // This shower credits the goods before noting them, because the wheel drops the blocker only
    // once it is held. The plain recorder would leave the amount at 0.
    BonusChecker::setRewardShower([](const BonusPack* bought, const BonusPack* bonus, const std::string& message,
                                     DialogDelegate* delegate) {
        if (bonus)
            for (const BonusPackItem& item : bonus->items)
                if (item.commodity) item.commodity->add(static_cast<uint32_t>(item.amount), false);
        fortuneRecordReward(bought, bonus, message, delegate);
    });
    // Nine slots compete for eight sectors, so one is left over to take the blocker's place. With
    // a budget of 5 each they total 45, which is the cycle size set below.
    config().setString("fortune_wheel_slots",
                       R"({"disable_repetitions":{"appear_prob":1,"choose_prob":5}, "mana":{"quantity":30,"appear_prob":1,"choose_prob":5},)"
                       R"( "hint1":{"quantity":5,"appear_prob":1,"choose_prob":5}, "hint2":{"quantity":5,"appear_prob":1,"choose_prob":5},)"
                       R"( "hint3":{"quantity":5,"appear_prob":1,"choose_prob":5}, "gray":{"quantity":12,"appear_prob":1,"choose_prob":5},)"
                       R"( "dotted":{"quantity":12,"appear_prob":1,"choose_prob":5}, "_SPIN_":{"appear_prob":1,"choose_prob":5},)"
                       R"( "_CHEST_":{"appear_prob":1,"choose_prob":5,"bonus_pack":"action_pack3"}})");
    config().setUInt("fortune_spin_size", 45);
    MessageBoxFortune& wheel = open();
    const auto onWheel = [&wheel] {
        for (const FortuneSlot& slot : wheel.getWheelSlots())
            if (slot.name == "disable_repetitions") return true;
        return false;
    };
    // the table has nine slots: until the blocker is on the wheel, the page is opened again
    for (int visit = 0; visit < 200 && !onWheel(); ++visit) open();
    ASSERT_TRUE(onWheel());
    int spins = 0;
    // Eight slots on the wheel have 8 x 5 = 40 wins between them, so the blocker's turn has to
    // come within 45 spins. The bound keeps the loop from running on if it does not.
    while (registry.get("disable_repetitions")->getAmount() == 0 && spins < 45) {
        spinOnce();
        ++spins;
    }
    ASSERT_EQ(registry.get("disable_repetitions")->getAmount(), 1u) << "won within a cycle";
    EXPECT_FALSE(onWheel()) << "another slot took its sector";
    EXPECT_EQ(wheel.getWheelSlots().size(), 8u);
    // The rewards so far include the blocker's own win, so the check afterwards starts behind
    // them. A hundred spins also run past the end of a 45-spin cycle.
    const std::size_t rewardsBefore = fortuneRewards.size();
    for (int i = 0; i < 100; ++i) EXPECT_NE(wheel.getWheelSlots()[static_cast<std::size_t>(spinOnce())].name, "disable_repetitions");
    for (std::size_t i = rewardsBefore; i < fortuneRewards.size(); ++i)
        for (const auto& item : fortuneRewards[i].items) EXPECT_NE(item.first, "disable_repetitions");
}

// The budgets are 1 + 2 = 3 but the cycle is 10 spins long, so after three spins nothing is left
// to draw. From then on each spin lands on index 1, the last of the two slots. The test stops at
// nine, since a tenth spin would complete the cycle.
TEST_F(MessageBoxFortuneTest, AnExhaustedSlotDoesNotWinAgainAndAnExhaustedWheelLandsOnItsLastSlot) {
    config().setString("fortune_wheel_slots",
                       R"({"mana":{"quantity":1,"appear_prob":1,"choose_prob":1}, "hint1":{"quantity":2,"appear_prob":1,"choose_prob":2}})");
    config().setUInt("fortune_spin_size", 10);
    MessageBoxFortune& wheel = open();
    ASSERT_EQ(wheel.getWheelSlots().size(), 2u);
    std::map<std::string, int> wins;
    for (int i = 0; i < 3; ++i) ++wins[wheel.getWheelSlots()[static_cast<std::size_t>(spinOnce())].name];
    EXPECT_EQ(wins["mana"], 1);
    EXPECT_EQ(wins["hint1"], 2);
    for (int i = 3; i < 9; ++i) EXPECT_EQ(spinOnce(), 1) << "spin " << i;
    EXPECT_EQ(config().getUInt("fortune_spin_count"), 9u);
}

// With the jackpot as the only slot, each spin surely adds a star. The amount depends on the stars
// held when paid: three give mana3 at once, two give mana2 on leaving.
TEST_F(MessageBoxFortuneTest, JackpotStarsPayTheirManaOnTheThirdStarOrWhenLeaving) {
    config().setString("fortune_wheel_slots",
                       R"({"_JACKPOT_":{"appear_prob":1,"choose_prob":100,"mana1":120,"mana2":800,"mana3":4800}})");
    MessageBoxFortune& wheel = open();
    spinOnce();
    spinOnce();
    EXPECT_EQ(wheel.getJackpotStars(), 2);
    EXPECT_EQ(config().getUInt("fortune_jackpot_stars"), 2u);
    // Two stars are stored and shown but pay nothing yet.
    EXPECT_TRUE(fortuneRewards.empty());
    EXPECT_TRUE(wheel.findChild("star2", true)->findChild("star_full", true)->isVisible());
    EXPECT_FALSE(wheel.findChild("star3", true)->findChild("star_full", true)->isVisible());
    spinOnce();
    ASSERT_EQ(fortuneRewards.size(), 1u);
    // The third star pays 4800 in place of the smaller amounts, not on top of them, and both the
    // page and the config return to zero stars.
    EXPECT_EQ(fortuneRewards[0].items, (std::vector<std::pair<std::string, int>>{{"mana", 4800}}));
    EXPECT_EQ(wheel.getJackpotStars(), 0);
    EXPECT_EQ(config().getUInt("fortune_jackpot_stars"), 0u);

    spinOnce();
    spinOnce();
    // Leaving cashes in the two stars for 800 and clears the stored count, so they cannot be paid
    // a second time at the next visit. The back command reports itself handled; spin is not a
    // command of this page.
    EXPECT_TRUE(wheel.handleCommand("back", {}));
    ASSERT_EQ(fortuneRewards.size(), 2u);
    EXPECT_EQ(fortuneRewards[1].items, (std::vector<std::pair<std::string, int>>{{"mana", 800}}));
    EXPECT_EQ(config().getUInt("fortune_jackpot_stars"), 0u);
    EXPECT_FALSE(wheel.handleCommand("spin", {}));
}

TEST_F(MessageBoxFortuneTest, AChangedTableStartsANewCycleAtTheNextVisit) {
    open();
    spinOnce();
    // Written straight into the config, so the next page can know of the two stars only by reading
    // them from there.
    config().setUInt("fortune_jackpot_stars", 2);
    open();  // same table: progress kept
    EXPECT_EQ(config().getUInt("fortune_spin_count"), 1u);
    EXPECT_NE(config().getString("fortune_save_counter"), "");
    EXPECT_EQ(page_->getJackpotStars(), 2);
    std::string changed = config().getString("fortune_wheel_slots");
    // Changing one budget by 1 is enough to make the table count as another one. The spin count,
    // slot counters and stars all belong to the old table and are dropped together.
    changed.replace(changed.find("2500"), 4, "2501");
    config().setString("fortune_wheel_slots", changed);
    open();
    EXPECT_EQ(config().getUInt("fortune_spin_count"), 0u);
    EXPECT_EQ(config().getString("fortune_save_counter"), "");
    EXPECT_EQ(config().getUInt("fortune_jackpot_stars"), 0u);
    EXPECT_EQ(page_->getJackpotStars(), 0);
}

TEST_F(MessageBoxFortuneTest, FreeSpinThenCountdownAndPaidSpinOrNoMana) {
    FortuneEvents events;
    // The later checks need a first win other than _SPIN_, which would set the stored time to 0
    // and reopen the free spin. The fixed clock seeds the draws and so settles which slot wins
    // here.
    MessageBoxFortune& wheel = open();
    EXPECT_TRUE(wheel.isFreeSpinAvailable());
    EXPECT_TRUE(shown("spin_free"));
    EXPECT_FALSE(shown("spin"));
    EXPECT_FALSE(shown("countdown"));
    click("spin_free");
    EXPECT_TRUE(wheel.isSpinning());
    EXPECT_EQ(config().getUInt("fortune_last_free_spin_time"), uint32_t(fortuneClockNow));
    // The buttons are brought up to date by this call, so it comes before the visibility checks
    // after each change of state.
    wheel.refreshSpinButtons();
    EXPECT_TRUE(shown("spin_disabled"));
    EXPECT_FALSE(shown("spin"));
    wheel.stepSpin(1e9);
    wheel.refreshSpinButtons();
    EXPECT_FALSE(wheel.isFreeSpinAvailable());
    EXPECT_FALSE(shown("spin_free"));
    EXPECT_FALSE(shown("spin_disabled"));
    EXPECT_TRUE(shown("spin"));
    EXPECT_EQ(Widget::findLabel(wheel.findChild("spin", true), "price", true)->getText(), "100");
    Label* countdown = Widget::findLabel(&wheel, "countdown", true);
    EXPECT_TRUE(countdown->isVisible());
    // The clock has not moved since the free spin, so the whole cooldown of 7200 seconds is still
    // to run. The expected text is made with the label's own colour because the duration format
    // takes one.
    EXPECT_EQ(countdown->getText(),
              safeFormat("Free spin in %s", {formatDuration(kStandardTimeFormat, 7200, countdown->getTextColor())}));

    // too little mana: a box, nothing spent, no spin
    CommodityInConfig* stock = dynamic_cast<CommodityInConfig*>(registry.get("mana"));
    stock->setValue(0, true);
    stock->setValue(60, false);
    // With 60 mana against a price of 100 the press is refused before anything is taken. With
    // exactly 100 it goes through and leaves 0, so the price itself is enough.
    click("spin");
    EXPECT_FALSE(wheel.isSpinning());
    EXPECT_EQ(mana(), 60u);
    stock->setValue(100, false);
    click("spin");
    EXPECT_TRUE(wheel.isSpinning());
    EXPECT_EQ(mana(), 0u);
    click("spin");  // while turning: nothing
    // One text for each of the four presses, in order: free, refused for lack of mana, bought, and
    // pressed while turning.
    EXPECT_EQ(events.spins, (std::vector<std::string>{"spin_free", "spin_no_money", "spin_buy", "spin_disabled"}));
}

// On either side of 2^32 s a free spin waits its whole cooldown for the next one.
TEST_F(MessageBoxFortuneTest, AcrossTheEndOf32BitSecondsAFreeSpinWaitsItsCooldown) {
    const int64_t wrap = int64_t(1) << 32;
    // The values lie around the point where the low 32 bits start again. At 2^32 itself they are
    // 0, the same as the value for no spin yet; a spin 30 s earlier is followed, 60 s later, by a
    // time whose low bits are smaller than the stored ones.
    for (int64_t spun : {wrap - 30, wrap, wrap + 30}) {
        SCOPED_TRACE("spun at " + std::to_string(spun));
        // a wheel of one slot that is no free spin
        config().setString("fortune_wheel_slots", R"({"mana":{"quantity":30, "appear_prob":100, "choose_prob":100}})");
        // Set back for each pass, or the spin of the pass before would still be cooling down and
        // the first click would find no free spin.
        config().setUInt("fortune_last_free_spin_time", 0);
        fortuneClockNow = spun;
        MessageBoxFortune& wheel = open();
        ASSERT_TRUE(wheel.isFreeSpinAvailable());
        click("spin_free");
        wheel.stepSpin(1e9);
        EXPECT_EQ(config().getStamp("fortune_last_free_spin_time"), spun);
        // The cooldown is exclusive at its end: at exactly 7200 seconds the spin is still
        // withheld, and at 7201 it is offered.
        for (const int64_t later : {int64_t(60), int64_t(7200)}) {
            fortuneClockNow = spun + later;
            wheel.refreshSpinButtons();
            EXPECT_FALSE(wheel.isFreeSpinAvailable()) << later << " s after the spin";
        }
        fortuneClockNow = spun + 7201;
        wheel.refreshSpinButtons();
        EXPECT_TRUE(wheel.isFreeSpinAvailable());
    }
}

// Each table holds a single slot, which makes the win certain. Every case then checks the posted
// text and, where goods are expected, the pack passed to the reward box.
TEST_F(MessageBoxFortuneTest, WinsGiveTheirGoodsAndPostTheirJsonTexts) {
    struct Case {
        const char* table;
        const char* json;
        std::vector<std::pair<std::string, int>> items;
        // Looked at only when items is not empty. The blocker is the case with false: its text
        // reports 0, yet one piece is given with the number hidden.
        bool amountShown;
    };
    const std::vector<Case> cases = {
        {R"({"mana":{"quantity":30,"appear_prob":1,"choose_prob":5}})", R"({"name" : "mana" , "fortune_amount" : "30"})",
         {{"mana", 30}}, true},
        {R"({"disable_repetitions":{"appear_prob":1,"choose_prob":5}})",
         R"({"name" : "disable_repetitions" , "fortune_amount" : "0"})", {{"disable_repetitions", 1}}, false},
        {R"({"_JACKPOT_":{"appear_prob":1,"choose_prob":5}})", R"({"name" : "_JACKPOT_" , "stars" : "1"})", {}, true},
        {R"({"_CHEST_":{"appear_prob":1,"choose_prob":5,"bonus_pack":"action_pack3"}})",
         R"({"name" : "_CHEST_" , "bonuspack" : "action_pack3"})", {}, true},
        {R"({"_SPIN_":{"appear_prob":1,"choose_prob":5}})", R"({"name" : "_SPIN_"})", {}, true},
        {R"({"unknown_goods":{"quantity":3,"appear_prob":1,"choose_prob":5}})",
         R"({"name" : "unknown_goods" , "fortune_amount" : "3"})", {}, true},
    };
    for (const Case& c : cases) {
        config().setString("fortune_wheel_slots", c.table);
        // Marks the free spin as just used, so that the _SPIN_ case can show its win putting the
        // time back to 0 and making a free spin available again.
        config().setUInt("fortune_last_free_spin_time", uint32_t(fortuneClockNow));
        fortuneRewards.clear();
        // Created anew for each case, so the expected list holds exactly one action for the one
        // spin.
        FortuneEvents events;
        open();
        spinOnce();
        EXPECT_EQ(events.actions, std::vector<std::string>{c.json}) << c.table;
        if (!c.items.empty()) {
            ASSERT_EQ(fortuneRewards.size(), 1u) << c.table;
            EXPECT_EQ(fortuneRewards[0].items, c.items) << c.table;
            EXPECT_EQ(fortuneRewards[0].shownAmounts, std::vector<bool>{c.amountShown}) << c.table;
            EXPECT_EQ(fortuneRewards[0].message, "TEASER_Q2_FIN_CAPTION");
        }
        if (std::string(c.table).find("_CHEST_") != std::string::npos) {
            ASSERT_EQ(fortuneRewards.size(), 1u);  // the pack as registered (or none)
        }
        if (std::string(c.table).find("_SPIN_") != std::string::npos) {
            EXPECT_EQ(config().getUInt("fortune_last_free_spin_time"), 0u);
            page_->refreshSpinButtons();
            EXPECT_TRUE(page_->isFreeSpinAvailable());
        }
        // A commodity the registry does not know still posts its text, but no reward box is shown
        // for it.
        if (std::string(c.table).find("unknown") != std::string::npos) EXPECT_TRUE(fortuneRewards.empty());
    }
}

TEST_F(MessageBoxFortuneTest, AWheelWithoutSlotsOffersNoSpinAndTakesNoMana) {
    for (const char* table : {"", "not json", "[1,2]", "{}"}) {
        config().setString("fortune_wheel_slots", table);
        // With the free spin used up and 500 mana added, well above the price of 100, a refusal
        // can come only from the wheel having no slots.
        config().setUInt("fortune_last_free_spin_time", uint32_t(fortuneClockNow));
        registry.get("mana")->add(500, false);
        const uint32_t before = mana();
        FortuneEvents events;
        MessageBoxFortune& wheel = open();
        EXPECT_TRUE(wheel.getWheelSlots().empty()) << table;
        EXPECT_FALSE(shown("spin")) << table;
        EXPECT_TRUE(shown("spin_disabled")) << table;
        // The hidden button and startSpin are both tried, since each is a way into a spin. Only
        // the click posts an event, and the stock stays untouched; with nothing to choose from,
        // the choice is -1.
        click("spin");
        wheel.startSpin();
        EXPECT_FALSE(wheel.isSpinning()) << table;
        EXPECT_EQ(wheel.chooseWinningSlot(), -1);
        EXPECT_EQ(mana(), before) << table;
        EXPECT_EQ(events.spins, std::vector<std::string>{"spin_disabled"}) << table;
        EXPECT_TRUE(events.actions.empty());
    }
}

TEST_F(MessageBoxFortuneTest, TableReadingIsBounded) {
    std::string table = "{";
    // Writes 150 members under one name with quantities 0 to 149, the comma being left out before
    // the first.
    for (int i = 0; i < 150; ++i) table += std::string(i ? "," : "") + "\"mana\":{\"quantity\":" + std::to_string(i) + "}";
    table += "}";
    config().setString("fortune_wheel_slots", table);
    MessageBoxFortune& wheel = open();
    // Slots on the wheel and definitions left off it are counted separately, so only their sum
    // tells how many members were read.
    EXPECT_EQ(wheel.getWheelSlots().size() + wheel.getDefinitions().size(), MessageBoxFortune::kMaxTableMembers);
}

TEST_F(MessageBoxFortuneTest, StoredCountersAtTheEndsOfTheIntRangeAddUpWithoutOverflow) {
    const std::string table =
        R"({"mana":{"quantity":30,"appear_prob":1,"choose_prob":5},"hint1":{"quantity":5,"appear_prob":1,"choose_prob":5}})";
    struct Case {
        int mana, hint, sum;
    };
    // Sums beyond the int range stop at its ends: INT_MAX + 1 stays INT_MAX. Opposite extremes
    // still add exactly, 2147483647 - 2147483648 = -1.
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, -1}, {INT_MAX, 1, INT_MAX}};
    for (const Case& c : cases) {
        // progress stored for this very table, so the visit keeps it
        config().setString("fortune_wheel_slots", table);
        config().setString("fortune_wheel_slots_last_save", table);
        // The largest cycle size keeps these huge counters from being read against a short cycle.
        config().setUInt("fortune_spin_size", UINT32_MAX);
        config().setString("fortune_save_counter", "{\"mana_30\":{\"counter\":" + std::to_string(c.mana) +
                                                       "},\"hint1_5\":{\"counter\":" + std::to_string(c.hint) + "}}");
        MessageBoxFortune& wheel = open();
        ASSERT_EQ(wheel.getWheelSlots().size(), 2u);
        EXPECT_EQ(wheel.syncSlotCounters(false), c.sum) << c.mana << " " << c.hint;
        // Even with such counters a spin must settle on a valid index.
        EXPECT_GE(spinOnce(), 0);
    }
}

// The win is settled and stored when the spin starts, not when it lands, so a later page can hand
// it over from the config.
TEST_F(MessageBoxFortuneTest, ASpinCutShortIsGivenAtTheNextVisit) {
    config().setString("fortune_wheel_slots", R"({"mana":{"quantity":30,"appear_prob":1,"choose_prob":5}})");
    MessageBoxFortune& wheel = open();
    wheel.startSpin();
    for (int frame = 0; frame < 20; ++frame) {
        // Set again in each pass, so each frame brings its full 16 ms. Twenty frames are 320 ms,
        // only a small part of a spin lasting several seconds.
        double ms = 16.0;
        wheel.update(ms);
    }
    EXPECT_TRUE(wheel.isSpinning());
    page_.reset();  // the program ends while the wheel turns
    EXPECT_TRUE(fortuneRewards.empty());
    // Preparing the new page pays the stored win, counts the spin once and clears the pending key.
    // The third visit shows that the cleared key prevents a second payment.
    open();
    ASSERT_EQ(fortuneRewards.size(), 1u);
    EXPECT_EQ(fortuneRewards[0].items, (std::vector<std::pair<std::string, int>>{{"mana", 30}}));
    EXPECT_EQ(config().getUInt("fortune_spin_count"), 1u);
    EXPECT_EQ(config().getString(MessageBoxFortune::kPendingWinKey), "");
    open();  // given once only
    EXPECT_EQ(fortuneRewards.size(), 1u);
}

TEST(FortuneMotion, EaseAndWeightedChoiceFollowTheirFormulas) {
    const std::vector<std::pair<float, float>> points = {{0.0f, 0.0f}, {0.25f, 0}, {0.5f, 0}, {1.0f, 0}};
    for (const auto& p : points) {
        const float x = p.first;
        // The sine runs from -1 to 1 as the power runs from 0 to 1, so the ends give exactly the
        // start and target. The exponent 0.36 puts most of the way early: at x = 0.25 the power is
        // about 0.607 and the result about 53.9, two thirds of the way from 2 to 80.
        const float expected = 2.0f + (80.0f - 2.0f) * (1.0f + std::sin(3.14159265f * (std::pow(x, 0.36f) - 0.5f))) / 2.0f;
        EXPECT_NEAR(fortuneSpinEase(2.0f, 80.0f, x), expected, 1e-4f) << x;
    }
    EXPECT_NEAR(fortuneSpinEase(2.0f, 80.0f, 0.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(fortuneSpinEase(2.0f, 80.0f, 1.0f), 80.0f, 1e-4f);

    QzRandom random(1);  // draws 41, 18467, 6334, ...
    EXPECT_EQ(fortuneWeightedChoice({0, 0}, random), -1);
    // Seeding again makes the next draw 41, whether or not the call with no weight at all took a
    // draw.
    random.seed(1);
    EXPECT_EQ(fortuneWeightedChoice({1, 0, 1}, random), 0);   // 41/32768 x 2 = 0.0025
    EXPECT_EQ(fortuneWeightedChoice({1, 0, 1}, random), 2);   // 18467/32768 x 2 = 1.127
    EXPECT_EQ(fortuneWeightedChoice({-5, 10}, random), 1);    // negative weights count as none
}

TEST_F(MessageBoxFortuneTest, TheWheelAndPointerStepLikeTheFormulasSay) {
    config().setString("fortune_wheel_slots", R"({"mana":{"quantity":30,"appear_prob":1,"choose_prob":5}})");
    MessageBoxFortune& wheel = open();
    wheel.startSpin();
    const float start = wheel.getStartAngle();
    const float target = wheel.getTargetAngle();
    // At least ten full turns plus the sector's own angle, less a margin of 0.175 radians. For
    // sector 1 that is 62.832 + 0.785 - 0.175 = 63.44.
    EXPECT_GE(target, 10 * 6.2831853f + wheel.getPositions()[0] * 0.785398f - 0.175f);
    // The time grows with the root of the distance, so a longer way is also travelled faster on
    // average.
    EXPECT_NEAR(wheel.getDuration(), 1000.0 * std::sqrt(std::fabs(double(start) - double(target))) + 100.0, 1e-3);

    // replay the pointer in the test and compare step by step
    float previous = start, pointer = 0, velocity = 0;
    double elapsed = 0;
    const float pi = 3.14159265f;
    for (int i = 0; i < 300; ++i) {
        // Exactly one fixed step is passed per call, so page and replay integrate in the same
        // portions. The motion depends on the step size, and larger steps would give other pointer
        // angles.
        const double s = MessageBoxFortune::kStepMs;
        wheel.stepSpin(s);
        elapsed += s;
        // The angle follows from the total time elapsed, not from adding up moves, so rounding
        // does not pile up in it.
        const float angle = fortuneSpinEase(start, target, float(elapsed / wheel.getDuration()));
        ASSERT_NEAR(wheel.getAngle(), angle, 1e-4f) << i;
        const float w = (angle - previous) / float(s / 1000.0);
        const float a = angle + pi / 16;
        // Reduces the shifted angle to its remainder within one 45-degree sector, keeping its
        // sign. For a = 2.0 two whole sectors fit, leaving 2.0 - 1.571 = 0.429.
        const float p = a - (a < 0 ? -1.0f : 1.0f) * (pi / 4) * std::floor(std::fabs(a) / (pi / 4));
        float force = -100.0f * pointer;
        // Near a sector's edge, with the pointer not yet bent too far, the wheel drives it: the
        // speed comes from the wheel, the angle is blended with 1% of a new value, and the spring
        // force is off. A remainder of 0.429 is above the 0.349 limit and counts as such a
        // contact.
        if (std::fabs(pointer) < 0.966643893f && std::fabs(p) > 0.34906585f) {
            velocity = std::fabs(0.4f * w - velocity);
            pointer = 0.01f * (6.0f * std::fabs(pi / 8 - p) - 0.2f) + 0.99f * pointer;
            force = 0;
        }
        // The speed is changed first and the new speed then moves the pointer; the damping of
        // about 0.3% comes last. Another order gives different angles, and the difference carries
        // into the steps after it.
        velocity += force * float(s / 1000.0);
        pointer += velocity * float(s / 1000.0);
        velocity /= std::pow(1.03f, 0.1f);
        // The tolerance grows with the pointer's angle, as the rounding differences in its
        // feedback do. Stopping at the first mismatch names the step where the two part.
        ASSERT_NEAR(wheel.getPointerAngle(), pointer, 1e-3f + 1e-3f * std::fabs(pointer)) << i;
        previous = angle;
    }
}

}  // namespace
