// The chest: when it is there, its countdown, the box that waits for the video's answer, the
// reward drawn by weight and the success box; with a fake clock.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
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
#include "gui/DialogManager.h"
#include "gui/Label.h"
#include "online/DemoVideoAd.h"
#include "shop/ChestButton.h"
#include "shop/MessageBoxChest.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

// Drives the chest's button and its boxes by hand: a test moves the clock variable, runs one frame
// or calls a box's handler, then reads what was stored. State passes between the parts through the
// configuration (stamps, the first-time flag, the bonus list), the registry's amounts, the
// application's dialog queue and posted events. The usual path is a frame that shows the button, a
// press that queues the box, an answer or refusal that dismisses it, and for a reward a second box
// taken from the same queue. The clock stands still unless a test moves it, so stamps can be
// compared exactly.
int64_t chestClockNow = 1700000000;
int64_t chestClock() { return chestClockNow; }

class ChestTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerCommodityClasses();
        // The clock variable is global and tests move it forward, so each test has to put it back
        // to the same start.
        chestClockNow = 1700000000;
        setUpWorld(&chestClock);
        config().setDefaults(std::string(), std::string());
        config().setBool("chest_enable", true);
        registry.loadFile(std::string(QZ_SOURCE_DIR) + "/data/shop/commodities.xml");
    }
    void TearDown() override {
        // The button goes first, while the world it was made in still stands.
        button_.reset();
        GameWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    uint32_t amountOf(const std::string& name) { return registry.get(name)->getAmount(); }
    ChestButton& makeButton() {
        // The new button is built before the old one is destroyed, and references from an earlier
        // call dangle afterwards. A test that loops must take the returned reference again in each
        // round.
        button_.reset(new ChestButton());
        Label* timer = new Label("timer_text");
        timer->setOwned(true);
        button_->addChild(timer, 0, true);
        button_->prepare();
        return *button_;
    }
    void frame() {
        // The countdown follows the clock, not this frame time: a test can jump 299 s and see it
        // in a single 16 ms frame.
        double ms = 16;
        button_->update(ms);
    }
    // Needs makeButton() to have run, since the label found is dereferenced without a check.
    std::string timerText() { return Widget::findLabel(button_.get(), "timer_text", true)->getText(); }
    // The box the application queued last, taken off its queue (the application still owns it).
    template <class Box>
    Box* takeQueued() {
        // The entry is deleted on return while the box lives on with its owner. Null means either
        // an empty queue or a box of another type, and in the second case that box has left the
        // queue as well.
        std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
        return entry ? dynamic_cast<Box*>(entry->dialog.get()) : nullptr;
    }

    std::unique_ptr<ChestButton> button_;
};

TEST_F(ChestTest, ANewPlayerIsOfferedTheChestWithItsCountdownUntilItEnds) {
    // Listens before the button exists, so that an event sent by its very first frame is counted
    // too.
    gametest::EventCounter events({"chest_show", "chest_hide"});
    ChestButton& chest = makeButton();
    // Preparing alone does not show the chest; the first update does, and it also stores the start
    // of the appearance.
    EXPECT_FALSE(chest.isVisible());
    frame();
    EXPECT_TRUE(chest.isShown());
    EXPECT_TRUE(chest.isVisible());
    EXPECT_EQ(config().getUInt("chest_last_timer_started"), uint32_t(chestClockNow));
    EXPECT_EQ(timerText(), formatDuration(kStandardTimeFormat, 300, 0));
    chestClockNow += 299;
    frame();
    EXPECT_EQ(timerText(), formatDuration(kStandardTimeFormat, 1, 0));
    // The end is exclusive: at 299 s one second is left, at exactly 300 s the chest is already
    // hidden.
    chestClockNow += 1;
    frame();
    EXPECT_FALSE(chest.isShown());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"chest_show", "chest_hide"}));
    // The stamp holds the end of the appearance, not its start. The next interval is therefore
    // counted from 1700000300, and the chest is back at 1700086700, not a second sooner.
    EXPECT_EQ(config().getUInt("chest_last_time_shown"), uint32_t(chestClockNow));
    // the next appearance one interval later
    chestClockNow += 86399;
    EXPECT_FALSE(ChestButton::isChestAvailable());
    chestClockNow += 1;
    EXPECT_TRUE(ChestButton::isChestAvailable());
}

TEST_F(ChestTest, AvailabilityFollowsTheStoredTimes) {
    struct Case {
        const char* what;
        bool enabled;
        int64_t lastShownAgo;  // seconds before now; -1: never (0 stored)
        int64_t startedAgo;    // -1: never
        bool available;
        int64_t startedAfter;  // seconds before now stored afterwards
    };
    // An appearance runs 300 s and the next one comes 86400 s after the last. Shown 100 s ago is
    // too recent, so the old start stays. Shown 90000 s ago with a start 100 s old is a running
    // appearance and keeps its start. A start 90000 s old has run out, so a new appearance begins
    // now.
    const std::vector<Case> cases = {
        {"switched off", false, -1, -1, false, -1},
        {"never shown", true, -1, -1, true, 0},
        {"shown lately", true, 100, 200, false, 200},
        {"running appearance", true, 90000, 100, true, 100},
        {"timer started long ago", true, 100000, 90000, true, 0},
        {"timer in the future (clock set back): runs from now", true, 100000, -50, true, 0},
    };
    for (const Case& c : cases) {
        config().setBool("chest_enable", c.enabled);
        config().setUInt("chest_last_time_shown", c.lastShownAgo < 0 ? 0 : uint32_t(chestClockNow - c.lastShownAgo));
        // Compared with -1 exactly, not with "below zero": the case with -50 is a real stamp, 50 s
        // after now.
        config().setUInt("chest_last_timer_started", c.startedAgo == -1 ? 0 : uint32_t(chestClockNow - c.startedAgo));
        // The question has a side effect: when a new appearance is due, asking stores its start.
        // That is why the stamp is read only after this call.
        EXPECT_EQ(ChestButton::isChestAvailable(), c.available) << c.what;
        // Here -1 means that the stamp is not checked.
        if (c.startedAfter != -1)
            EXPECT_EQ(config().getUInt("chest_last_timer_started"), uint32_t(chestClockNow - c.startedAfter)) << c.what;
    }
}

// The press opens the box and leaves the chest there; it is taken (its appearance ended) only
// with its reward or when the player closes the video, and the game left while the video runs
// keeps it.
TEST_F(ChestTest, TheVideosAnswerGrantsTheFirstTimeBonusOrClosesTheBox) {
    struct Case {
        const char* answer;
        bool granted;
        bool taken;
    };
    for (const Case& c : std::vector<Case>{{"event_ad_chest_result_ok", true, true},
                                           {"event_ad_chest_result_fail", false, true},
                                           {"event_application_return", false, false}}) {
        // A granted round clears the flag, so each round sets it again to have the 100 mana bonus
        // due.
        config().setBool("chest_first_time_open", true);
        const uint32_t before = amountOf("mana");
        ChestButton& chest = makeButton();
        frame();
        const uint32_t shownBefore = config().getUInt("chest_last_time_shown");
        gametest::EventCounter clicks({"event_ad_chest_clicked"});
        chest.buttonClicked(&chest);
        chest.buttonClicked(&chest);  // a second press while the box is there opens none
        EXPECT_EQ(config().getUInt("chest_last_time_shown"), shownBefore) << c.answer;
        EXPECT_TRUE(ChestButton::isChestAvailable()) << c.answer;
        MessageBoxChest* box = takeQueued<MessageBoxChest>();
        ASSERT_NE(box, nullptr) << c.answer;
        // The first take removed the one box there was, so an empty queue now proves that the
        // second press added nothing.
        EXPECT_EQ(takeQueued<MessageBoxChest>(), nullptr) << c.answer;
        box->prepare();
        JButton go("continue");
        box->onButtonClick(&go);
        EXPECT_EQ(clicks.counts["event_ad_chest_clicked"], 1) << c.answer;
        DemoVideoAd* player = app.findModule<DemoVideoAd>();
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->getBox(), nullptr) << c.answer;  // the program's own player is asked
        EXPECT_FALSE(box->isDismissing()) << c.answer;
        // Moves the answer's time away from the press, so the stamp checked below can only come
        // from the answer. Seven seconds stay well inside the 300 s appearance.
        chestClockNow += 7;
        frame();
        EXPECT_TRUE(chest.isShown()) << "the chest stays while its video runs; " << c.answer;
        // The checks that follow rely on the box handling the event before this call returns.
        EventDispatcher::instance().post(c.answer, nullptr);
        EXPECT_TRUE(box->isDismissing()) << c.answer;
        EXPECT_EQ(amountOf("mana"), before + (c.granted ? 100u : 0u)) << c.answer;
        EXPECT_EQ(config().getBool("chest_first_time_open"), !c.granted) << c.answer;
        // A taken chest is stamped with the time of the answer. After the application's return the
        // old stamp stays, and the appearance, 7 s old, still offers the chest.
        const uint32_t shownAfter = c.taken ? uint32_t(chestClockNow) : shownBefore;
        EXPECT_EQ(config().getUInt("chest_last_time_shown"), shownAfter) << c.answer;
        EXPECT_EQ(ChestButton::isChestAvailable(), !c.taken) << c.answer;
        MessageBoxChestSuccess* success = takeQueued<MessageBoxChestSuccess>();
        EXPECT_EQ(success != nullptr, c.granted) << c.answer;
        if (success) {
            EXPECT_EQ(success->getCommodity(), registry.get("mana"));
            EXPECT_EQ(success->getAmount(), 100);
        }
        // closing runs the message box's own unload, which stores nothing: no more answers
        // reach it
        chestClockNow += 5;
        box->unload();
        EXPECT_TRUE(box->isTexturesReleased());
        EXPECT_EQ(config().getUInt("chest_last_time_shown"), shownAfter) << c.answer;
        const uint32_t after = amountOf("mana");
        EventDispatcher::instance().post("event_ad_chest_result_ok", nullptr);
        EXPECT_EQ(amountOf("mana"), after);
        // A taken chest was stamped 5 s before this point, so a full interval on top brings it
        // back for the next round.
        chestClockNow += 86400;
    }
}

// Turned down (the box's close button or the back key, before any video) the chest is taken
// without a reward; the box goes.
TEST_F(ChestTest, TurningTheChestDownTakesItWithoutAReward) {
    // Both ways out must end alike: the button goes through the click handler by its name, the
    // back key through cancel().
    for (const char* way : {"close", "back"}) {
        config().setBool("chest_first_time_open", true);
        const uint32_t before = amountOf("mana");
        ChestButton& chest = makeButton();
        frame();
        ASSERT_TRUE(chest.isShown()) << way;
        chest.buttonClicked(&chest);
        MessageBoxChest* box = takeQueued<MessageBoxChest>();
        ASSERT_NE(box, nullptr) << way;
        box->prepare();
        if (std::string(way) == "close") {
            JButton close("close");
            box->onButtonClick(&close);
        } else {
            box->cancel();
        }
        EXPECT_TRUE(box->isDismissing()) << way;
        EXPECT_EQ(config().getUInt("chest_last_time_shown"), uint32_t(chestClockNow)) << way;
        EXPECT_FALSE(ChestButton::isChestAvailable()) << way;
        EXPECT_EQ(amountOf("mana"), before) << way;
        // Refusing uses up this appearance but not the first-time bonus, which stays due for a
        // later chest.
        EXPECT_TRUE(config().getBool("chest_first_time_open")) << way;
        box->unload();
        // The refusal was stamped at this same clock value, so exactly one interval is enough for
        // the next round's chest to show.
        chestClockNow += 86400;
    }
}

TEST_F(ChestTest, LaterRewardsAreDrawnByWeight) {
    // The setting is a flat list of name, weight and amount, repeated. Parsing turns the weights
    // into running totals, and the last total, 100 here, is the upper end of the draw.
    const std::vector<ChestBonus> bonuses = MessageBoxChest::parseBonuses(config().getString("chest_bonuses"));
    ASSERT_EQ(bonuses.size(), 5u);
    EXPECT_EQ(bonuses.back().cumulativeWeight, 100);
    struct Case {
        float x;
        const char* name;
        int amount;
    };
    // The first entry whose running total reaches the draw wins, bounds included: 45 still gives
    // the first entry's 20 mana, 45.5 falls to hint1, and 70 is still hint1. A draw beyond the
    // total, such as 150, falls back to the first entry.
    for (const Case& c : std::vector<Case>{{1, "mana", 20}, {45, "mana", 20}, {45.5f, "hint1", 1}, {70, "hint1", 1},
                                           {70.5f, "mana", 30}, {95, "mana", 50}, {100, "hint2", 1}, {150, "mana", 20}}) {
        const ChestReward reward = MessageBoxChest::rewardForDraw(bonuses, c.x);
        EXPECT_EQ(reward.name, c.name) << c.x;
        EXPECT_EQ(reward.amount, c.amount) << c.x;
    }
    // An empty list gives a reward with an empty name, which is how "nothing to give" is told.
    EXPECT_EQ(MessageBoxChest::rewardForDraw({}, 3).name, "");

    // reading is bounded: a missing or negative number ends the list
    struct ListCase {
        std::string text;
        std::size_t size;
    };
    std::string longList;
    for (int i = 0; i < 500; ++i) longList += "mana 1 1 ";
    // Entries before the bad one are kept and those after it are lost, even when well formed:
    // hint2 is dropped in the first two texts. An entry cut short, like "mana 10", does not count.
    for (const ListCase& c : std::vector<ListCase>{{"mana 10 5 hint1 -3 1 hint2 5 1", 1},
                                                   {"mana 10 5 hint1 3 -1 hint2 5 1", 1},
                                                   {"mana 10 5 hint1 x 1", 1},
                                                   {"mana 10", 0},
                                                   {"", 0},
                                                   {longList, MessageBoxChest::kMaxBonuses}})
        EXPECT_EQ(MessageBoxChest::parseBonuses(c.text).size(), c.size) << c.text.substr(0, 40);

    config().setBool("chest_first_time_open", false);
    // A single entry makes the random draw certain, so the result can be checked exactly.
    config().setString("chest_bonuses", "hint2 5 2");
    const ChestReward drawn = MessageBoxChest::chooseReward();
    EXPECT_EQ(drawn.name, "hint2");
    EXPECT_EQ(drawn.amount, 2);

    // the repetition blocker held for good is never drawn, nor the first-time bonus
    registry.get("disable_repetitions")->add(1, false);
    // By weight the blocker would win about 1000 draws in 1001, so fifty draws that all give hint2
    // show that it is left out before drawing.
    config().setString("chest_bonuses", "disable_repetitions 1000 1 hint2 1 2");
    for (int i = 0; i < 50; ++i) EXPECT_EQ(MessageBoxChest::chooseReward().name, "hint2");
    config().setBool("chest_first_time_open", true);
    config().setString("chest_first_time_bonus", "disable_repetitions 1");
    // A first-time bonus that cannot be given falls back to the weighted list, even though the
    // flag is still on.
    EXPECT_EQ(MessageBoxChest::chooseReward().name, "hint2");
    config().setString("chest_bonuses", "disable_repetitions 5 1");
    EXPECT_EQ(MessageBoxChest::chooseReward().name, "") << "nothing else to give";
}

TEST_F(ChestTest, AnUnknownCommodityGrantsNothingButTheSuccessBoxShowsTheAmount) {
    // The first-time flag is left at its default, which has to be on for this bonus to be the one
    // granted.
    config().setString("chest_first_time_bonus", "no_such_goods 7");
    // This box never enters the application's queue: the test owns it and grants directly, without
    // a video's answer. Only the success box comes through the queue.
    std::unique_ptr<MessageBoxChest> box(new MessageBoxChest());
    box->prepare();
    const uint32_t before = amountOf("mana");
    box->grantReward();
    EXPECT_EQ(amountOf("mana"), before);
    MessageBoxChestSuccess* success = takeQueued<MessageBoxChestSuccess>();
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->getCommodity(), nullptr);
    EXPECT_EQ(success->getAmount(), 7);
    // The label has to be in place before prepare(), which writes the amount into it.
    Label* amount = new Label("amount");
    amount->setOwned(true);
    success->addChild(amount, 0, true);
    success->prepare();
    EXPECT_EQ(amount->getText(), "7");
    box->unload();
}

// The success box names what the chest gave, with its amount in that amount's form, in both
// languages (not the shop's description of its pack of three); every prize the chest's table
// and its first reward name has such a text.
TEST_F(ChestTest, TheSuccessBoxNamesThePrizeWithItsAmount) {
    struct Case {
        const char* name;
        int amount;
        const char* en;
        const char* ru;
    };
    // The amounts cover the plural forms. Russian puts 21 with 1, gives 3 a form of its own and
    // puts 11 with 5; in English only 1 is singular, so 21 takes "hints".
    const Case cases[] = {
        {"hint2", 1, "1 groups hint", "1 подсказка «группы»"},
        {"hint2", 3, "3 groups hints", "3 подсказки «группы»"},
        {"hint1", 1, "1 element hint", "1 подсказка «элемент»"},
        {"hint1", 5, "5 element hints", "5 подсказок «элемент»"},
        {"hint1", 21, "21 element hints", "21 подсказка «элемент»"},
        {"hint3", 11, "11 reaction hints", "11 подсказок «реакция»"},
        {"mana", 20, "20 mana", "20 маны"},
        {"mana", 100, "100 mana", "100 маны"},
        {"mana", 21, "21 mana", "21 мана"},
    };
    DemoTexts texts;
    // the chest's prizes as its settings name them
    std::vector<std::string> prizes;
    for (const ChestBonus& bonus : MessageBoxChest::parseBonuses(config().getString("chest_bonuses")))
        prizes.push_back(bonus.name);
    std::istringstream first(config().getString("chest_first_time_bonus"));
    prizes.emplace_back();
    // Reads just the first word, since the setting is a name followed by an amount.
    first >> prizes.back();
    // Five entries of the table and the first-time one; names that occur more than once are not
    // merged.
    ASSERT_EQ(prizes.size(), 6u);
    for (const char* language : {"EN", "RU"}) {
        Localization& strings = texts.use(language);
        for (const std::string& prize : prizes) {
            std::string key = "CHEST_PRIZE_" + prize;
            // Turns "hint2" into the key CHEST_PRIZE_HINT2. The cast to unsigned char is needed
            // because toupper is undefined for negative values.
            for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_NE(strings.getString(key, true), "") << language << " " << key;
        }
    }

    for (const char* language : {"EN", "RU"}) {
        // The language is switched before any box of this round is made, so the text is formed and
        // looked up in the same one.
        Localization& strings = texts.use(language);
        for (const Case& c : cases) {
            const std::string expected = std::string(language) == "EN" ? c.en : c.ru;
            SCOPED_TRACE(std::string(language) + " " + c.name + " " + std::to_string(c.amount));
            // Granting clears the flag, and without it the next case would draw from the weighted
            // list instead of the bonus set below.
            config().setBool("chest_first_time_open", true);
            config().setString("chest_first_time_bonus", std::string(c.name) + " " + std::to_string(c.amount));
            std::unique_ptr<MessageBoxChest> box(new MessageBoxChest());
            box->prepare();
            box->grantReward();
            MessageBoxChestSuccess* success = takeQueued<MessageBoxChestSuccess>();
            ASSERT_NE(success, nullptr);
            for (const char* name : {"amount", "text"}) {
                Label* label = new Label(name);
                label->setOwned(true);
                success->addChild(label, 0, true);
            }
            success->prepare();
            EXPECT_EQ(Widget::findLabel(success, "amount", true)->getText(), std::to_string(c.amount));
            // what the label shows: its text, translated when it is a key
            Label* text = Widget::findLabel(success, "text", true);
            EXPECT_EQ(text->isLocalized() ? strings.getString(text->getText()) : text->getText(), expected);
            box->unload();
        }
    }
}

}  // namespace
