// The offer of locked games for mana: the one object the game flow keeps, the prices, the
// offer and its payment (boxes read from the application's queue and answered as the player
// would), the trip to the mana shop, the kids mode and the promotion.
#include "game/UnlockGameWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameRegistry.h"
#include "game/GameFlow.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "gui/DialogManager.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "desktop/SteamDevice.h"

namespace {

using gametest::writeFile;

// The clock stands still, so no result depends on when the tests run or how long they take.
int64_t unlockTestClock() { return 1700000000; }

// The default command handler in place of the application: each command as one line.
class UnlockCommandLog : public CommandHandler {
public:
    // Name and parameters are joined with one blank before each parameter, so an empty last
    // parameter still shows as a trailing blank in the expected line. Returning true reports the
    // command as handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& p : params) line += " " + p;
        lines.push_back(line);
        return true;
    }
    // Swapping empties the log, so a check sees just the commands given since the previous take()
    // and needs no separate clearing.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
};

// A device of a platform that sells mana.
class UnlockCurrencyDevice : public SteamDevice {
public:
    // This answer decides what follows a payment that fails for lack of mana: true leads to the
    // bank box and the shop, false to the plain notice that there is no mana.
    bool canBuyCurrency() override { return true; }
};

// One queued box as a test sees it. The strings are copies; box and delegate are borrowed
// pointers. A null box together with tag -1 means that the queue was empty.
struct UnlockBox {
    JMessageBox* box = nullptr;
    DialogDelegate* delegate = nullptr;
    int tag = -1;
    std::string text;
    std::string price;
    std::string layout;
};

// Builds the smallest episode file the flow loads here. The type matters beyond loading: it is the
// last part of the price key for a whole type, so "quest" goes with price_unlock_quest. The
// properties are pasted in as XML, without escaping.
std::string unlockEpisode(const std::string& name, const std::string& type, const std::string& properties) {
    return "<Episode version='2'><Layout></Layout><GameType>" + type +
           "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" + name +
           "_save.xml</Save><Start><Element>a</Element><Element>b</Element></Start><Actions/><Properties>" +
           properties + "</Properties></Episode>";
}

// The JSON goes into the XML unescaped. Its quotes are harmless in element text, but a < or & in a
// message would break the episode file.
std::string unlockParams(const std::string& json) { return "<Property key='unlock_params'>" + json + "</Property>"; }

// Each test gets a new flow over a temporary folder of six games. The requests go in as events and
// the answers come back through the application's dialog queue, the config and the command log, so
// the widget itself is seldom called directly.
class UnlockGameWidgetTest : public gametest::GameWorldTest {
protected:
    // The order matters: the classes are registered and the world stands before any file is
    // loaded, and the episode files are on disk before flow->init is given the list. The flow
    // comes last because it makes the offer object that listens for the tests' events.
    void SetUp() override {
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        setUpWorld(&unlockTestClock);
        registry.loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
        CommandHandler::Registry& handlers = CommandHandler::registry();
        // Asking count() first avoids adding a null handler under the empty name, which the index
        // operator would do if nobody had registered one. The handler found is put back in
        // TearDown.
        previousDefault_ = handlers.count("") ? handlers[""] : nullptr;
        CommandHandler::registerHandler("", &commands);
        const std::string& d = dir.path();
        writeFile(d + "/elements.xml", "<Elements><Element group='g'>a</Element><Element group='g'>b</Element>"
                                       "<Element group='g'>c</Element></Elements>");
        writeFile(d + "/reactions.csv", "a,b,c\n");
        // Games without the unlocked attribute start locked and can be offered. main_m and
        // quest_open are unlocked from the start and serve the cases where no offer may appear.
        writeFile(d + "/list.xml",
                  "<Game><Package name='main_m' file='m.xml' unlocked='1'/>"
                  "<Package name='quest_x' file='x.xml'/><Package name='quest_y' file='y.xml'/>"
                  "<Package name='quest_z' file='z.xml'/><Package name='quest_w' file='w.xml'/>"
                  "<Package name='quest_open' file='o.xml' unlocked='1'/></Game>");
        writeFile(d + "/m.xml", unlockEpisode("m", "main", ""));
        // quest_x brings each text the offer can use, so its tests show which one is picked. The
        // other games leave texts out to bring up the defaults.
        writeFile(d + "/x.xml",
                  unlockEpisode("x", "quest",
                                unlockParams("{\"game\":\"quest_x\",\"unlockMsg\":\"UNLOCK_X\",\"promoMsg\":\"PROMO_X\","
                                             "\"buyMsg\":\"BUY_X\",\"bankMsg\":\"NEED %d MORE\"}")));
        // The adult property has an effect only together with the kids mode option; with the
        // option off this game is offered like the others.
        writeFile(d + "/y.xml", unlockEpisode("y", "quest",
                                              "<Property key='adult'>1</Property>" +
                                                  unlockParams("{\"game\":\"quest_y\",\"unlockMsg\":\"UNLOCK_Y\"}")));
        // parameters without a text of their own, and parameters naming a game that is not there
        writeFile(d + "/z.xml", unlockEpisode("z", "quest", unlockParams("{\"game\":\"quest_z\"}")));
        writeFile(d + "/w.xml", unlockEpisode("w", "quest", unlockParams("{\"game\":\"no_such_game\"}")));
        writeFile(d + "/o.xml", unlockEpisode("o", "quest", unlockParams("{\"game\":\"quest_open\"}")));
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(d + "/list.xml");
    }
    // This undoes SetUp backwards. The log is unregistered while it still exists, the global flow
    // pointer is cleared before the flow is deleted so that it cannot dangle, and the flow goes
    // before the world it was built on. A test that has already reset the flow does no harm here.
    void TearDown() override {
        CommandHandler::unregister("", &commands);
        if (previousDefault_) CommandHandler::registerHandler("", previousDefault_);
        GameFlow::setInstance(nullptr);
        flow.reset();
        GameWorldTest::TearDown();
    }

    Config& config() { return *app.getConfig(); }
    Commodity& mana() { return *registry.get("mana"); }
    // Mana is kept in two parts, free and bought, and getAmount() gives their sum. Setting the
    // bought part to 0 makes the sum equal to the amount asked for.
    void setMana(uint32_t amount) {
        config().setUInt("initgame_params_mana", amount);
        config().setUInt("initgame_params_mana_buy", 0);
    }
    bool unlocked(const std::string& name) { return UnlockGameWidget::isUnlocked(name); }

    // The event carries JSON text with the game's name. The box, if there is one, is in the queue
    // when dispatch returns, so a test can call nextBox() straight away.
    void askToUnlock(const std::string& game) {
        JEvent event("quest_unlock", nullptr, "{\"game\":\"" + game + "\"}");
        EventDispatcher::instance().dispatch(&event);
    }
    // Unlike the unlock request, a promotion carries the bare name and no JSON.
    void promote(const std::string& game) { EventDispatcher::instance().post("promote_game", nullptr, game.c_str()); }

    // Takes one entry out of the queue, so calling it again looks at the one behind it. Tests also
    // use this to show that nothing more was queued: an empty queue gives the default UnlockBox
    // with its null box.
    UnlockBox nextBox() {
        UnlockBox out;
        std::unique_ptr<DialogEntry> entry(app.getDialogManager().takeNext());
        if (!entry) return out;
        // A dialog of another kind gives a null box here, though its tag and delegate are still
        // filled in.
        out.box = dynamic_cast<JMessageBox*>(entry->dialog.get());
        out.delegate = entry->delegate;
        out.tag = entry->tag;
        if (out.box) {
            // The count comes first because at() throws when the box has no text under key 0; such
            // a box is reported with an empty text.
            if (out.box->getTexts().count(0)) out.text = out.box->getTexts().at(0);
            out.price = out.box->getPriceText();
            out.layout = out.box->getLayoutFile();
        }
        return out;
    }
    // Plays the part of the player and the queue: the result is stored first, because the delegate
    // reads it from the box during dialogClosed. The left button means yes. A failed ASSERT leaves
    // just this helper, so the calling test fails but runs on.
    static void answer(const UnlockBox& box, bool yes) {
        ASSERT_NE(box.box, nullptr);
        ASSERT_NE(box.delegate, nullptr);
        box.box->result = yes ? JMessageBox::ResultLeft : JMessageBox::ResultRight;
        box.delegate->dialogClosed(box.box, box.tag);
    }
    // The promotion box's layout, below the aspect folder of a resource root of the test's own.
    void providePromotionLayout() {
        // The layout has to exist below root, aspect folder and message_box for a promotion to
        // show at all. The tests of plain offers do without it.
        app.setResourceRoot(dir.file("res"));
        app.setAspectFolder("1366x768");
        writeFile(dir.file("res/aspect/1366x768/message_box/message_box_quests_advert.xml"), "<Layout/>");
    }

    // The handler registry holds a plain pointer to this member, which is why TearDown unregisters
    // it.
    UnlockCommandLog commands;
    std::unique_ptr<GameFlow> flow;

private:
    // Null when no default handler was registered before the test; TearDown then has nothing to
    // put back.
    CommandHandler* previousDefault_ = nullptr;
};

// The listener counts stand for the number of live offer objects. With two listeners on
// quest_unlock a single request would be answered twice.
TEST_F(UnlockGameWidgetTest, TheFlowMakesOneOfferObjectOnceAndItGoesWithTheFlow) {
    EventDispatcher& bus = EventDispatcher::instance();
    UnlockGameWidget* first = flow->getUnlockWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bus.listenerCount("quest_unlock"), 1u);
    EXPECT_EQ(bus.listenerCount("promote_game"), 1u);

    // Both ways of loading the list again are tried, since either could replace the object while
    // callers hold its pointer.
    flow->init(dir.path() + "/list.xml");
    flow->reload();
    EXPECT_EQ(flow->getUnlockWidget(), first) << "a second init or a reload keeps the one object";
    EXPECT_EQ(bus.listenerCount("quest_unlock"), 1u);

    flow.reset();
    EXPECT_EQ(bus.listenerCount("quest_unlock"), 0u) << "deleted with the flow";
    EXPECT_EQ(bus.listenerCount("promote_game"), 0u);
}

// The keys are tried from the narrowest to the widest: the game's own, its type's, then the
// default. The search stops at the first key that exists, even if its value is no use as a price.
TEST_F(UnlockGameWidgetTest, ThePriceIsTheFirstKnownKeyAndFiftyOtherwise) {
    // quest_x and quest_z share the type quest, but only quest_x ever has a key of its own. The
    // second price therefore shows what the remaining keys give.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;
        uint32_t priceX;
        uint32_t priceZ;
    };
    // In the "many" case quest_x finds its own key, cannot read it and gets 50, not the 30 of the
    // default key; quest_z has no such key, goes on to the default and gets 30. A price of 0 also
    // counts as unusable.
    const Case cases[] = {
        {"no key", {}, 50, 50},
        {"game key before type key",
         {{"price_unlock_game_quest_x", "120"}, {"price_unlock_quest", "80"}},
         120,
         80},
        {"type key before the default", {{"price_unlock_quest", "80"}, {"price_unlock_def", "30"}}, 80, 80},
        {"the default alone", {{"price_unlock_def", "30"}}, 30, 30},
        {"a default of 0", {{"price_unlock_def", "0"}}, 50, 50},
        {"a known key that is no number", {{"price_unlock_game_quest_x", "many"}, {"price_unlock_def", "30"}}, 50, 30},
        // (taken as unsigned, -5 would be a price of 4294967291)
        {"a known key that is negative", {{"price_unlock_game_quest_x", "-5"}, {"price_unlock_def", "30"}}, 50, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new config for each case keeps the keys of the case before from answering first.
        app.setConfig(std::unique_ptr<Config>(new Config()));
        for (const auto& key : c.keys) config().setString(key.first, key.second);
        EXPECT_EQ(UnlockGameWidget::getUnlockPrice("quest_x"), c.priceX);
        EXPECT_EQ(UnlockGameWidget::getUnlockPrice("quest_z"), c.priceZ);
    }
}

// The price of 80 is more than the 50 free mana but less than the 150 in all, so the payment has
// to draw on both parts: 50 free, then 30 of the 100 bought, which leaves 70.
TEST_F(UnlockGameWidgetTest, TheOfferShowsBothLinesAndThePriceAndYesPaysFreeManaFirst) {
    config().setUInt("price_unlock_quest", 80);
    config().setUInt("initgame_params_mana", 50);
    config().setUInt("initgame_params_mana_buy", 100);
    // The counter has to exist before the request, since it counts what is sent while it lives.
    gametest::EventCounter events({"e_game_unlocked_for_mana", "e_game_unlocked"});
    askToUnlock("quest_x");
    UnlockBox offer = nextBox();
    EXPECT_EQ(offer.tag, UnlockGameWidget::TagOffer);
    EXPECT_EQ(offer.text, "UNLOCK_X\nBUY_X");
    EXPECT_EQ(offer.price, "80");
    EXPECT_FALSE(unlocked("quest_x")) << "nothing happens before the answer";

    // The box was already taken from the queue, so the test can answer the same one twice: first
    // no, to see that nothing changes, then yes.
    answer(offer, false);
    EXPECT_FALSE(unlocked("quest_x"));
    EXPECT_EQ(mana().getAmount(), 150u);

    answer(offer, true);
    EXPECT_TRUE(unlocked("quest_x"));
    EXPECT_EQ(config().getUInt("initgame_params_mana"), 0u) << "the free mana goes first";
    EXPECT_EQ(config().getUInt("initgame_params_mana_buy"), 70u);
    EXPECT_EQ(events.counts["e_game_unlocked_for_mana"], 1);
    EXPECT_EQ(nextBox().box, nullptr);
    EXPECT_TRUE(commands.take().empty()) << "outside a promotion the game is not started";

    // the default second line, and no offer for a game that is unlocked
    askToUnlock("quest_z");
    // quest_z has no first line of its own. The line break stays, so the default text remains on
    // the second line.
    EXPECT_EQ(nextBox().text, "\nUNLOCK_PUZZLE_BY_MANA");
    askToUnlock("quest_x");
    askToUnlock("quest_open");
    EXPECT_EQ(nextBox().box, nullptr);
}

// No price key is set, so the price is 50; with 30 mana, 20 are missing. The device alone decides
// between the bank box, which names the missing amount, and the notice without a shop.
TEST_F(UnlockGameWidgetTest, TooLittleManaAsksForTheShopOnlyWhereManaCanBeBought) {
    struct Case {
        const char* what;
        bool canBuy;
        int tag;
        std::string text;
    };
    const Case cases[] = {
        {"a device that sells mana: the bank text with the missing mana", true, UnlockGameWidget::TagBank,
         "NEED 20 MORE"},
        {"the program's own device", false, UnlockGameWidget::TagNoMana, "SHOP_NO_MANA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnlockCurrencyDevice seller;
        // The seller lives for one round of the loop, so the fixture's device is put back at the
        // end of the round, before the pointer would dangle.
        if (c.canBuy) Device::setInstance(&seller);
        setMana(30);
        askToUnlock("quest_x");
        answer(nextBox(), true);
        UnlockBox refusal = nextBox();
        EXPECT_EQ(refusal.tag, c.tag);
        EXPECT_EQ(refusal.text, c.text);
        EXPECT_FALSE(unlocked("quest_x"));
        EXPECT_EQ(mana().getAmount(), 30u) << "nothing is taken";
        // Declining leaves quest_x locked, so the next round can offer the same game again.
        if (refusal.box) answer(refusal, false);
        Device::setInstance(&device);
    }
}

// The text comes from a data file and may hold any conversions. With 10 mana and a price of 50 the
// missing 40 replaces the leading %s, although that is no integer conversion, and the rest stays
// as written. Given to printf as a format, %s and %n would each expect a pointer.
TEST_F(UnlockGameWidgetTest, TheBankTextIsFilledSafelyAndDefaultsToTheNotEnoughText) {
    UnlockCurrencyDevice seller;
    Device::setInstance(&seller);
    writeFile(dir.path() + "/z.xml", unlockEpisode("z", "quest", unlockParams("{\"game\":\"quest_z\",\"bankMsg\":"
                                                                              "\"%s %n %d left\"}")));
    // The reload makes the flow read the rewritten episode file; without it the offer would still
    // use the old parameters.
    flow->reload();
    setMana(10);
    askToUnlock("quest_z");
    answer(nextBox(), true);
    EXPECT_EQ(nextBox().text, "40 %n %d left") << "one integer fills the first conversion, nothing else";

    writeFile(dir.path() + "/z.xml", unlockEpisode("z", "quest", unlockParams("{\"game\":\"quest_z\"}")));
    flow->reload();
    askToUnlock("quest_z");
    answer(nextBox(), true);
    // The mana is still 10, so this is the same refusal, now without a bankMsg.
    EXPECT_EQ(nextBox().text, "ENOUGH_MANA");
    Device::setInstance(&device);
}

// The price of 50 is not compared with the empty purse. The amount must stay 0: taking 50 from an
// unsigned 0 would wrap to a huge number.
TEST_F(UnlockGameWidgetTest, UnlimitedManaUnlocksWithoutTakingAny) {
    config().setBool("mana_unlimited_purchased", true);
    setMana(0);
    askToUnlock("quest_x");
    answer(nextBox(), true);
    EXPECT_TRUE(unlocked("quest_x"));
    EXPECT_EQ(mana().getAmount(), 0u);
    EXPECT_EQ(nextBox().box, nullptr);
}

// After yes to the bank box the widget waits for event_bank_finished and then tries the payment
// again by itself. Both rounds start with 30 and gain 40; the first pays 50 and keeps 20, the
// second finds the game unlocked and keeps all 70.
TEST_F(UnlockGameWidgetTest, TheTripToTheShopEndsInOnePaymentOrInNoneWhenTheGameWasUnlockedMeanwhile) {
    UnlockCurrencyDevice seller;
    Device::setInstance(&seller);
    EventDispatcher& bus = EventDispatcher::instance();
    for (bool unlockedMeanwhile : {false, true}) {
        SCOPED_TRACE(unlockedMeanwhile ? "unlocked meanwhile" : "paid after the shop");
        // The first round leaves quest_x unlocked for good, so the second one needs another locked
        // game.
        const std::string game = unlockedMeanwhile ? "quest_z" : "quest_x";
        setMana(30);
        askToUnlock(game);
        answer(nextBox(), true);
        UnlockBox bank = nextBox();
        ASSERT_EQ(bank.tag, UnlockGameWidget::TagBank);
        answer(bank, true);
        EXPECT_EQ(commands.take(), (std::vector<std::string>{"layout ShopMoney "}));
        // The widget joins this event when the trip begins and leaves it when the trip ends. If it
        // stayed, a later visit to the shop could pay for an old request.
        EXPECT_EQ(bus.listenerCount("event_bank_finished"), 1u);

        mana().add(40, true);  // bought in the shop
        if (unlockedMeanwhile) flow->unlockGame(game, true);
        bus.post("event_bank_finished", nullptr);
        EXPECT_TRUE(unlocked(game));
        EXPECT_EQ(mana().getAmount(), unlockedMeanwhile ? 70u : 20u);
        EXPECT_EQ(bus.listenerCount("event_bank_finished"), 0u) << "left in every case";
        // A second end of the shop, with no trip under way, must not take another 50.
        bus.post("event_bank_finished", nullptr);
        EXPECT_EQ(mana().getAmount(), unlockedMeanwhile ? 70u : 20u) << "paid once";
        EXPECT_EQ(nextBox().box, nullptr);
    }
    Device::setInstance(&device);
}

// With the kids mode on, the adult game gets a notice in place of the offer. The notice has no
// delegate, so closing it cannot lead to a payment.
TEST_F(UnlockGameWidgetTest, AnAdultGameInKidsModeGetsTheNoticeAndUnknownGamesGetNothing) {
    config().setBool("options_kids_safe", true);
    askToUnlock("quest_y");
    UnlockBox notice = nextBox();
    EXPECT_EQ(notice.text, "PINCODE_TITLE");
    EXPECT_EQ(notice.delegate, nullptr) << "a plain notice";
    config().setBool("options_kids_safe", false);
    askToUnlock("quest_y");
    EXPECT_EQ(nextBox().text, "UNLOCK_Y\nUNLOCK_PUZZLE_BY_MANA");

    // no game of that name, parameters naming no game, no parameters, no JSON object
    askToUnlock("no_such_game");
    askToUnlock("quest_w");
    askToUnlock("main_m");
    // Sent by hand because askToUnlock() builds an object around the name. Here the text is valid
    // JSON, but an array, so there is no "game" to look up.
    JEvent notObject("quest_unlock", nullptr, "[\"quest_x\"]");
    EventDispatcher::instance().dispatch(&notObject);
    promote("no_such_game");
    promote("quest_w");
    EXPECT_EQ(nextBox().box, nullptr);
    EXPECT_EQ(flow->getUnlockWidget()->getPrice(), 50u) << "still the price of the last real offer";
}

// A promotion may show unless its last showing is later than the beginning of the session; equal
// times still count as allowed. The test moves the beginning by one second around that limit, then
// follows a yes through the offer, the payment and the start of the game.
TEST_F(UnlockGameWidgetTest, APromotionShowsOncePerSessionAndYesLeadsToTheOfferAndThenToTheGame) {
    providePromotionLayout();
    gametest::EventCounter stats({"event_common_send_stat_cstring"});
    const uint32_t start = static_cast<uint32_t>(Game::programStartTime());
    config().setUInt("social_net_session_begin", start);
    promote("quest_x");
    promote("quest_x");
    UnlockBox promotion = nextBox();
    EXPECT_EQ(promotion.tag, UnlockGameWidget::TagPromotion);
    EXPECT_EQ(promotion.layout, "message_box/message_box_quests_advert.xml");
    EXPECT_EQ(nextBox().box, nullptr) << "a second promotion while the first box is open shows nothing";
    // Showing the box writes this time, and the next promotion of the game is checked against it.
    // Each game has a key of its own.
    EXPECT_EQ(config().getUInt("quest_promo_last_show_quest_x"), start);
    EXPECT_EQ(stats.counts["event_common_send_stat_cstring"], 1);

    // Closing the box clears the open mark, which would otherwise hold back the promotions that
    // follow.
    answer(promotion, false);
    EXPECT_FALSE(flow->getUnlockWidget()->isPromotionBoxOpen());
    promote("quest_x");  // its time equals the session's beginning: shown again
    promotion = nextBox();
    ASSERT_EQ(promotion.tag, UnlockGameWidget::TagPromotion);
    answer(promotion, false);
    // The session now begins one second before the recorded showing, so the promotion has had its
    // turn.
    config().setUInt("social_net_session_begin", start - 1);
    promote("quest_x");
    EXPECT_EQ(nextBox().box, nullptr) << "shown later than the session began";

    config().setUInt("social_net_session_begin", start);
    promote("quest_x");
    // 60 mana cover the price of 50 and leave 10, so the offer is paid without the shop.
    setMana(60);
    answer(nextBox(), true);
    UnlockBox offer = nextBox();
    EXPECT_EQ(offer.tag, UnlockGameWidget::TagOffer);
    EXPECT_EQ(offer.text, "PROMO_X\nBUY_X") << "the promotion's first line";
    answer(offer, true);
    EXPECT_TRUE(unlocked("quest_x"));
    EXPECT_EQ(mana().getAmount(), 10u);
    // Coming from a promotion, the payment also starts the game; an offer asked for directly gives
    // no command. The promotion mode ends with it, so later offers behave normally.
    EXPECT_EQ(commands.take(), (std::vector<std::string>{"play_episode quest_x"}));
    EXPECT_FALSE(flow->getUnlockWidget()->isPromotionMode());
    promote("quest_x");
    EXPECT_EQ(nextBox().box, nullptr) << "an unlocked game is not promoted";
}

// Past 2^32 s (February 2106) the session's beginning and the time of the last promotion are
// whole seconds: a promotion shown later than the session began waits for the next session.
TEST_F(UnlockGameWidgetTest, AcrossTheEndOf32BitSecondsAPromotionShowsOncePerSession) {
    providePromotionLayout();
    const int64_t wrap = int64_t(1) << 32;
    struct Case {
        int64_t begin, last;
        bool shown;
    };
    const Case cases[] = {
        {wrap + 100, wrap + 200, false},
        {wrap + 100, wrap + 100, true},
        {wrap + 300, wrap + 200, true},
        {wrap + 100, wrap - 1, true},   // the last one as an older release wrote it
        {wrap - 1, wrap + 100, false},
    };
    for (const Case& c : cases) {
        // Both times are set again for each case, because a promotion that shows records its own
        // time.
        config().setStamp("social_net_session_begin", c.begin);
        config().setStamp("quest_promo_last_show_quest_x", c.last);
        promote("quest_x");
        UnlockBox box = nextBox();
        EXPECT_EQ(box.box != nullptr, c.shown) << "began " << c.begin << ", shown last " << c.last;
        // An open box would keep the next case from showing one, so it is declined first.
        if (box.box) answer(box, false);
    }
}

// From the aspect folder the first path leads up to escape.xml beside the root, the second to
// outside.xml just above the aspect folder. Both files are really written, so those two are
// refused for where they lie; the third names a file that does not exist.
TEST_F(UnlockGameWidgetTest, APromotionLayoutOutsideTheResourcesOrMissingShowsNothing) {
    providePromotionLayout();
    const std::string layouts[] = {"../../../escape.xml", "message_box/../../outside.xml", "message_box/none.xml"};
    for (const std::string& layout : layouts) {
        SCOPED_TRACE(layout);
        writeFile(dir.path() + "/z.xml", unlockEpisode("z", "quest", unlockParams("{\"game\":\"quest_z\","
                                                                                  "\"promoDialog\":\"" + layout + "\"}")));
        writeFile(dir.file("res/aspect/outside.xml"), "<Layout/>");
        writeFile(dir.file("escape.xml"), "<Layout/>");
        flow->reload();
        promote("quest_z");
        EXPECT_EQ(nextBox().box, nullptr);
        // A refused layout must not leave the promotion marked as open, or later ones would be
        // held back.
        EXPECT_FALSE(flow->getUnlockWidget()->isPromotionBoxOpen());
    }
}

}  // namespace
