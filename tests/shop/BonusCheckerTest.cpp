// The reward operation and its box on the demo layout: merging, slots, labels by commodity
// class, statistics before queuing, granting, closed boxes destroyed by the next reward,
// rewards asked for on another thread, and a purchase delivered through the real checker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameWorld.h"
#include "app/Localization.h"
#include "game/Commodity.h"
#include "gui/DialogManager.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/XmlDocumentCache.h"
#include "title/TitleRegistry.h"
#include "shop/BonusChecker.h"
#include "shop/InAppManager.h"
#include "shop/ShopBonusMessageBox.h"
#include "utils/Utf8.h"

namespace {

// Gives the same moment at each call, so nothing measured by this clock depends on when the tests
// run.
int64_t bonusCheckerTestClock() { return 1700000000; }

// Records the statistics and mana events with the number of dialogs waiting at that moment.
class BonusCheckerBusLog : public EventListener {
public:
    // Listening starts here, so a log made in the middle of a test hears nothing of the rewards
    // before it.
    explicit BonusCheckerBusLog(DialogManager& queue) : queue_(queue) {
        for (const char* name : {"event_common_send_stat_cstring", "event_mana_bonus_received", "play_pos_1_anim",
                                 "play_pos_2_anim", "play_pos_3_anim"})
            EventDispatcher::instance().addListener(name, this);
    }
    // The tests keep the log on their stack, so it has to leave the dispatcher, which outlives it,
    // before its memory goes.
    ~BonusCheckerBusLog() override { stopListening(); }
    // Writes each event as its name followed by its details, for example
    // "event_mana_bonus_received 30"; the animation events carry the name alone.
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        // The sender is read as a C string for this event alone, so the cast must stay inside the
        // check of the name. The queue is counted at the same moment: 0 means the reward's box had
        // not been queued yet.
        if (event->name() == "event_common_send_stat_cstring") {
            entry += std::string(" ") + static_cast<const char*>(event->sender());
            if (const std::string* json = event->text()) entry += " " + *json;
            waitingAtStat.push_back(queue_.waitingCount());
        }
        if (event->name() == "event_mana_bonus_received") entry += " " + std::to_string(event->integer());
        entries.push_back(entry);
        return false;
    }
    std::vector<std::string> entries;
    // One number for each statistic heard, so its size also tells how many there were.
    std::vector<std::size_t> waitingAtStat;

private:
    // Held by reference: the queue belongs to the application and has to outlive the log.
    DialogManager& queue_;
};

// A delegate that keeps what it heard and may ask for the next reward from its closed callback.
class BonusCheckerDelegate : public DialogDelegate {
public:
    // A null dialog is kept as "shown?", so comparing the list with plain "shown" and "closed"
    // also proves that the delegate was given its dialog.
    void dialogShown(Dialog* dialog, int) override { heard.push_back(dialog ? "shown" : "shown?"); }
    void dialogClosed(Dialog* dialog, int) override {
        heard.push_back(dialog ? "closed" : "closed?");
        // The flag is lowered before the call, so a callback that comes back here cannot ask
        // twice. The new reward is asked for without a delegate, so its box adds nothing to the
        // list.
        if (rewardAgain) {
            rewardAgain = false;
            BonusChecker::showReward(nullptr, nullptr, "AGAIN");
        }
    }
    std::vector<std::string> heard;
    bool rewardAgain = false;
};

// A test asks for a reward, steps the dialogs with frames() until the box is the current one, and
// then reads the texts and frames of the box's own widgets. Grants are read from the registry's
// commodities.
class BonusCheckerTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        // A checker left by an earlier test would break the thread test, which expects instance()
        // to be null until the main thread takes up the reward.
        BonusChecker::destroy();
        registerAllClasses();
        clearXmlDocumentCache();
        setUpWorld(&bonusCheckerTestClock);
        app.getConfig()->setDefaults("1", "reagent");
        // The root and the window shape are set before the layouts are loaded by their bare file
        // name.
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        app.loadLayouts("layouts.xml");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        // The check answers true at once, so a queued box is not held back by it.
        app.getDialogManager().setReadyCheck([] { return true; });
    }
    void TearDown() override {
        // Several tests end with their box still open. Each one found is dismissed and given ten
        // steps to go; the limit of three keeps a box that will not close from hanging the run.
        // The checker is destroyed after that, while the world still stands.
        for (int i = 0; i < 3 && shown(); ++i) {
            shown()->dismiss();
            frames(10);
        }
        BonusChecker::destroy();
        clearXmlDocumentCache();
        gametest::GameWorldTest::TearDown();
    }
    // Steps the dialog queue and then the overlay, without a whole application update. The elapsed
    // time is made anew in each step, so a change an update makes to it does not reach the next
    // one.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double e = 50;
            const Widget::CallScope scope;
            app.getDialogManager().update(e);
            app.getOverlay().update(e);
        }
    }
    // Null both when no dialog is up and when the current one is of another kind, so the tests
    // also use it to ask whether a reward box is there.
    ShopBonusMessageBox* shown() {
        return dynamic_cast<ShopBonusMessageBox*>(app.getDialogManager().getCurrentDialog());
    }
    // Builds a pack by hand instead of taking the registry's own. The items point at the
    // registry's commodities, which is why a grant can be read back through amount(). Equal names
    // are not joined here; merging is left to showReward.
    BonusPack pack(const std::string& name, const std::vector<std::pair<std::string, int32_t>>& items) {
        BonusPack result;
        result.name = name;
        for (const auto& entry : items) {
            BonusPackItem item;
            item.commodity = registry.get(entry.first);
            item.amount = entry.second;
            result.items.push_back(item);
        }
        return result;
    }
    Widget* child(const std::string& name) { return shown() ? shown()->findChild(name, true) : nullptr; }
    // Slots count from 1. A missing slot or label gives "(none)", which keeps it apart from a
    // label that is there but empty.
    std::string slotText(int j, const char* label) {
        Widget* slot = child("pos_" + std::to_string(j));
        Label* found = slot ? dynamic_cast<Label*>(slot->findChild(label, false)) : nullptr;
        return found ? found->getText() : std::string("(none)");
    }
    // The order is pos_1, pos_2, pos_3, pos_unlim, the order the expected lists use; a widget that
    // is missing counts as hidden.
    std::vector<bool> slotsVisible() {
        std::vector<bool> out;
        for (const char* name : {"pos_1", "pos_2", "pos_3", "pos_unlim"}) out.push_back(child(name) && child(name)->isVisible());
        return out;
    }
    // The name must be one the registry knows, as the result is used without a check.
    uint32_t amount(const char* name) { return registry.get(name)->getAmount(); }
};

}  // namespace

TEST_F(BonusCheckerTest, ThePacksAreMergedShownInSlotsAndGranted) {
    // bought and bonus are the items of the two packs, and bought_ is what the box's isBought()
    // must answer. The empty strings in amounts stand for hidden slots and are not compared.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> bought, bonus;
        bool bought_;
        std::vector<bool> visible;  // pos_1..3, pos_unlim
        std::vector<std::string> amounts;
        uint32_t mana, key, hint1;
        bool boughtGoods;  // the mana is granted as bought goods
    };
    // In the first case mana is 200 + 50 = 250 and keeps the first slot, hint1 follows with 3, and
    // key, found in the bonus alone, comes last with 1. In the second case undo1 is the fourth
    // item and gets no slot.
    const Case cases[] = {
        {"a shared commodity adds up", {{"mana", 200}, {"hint1", 3}}, {{"mana", 50}, {"key", 1}}, true,
         {true, true, true, false}, {"250", "3", "1"}, 250, 1, 3, true},
        {"four items show three and grant four", {}, {{"mana", 10}, {"key", 2}, {"hint1", 1}, {"undo1", 4}}, false,
         {true, true, true, false}, {"10", "2", "1"}, 10, 2, 1, false},
        {"one item", {{"mana", 200}}, {}, true, {true, false, false, false}, {"200", "", ""}, 200, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one registry, so what the case before granted is cleared under both
        // values of the flag; otherwise the 10 mana of the second case would be read on top of the
        // first one's 250.
        for (const char* name : {"mana", "key", "hint1"}) {
            auto* commodity = dynamic_cast<CommodityInConfig*>(registry.get(name));
            commodity->setValue(0, false);
            commodity->setValue(0, true);
        }
        const BonusPack bought = pack("mana200", c.bought);
        const BonusPack bonus = pack("extra", c.bonus);
        // An empty list goes in as a null pack, so the second case is a bonus with no purchase and
        // its box must not call itself bought.
        BonusChecker::showReward(c.bought.empty() ? nullptr : &bought, c.bonus.empty() ? nullptr : &bonus,
                                 "SHOP_INAPP_SUCCESS_MESSAGE");
        EXPECT_EQ(amount("mana"), c.mana) << "granted at once, before the box shows";
        EXPECT_EQ(amount("key"), c.key);
        EXPECT_EQ(amount("hint1"), c.hint1);
        auto* mana = dynamic_cast<CommodityInConfig*>(registry.get("mana"));
        // Once there is a bought pack the bonus mana counts as bought too: all 250 in the first
        // case, and 0 in the second, where there is only a bonus.
        EXPECT_EQ(mana->getBoughtAmount(), c.boughtGoods ? c.mana : 0u);
        frames(4);
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->isBought(), c.bought_);
        EXPECT_EQ(slotsVisible(), c.visible);
        for (int j = 1; j <= 3; ++j)
            if (c.visible[size_t(j - 1)]) EXPECT_EQ(slotText(j, "pos_amount"), c.amounts[size_t(j - 1)]) << j;
        EXPECT_EQ(dynamic_cast<Label*>(child("message"))->getText(), "SHOP_INAPP_SUCCESS_MESSAGE");
        // The box has to be gone before the next case, or shown() could find this one again.
        shown()->dismiss();
        frames(10);
    }
    // the original packs are left as they were
    EXPECT_EQ(registry.getBonusPack("mana200")->items.size(), 1u);
}

TEST_F(BonusCheckerTest, SlotsAreCentredByTheirCountAndTheIconIsTheCommoditys) {
    const BonusPack two = pack("two", {{"mana", 5}, {"key", 1}});
    BonusChecker::showReward(nullptr, &two, "M");
    frames(4);
    ASSERT_NE(shown(), nullptr);
    const float height = child("bonus_content")->getFrame().height;
    for (int j = 1; j <= 2; ++j) {
        // The centres stand at equal steps down the content: two slots cut the height into three
        // parts, so they lie at 1/3 and 2/3 of it.
        const ofRectangle frame = child("pos_" + std::to_string(j))->getFrame();
        EXPECT_FLOAT_EQ(frame.y + frame.height / 2, float(j) * height / 3) << j;
    }
    EXPECT_EQ(dynamic_cast<JImage*>(child("pos_1"))->getImagePath(), "shop/mana.png");
    EXPECT_EQ(dynamic_cast<JImage*>(child("pos_2"))->getImagePath(), "shop/key.png");
}

TEST_F(BonusCheckerTest, DescriptionsFollowTheCommodityClass) {
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    // The slot is expected to add a form to this key: for 7 hours it shows SHOP_GRAY_DESC_2, which
    // the English strings turn into "Gray frames".
    registry.get("gray")->getDefinition().shortDescription = "SHOP_GRAY_DESC";
    BonusPack goods = pack("goods", {{"disable_repetitions", 3}, {"dotted", 2}, {"gray", 7}});
    BonusChecker::showReward(nullptr, &goods, "SHOP_INAPP_SUCCESS_MESSAGE");
    frames(4);
    ASSERT_NE(shown(), nullptr);
    // The repetition blocker carries its count inside the name, so its amount label has to stay
    // empty.
    EXPECT_NE(slotText(1, "pos_desc").find(" (3"), std::string::npos) << slotText(1, "pos_desc");
    EXPECT_EQ(slotText(1, "pos_amount"), "");
    // the frames last hours: their names, and the hours with their unit under them
    EXPECT_EQ(slotText(2, "pos_desc"), "SHOP_DOTTED_DESC");
    EXPECT_EQ(slotText(2, "pos_amount"), "2 hours");
    EXPECT_EQ(slotText(3, "pos_desc"), "SHOP_GRAY_DESC_2");
    EXPECT_EQ(strings.getString(slotText(3, "pos_desc")), "Gray frames");
    EXPECT_EQ(slotText(3, "pos_amount"), "7 hours");
    // With a localization set the message label holds the words; in the tests that set none it
    // holds the key itself.
    EXPECT_EQ(dynamic_cast<Label*>(child("message"))->getText(), "Thank you! Your goods are here.");
    shown()->dismiss();
    frames(10);
    // The strings live on this test's stack, so the global pointer is taken back before they go.
    Localization::setInstance(nullptr);
}

// A timed good reads with its unit in the count's form of each language: the wheel's gray frames
// showed "Серые рамки: 12" beside a second "12" with no hours.
TEST_F(BonusCheckerTest, TimedGoodsShowTheirHoursWithTheUnitInEachLanguage) {
    struct Case {
        const char* language;
        int32_t hours;
        const char* shown;
    };
    // English has the singular for 1 alone, so 21 is "hours". Russian goes by the last digits: 1
    // and 21 take "час", 2, 22 and 24 take "часа", 5 and 25 take "часов", and the teens break the
    // pattern, so 11, 12 and 111 take "часов" as well.
    const Case cases[] = {
        {"EN", 1, "1 hour"},     {"EN", 2, "2 hours"},    {"EN", 11, "11 hours"},  {"EN", 12, "12 hours"},
        {"EN", 21, "21 hours"},  {"RU", 1, "1 час"},      {"RU", 2, "2 часа"},     {"RU", 5, "5 часов"},
        {"RU", 11, "11 часов"},  {"RU", 12, "12 часов"},  {"RU", 21, "21 час"},    {"RU", 22, "22 часа"},
        {"RU", 24, "24 часа"},   {"RU", 25, "25 часов"},  {"RU", 111, "111 часов"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.hours));
        Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", c.language);
        utf8::CharacterSet characters;
        strings.setLanguage(c.language, characters);
        Localization::setInstance(&strings);
        BonusPack won = pack("won", {{"gray", c.hours}});
        won.needApply = false;
        BonusChecker::showReward(nullptr, &won, "TEASER_Q2_FIN_CAPTION");
        frames(4);
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(slotText(1, "pos_amount"), c.shown);
        // The slot's label gives the key, so the test looks up the words itself before searching
        // them for the number.
        const std::string name = strings.getString(slotText(1, "pos_desc"));
        EXPECT_EQ(name.find(std::to_string(c.hours)), std::string::npos) << name << ": the number once, with its unit";
        shown()->dismiss();
        frames(10);
        Localization::setInstance(nullptr);
    }
}

// The box reads from the top: the reward's message (the wheel's "The wheel gives you:") stands
// above the goods it introduces, in every window shape; it stood under them.
TEST_F(BonusCheckerTest, TheMessageStandsAboveTheGoodsInEveryShape) {
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        // Documents cached for the shape before are dropped, so the box is built from the layout
        // of the new one.
        clearXmlDocumentCache();
        app.setAspectFolder(shape);
        for (int count = 1; count <= 3; ++count) {
            std::vector<std::pair<std::string, int32_t>> items{{"mana", 30}, {"hint1", 5}, {"gray", 12}};
            // Keeps the first items of the list: mana alone, then mana and hint1, then all three.
            items.resize(size_t(count));
            BonusPack won = pack("won", items);
            won.needApply = false;
            BonusChecker::showReward(nullptr, &won, "TEASER_Q2_FIN_CAPTION");
            frames(4);
            ASSERT_NE(shown(), nullptr);
            Widget* message = child("message");
            Widget* content = child("bonus_content");
            ASSERT_TRUE(message && content);
            const float messageBottom = message->getFrame().y + message->getFrame().height;
            for (int j = 1; j <= count; ++j) {
                const ofRectangle slot = child("pos_" + std::to_string(j))->getFrame();
                // A slot's frame is relative to the content that holds it, so the content's own y
                // is added before comparing with the message; y grows downwards, and touching
                // edges are allowed.
                EXPECT_LE(messageBottom, content->getFrame().y + slot.y) << "slot " << j << " of " << count;
            }
            const ofRectangle button = child("middle")->getFrame();
            const ofRectangle last = child("pos_" + std::to_string(count))->getFrame();
            EXPECT_LE(content->getFrame().y + last.y + last.height, button.y) << "the goods end above the button";
            shown()->dismiss();
            frames(10);
        }
    }
    clearXmlDocumentCache();
    app.setAspectFolder("1366x768");
}

TEST_F(BonusCheckerTest, AHeaderUnlimitedManaAndNoPackAtAll) {
    BonusPack headed = pack("headed", {{"key", 1}});
    // The header comes first, on a line of its own, and the message follows it.
    headed.header = "Daily gift";
    BonusChecker::showReward(nullptr, &headed, "Take it");
    frames(4);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(child("message"))->getText(), "Daily gift\nTake it");
    shown()->dismiss();
    frames(10);

    // The pack has no items: its name alone makes the box show the unlimited picture in place of
    // the three slots, and the message passed in gives way to the layout's own.
    const BonusPack unlimited = pack("mana_unlimited", {});
    BonusChecker::showReward(&unlimited, nullptr, "SHOP_INAPP_SUCCESS_MESSAGE");
    frames(4);
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(shown()->isUnlimited());
    EXPECT_EQ(slotsVisible(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(dynamic_cast<Label*>(child("message"))->getText(), "SHOP_INAPP_UNLIMITED_MESSAGE") << "the layout's";
    shown()->dismiss();
    frames(10);

    // Made only now, so the key and the unlimited mana shown above cannot add to its count.
    BonusCheckerBusLog bus(app.getDialogManager());
    BonusChecker::showReward(nullptr, nullptr, "Only words");
    frames(4);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getPack(), nullptr);
    EXPECT_EQ(slotsVisible(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(dynamic_cast<Label*>(child("message"))->getText(), "Only words");
    EXPECT_EQ(bus.waitingAtStat.size(), 0u) << "no pack, no statistic";
}

TEST_F(BonusCheckerTest, ManaIsReportedOnceBeforeTheBoxIsQueued) {
    BonusCheckerBusLog bus(app.getDialogManager());
    const BonusPack bought = pack("mana200", {{"mana", 200}});
    const BonusPack bonus = pack("extra", {{"mana", 30}, {"key", 1}});
    BonusChecker::showReward(&bought, &bonus, "M");
    // One entry of 0 says two things: a single statistic was sent, and the queue was still empty
    // when it went out.
    ASSERT_EQ(bus.waitingAtStat, std::vector<std::size_t>{0u});
    // No step has run since the call, so the box is queued but not yet on screen.
    EXPECT_EQ(app.getDialogManager().waitingCount(), 1u);
    // Searching backwards from position 0 can match at the very start only, so this asks whether
    // the entry begins with the text.
    EXPECT_EQ(bus.entries.front().rfind("event_common_send_stat_cstring STAT_MANA_REWARD_RECEIVED {", 0), 0u)
        << bus.entries.front();
    EXPECT_NE(bus.entries.front().find("30"), std::string::npos) << "the bonus pack is the one reported";
    EXPECT_EQ(bus.entries[1], "event_mana_bonus_received 30");
    frames(4);
    // Merged, the packs hold two goods, mana (200 + 30) and key, so the second slot's animation is
    // the last event.
    EXPECT_EQ(bus.entries.back(), "play_pos_2_anim");
}

TEST_F(BonusCheckerTest, ClosedBoxesGoWithTheNextRewardAlsoFromInsideTheirOwnCallback) {
    BonusCheckerDelegate delegate;
    delegate.rewardAgain = true;
    BonusChecker::showReward(nullptr, nullptr, "FIRST", &delegate);
    frames(4);
    ShopBonusMessageBox* first = shown();
    ASSERT_NE(first, nullptr);
    // Taken while the box exists; the plain pointer must not be used once the box is destroyed,
    // but this can still be asked.
    const Watch firstExists = first->existence();
    JButton* close = dynamic_cast<JButton*>(first->findChild("close", true));
    ASSERT_NE(close, nullptr);
    {
        // The scope covers the click alone and ends before the steps that close the box and
        // destroy it.
        const Widget::CallScope scope;
        first->buttonClicked(close);
    }
    frames(10);  // the closed callback asks for the next reward, which destroys this box
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"shown", "closed"}));
    EXPECT_FALSE(firstExists);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getMessage(), "AGAIN");
    // The first box has left the list, so only the one with "AGAIN" is counted.
    EXPECT_EQ(BonusChecker::instance()->getBoxes().size(), 1u);
}

TEST_F(BonusCheckerTest, ADelegateWidgetDestroyedMeanwhileIsNotTold) {
    class WidgetDelegate : public Widget, public DialogDelegate {
    public:
        void dialogClosed(Dialog*, int) override { ADD_FAILURE() << "a destroyed delegate was told"; }
    };
    // Made on the heap because Widget::destroy ends it below, while its box is still open.
    auto* delegate = new WidgetDelegate();
    BonusChecker::showReward(nullptr, nullptr, "M", delegate);
    frames(4);
    ASSERT_NE(shown(), nullptr);
    Widget::destroy(delegate);
    shown()->dismiss();
    frames(10);
    // A closed box stays in the checker's list until the next reward, so it can still be found at
    // the front here.
    EXPECT_TRUE(BonusChecker::instance()->isClosed(BonusChecker::instance()->getBoxes().front()));
}

TEST_F(BonusCheckerTest, ARewardFromAnotherThreadIsShownAndGrantedOnTheMainThread) {
    // The pack is local to this function and gone once the thread ends, so a reward shown later
    // has to work from its own copy. The main thread waits in join() meanwhile, so the two do not
    // use the registry at once.
    std::thread other([this] {
        const BonusPack gift = pack("gift", {{"key", 2}});
        BonusChecker::showReward(nullptr, &gift, "M");
    });
    other.join();
    EXPECT_EQ(amount("key"), 0u) << "nothing happens on the other thread";
    EXPECT_EQ(BonusChecker::instance(), nullptr);
    double frame = 16;
    // The waiting reward is taken up by the application's own update; frames() steps just the
    // dialogs and the overlay, so it would not do here.
    app.update(frame);
    EXPECT_EQ(amount("key"), 2u);
    ASSERT_NE(BonusChecker::instance(), nullptr);
    EXPECT_EQ(BonusChecker::instance()->getBoxes().size(), 1u);
}

TEST_F(BonusCheckerTest, ADeliveredPurchaseShowsItsBoxAndUnlimitedManaItsPicture) {
    InAppManager manager;
    manager.setFilePath(dir.path() + "/purchases.xml");
    manager.loadProducts(*app.getConfig());
    manager.registerHandlers(*app.getConfig());
    // the steam device buys nothing; purchases are answered as the store would
    manager.onPurchaseAnswer("mana1000", "r1", 1, std::string());
    // Read after the store's answer and before update(): the difference of 1000 shows that the
    // goods are handed over by update() and not by the answer.
    const uint32_t before = amount("mana");
    manager.update();
    EXPECT_EQ(amount("mana") - before, 1000u);
    frames(4);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(slotText(1, "pos_amount"), "1000");
    shown()->dismiss();
    frames(10);

    manager.onPurchaseAnswer("mana_unlimited", "r2", 1, std::string());
    manager.update();
    frames(4);
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(shown()->isUnlimited());
    EXPECT_TRUE(app.getConfig()->getBool("mana_unlimited_purchased"));
}

TEST_F(BonusCheckerTest, EveryRewardOfTheGameDataShowsItsNameAndAmountInBothLanguages) {
    // each item of every pack the game's data holds (the chests, the sale and starter packs,
    // the presents, the free bonuses) and each commodity alone (the wheel's prizes), in a box
    // of its own: the slot names the goods in the language's words, and the amount stands
    // beside it unless the name carries it (the frames, the repetition blocker)
    for (const char* language : {"EN", "RU"}) {
        Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", language);
        utf8::CharacterSet characters;
        strings.setLanguage(language, characters);
        Localization::setInstance(&strings);
        std::vector<std::pair<std::string, int32_t>> rewards;
        for (const auto& entry : registry.getBonusPacks())
            for (const BonusPackItem& item : entry.second->items)
                if (item.commodity && item.amount > 0) rewards.emplace_back(item.commodity->getDefinition().name, item.amount);
        // Checked before the single commodities are added, so packs that failed to load cannot let
        // the test pass with next to nothing to show.
        ASSERT_GT(rewards.size(), 10u);
        for (const auto& entry : registry.getCommodities()) rewards.emplace_back(entry.first, 2);
        for (const auto& reward : rewards) {
            SCOPED_TRACE(std::string(language) + " " + reward.first + " " + std::to_string(reward.second));
            BonusPack one = pack("one", {{reward.first, reward.second}});
            one.needApply = false;
            BonusChecker::showReward(nullptr, &one, "SHOP_INAPP_SUCCESS_MESSAGE");
            frames(4);
            ASSERT_NE(shown(), nullptr);
            // a key the label shows in its words is taken in those words
            const std::string text = slotText(1, "pos_desc");
            // When the lookup gives nothing, the label's text is taken as the name itself.
            const std::string words = strings.getString(text, true);
            const std::string name = words.empty() ? text : words;
            EXPECT_FALSE(name.empty());
            // Keys such as SHOP_GRAY_DESC_2 have underscores and the words do not, so one left in
            // the name means a key without a translation.
            EXPECT_EQ(name.find('_'), std::string::npos) << name << ": a key without its words";
            Commodity* goods = registry.get(reward.first);
            const bool nameCarriesAmount = dynamic_cast<CommodityDisableRepetitions*>(goods) ||
                                           dynamic_cast<CommodityFrame*>(goods) || name.find(std::to_string(reward.second)) != std::string::npos;
            // For plain goods the slot shows the bare number: a commodity taken alone, with the
            // amount 2, must read "2".
            if (!nameCarriesAmount) EXPECT_EQ(slotText(1, "pos_amount"), std::to_string(reward.second)) << name;
            shown()->dismiss();
            frames(10);
        }
        Localization::setInstance(nullptr);
    }
}
