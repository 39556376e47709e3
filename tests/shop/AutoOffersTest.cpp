// The timed offers: the rules of auto-offer mode on the 5-second timer and the game's events,
// the state file across restarts, the mana-x2 answers the shop asks, and super-sale mode with
// its purchase intercept and the sweep of the money shop.
#include <gtest/gtest.h>

#include <filesystem>

#include "OddFiles.h"

#include <fstream>
#include <functional>
#include <set>

#include "OffersWorld.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "app/WaitScreen.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "gui/Layout.h"
#include "shop/MessageBoxMinP.h"
#include "shop/MessageBoxX2.h"
#include "shop/InAppWidget.h"

namespace {

using offerstest::offersWorldNow;

// Seconds of the game's time in which the main menu, standing quiet, shows a waiting box.
const double kQuietMoment = 2.5;

const char* const kAutoOffersTestPresets = R"(<Presets>
    <Offer id="auto_offer_gt_32_elements" period="3600" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_gt_50_elements" period="3600" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_lt_100_mp" period="1800" repeat="1" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_lt_100_mp3" period="1800" repeat="1" inapp_info_id="inapp3"/>
    <Offer id="auto_offer_lt_100_mp4" period="1800" repeat="1" inapp_info_id="inapp4"/>
    <Offer id="auto_offer_lt_100_mp5" period="1800" repeat="1" inapp_info_id="inapp5"/>
    <Offer id="auto_offer_lt_100_mp6" period="1800" repeat="1" inapp_info_id="inapp6"/>
    <Offer id="auto_offer_gt_2500_mp" period="3600" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_create_i_artifact" period="600" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_create_gt_i_artifact" period="600" repeat="1" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_episode_unlock" period="600" repeat="1" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="auto_offer_quest_completed" period="600" repeat="1" inapp_info_id="inapp4" bonus_type="inapp_mana_x2"/>
    <Offer id="x2_for_inapp3" period="300" inapp_info_id="inapp3" bonus_type="inapp_mana_x2"/>
    <Offer id="discount_light" period="400" bonus_type="discount"/>
    <Offer id="inapp3" period="900" inapp_info_id="inapp3_afterInApp"/>
    <Offer id="inapp3_afterInApp" period="900" inapp_info_id="inapp3"/>
</Presets>)";

// A wait screen that notes its calls.
class AutoOffersWaitScreen : public WaitScreen {
public:
    explicit AutoOffersWaitScreen(std::vector<std::string>& calls) : calls_(calls) {}
    void show() override { calls_.push_back("show"); }
    void hide() override { calls_.push_back("hide"); }

protected:
    bool isShown() const override { return false; }
    void takeOff() override {}

private:
    std::vector<std::string>& calls_;
};

uint32_t g_autoOffersTestOpened = 0;
uint32_t autoOffersTestOpened() { return g_autoOffersTestOpened; }

class AutoOffersTest : public offerstest::OffersWorldTest {
protected:
    void SetUp() override {
        OffersWorldTest::SetUp();
        g_autoOffersTestOpened = 0;
        AutoOffers::setOpenedCount(&autoOffersTestOpened);
        setMana(1000);
    }
    // Auto-offer mode with the mana-x2 offers allowed and the doubled product of "inapp4".
    void autoMode() {
        app.getConfig()->setString("auto_offers_enabled", "1");
        app.getConfig()->setString("inapp_mulx2_bonuses_enabled", "1");
        app.getConfig()->setString("inapp4_x2", "{\"id\":\"mana3000_x2\",\"what\":\"x2_mana3000\"}");
    }
    // The offers on the main menu, where their boxes open at a quiet moment.
    AutoOffers& start() {
        if (app.getCurrentLayoutName() != "MainMenu") app.getChangeWidgetController().switchImmediately("MainMenu");
        AutoOffers& offers = AutoOffers::instance();
        offers.init();
        offers.loadPresetsText(kAutoOffersTestPresets);
        return offers;
    }
    // The page changes as in the program (the application hears the change), no box shown.
    void goTo(const std::string& page) {
        app.changeLayout(page, "");
        for (int i = 0; i < 200 && app.getCurrentLayoutName() != page; ++i) {
            double ms = 16;
            app.getChangeWidgetController().update(ms);
        }
        ASSERT_EQ(app.getCurrentLayoutName(), page);
    }
    // One tick of the application's 5-second timer.
    void tick() { app.getScheduler().update(5000); }
    std::set<std::string> running() {
        std::set<std::string> ids;
        for (const auto& entry : AutoOffers::instance().getRunningOffers()) ids.insert(entry.first);
        return ids;
    }
    // Frames of the shop module, each 100 ms of the game's time long, for `seconds` in all.
    void frames(double seconds) {
        for (double t = 0; t < seconds * 1000; t += 100) frame();
    }
    void frame() {
        double ms = 100;
        ShopModule::of(app).update(app, ms);
    }
    // The product keys of the double-bonus boxes the player meets, in order: each box is
    // queued at a quiet moment of the main menu and closed before the next moment comes.
    std::vector<std::string> x2Boxes() {
        std::vector<std::string> keys;
        for (;;) {
            frames(kQuietMoment);
            const std::vector<Dialog*> queued = takeQueued();
            if (queued.empty()) return keys;
            for (Dialog* dialog : queued)
                keys.push_back(dynamic_cast<MessageBoxX2*>(dialog) ? dynamic_cast<MessageBoxX2*>(dialog)->getProductKey()
                                                                  : "(other)");
        }
    }
    void writeState(const std::string& offers) {
        std::ofstream(AutoOffers::stateFilePath()) << "<AutoOffers>" << offers << "</AutoOffers>";
    }
};

}  // namespace

TEST_F(AutoOffersTest, WithEverySwitchAtItsDefaultNothingOpensAndEveryAnswerIsNeutral) {
    AutoOffers& offers = start();
    setMana(100);
    g_autoOffersTestOpened = 60;
    tick();
    EventDispatcher::instance().post("event_artifact_creation", this);
    EXPECT_TRUE(running().empty());
    EXPECT_TRUE(takeQueued().empty());
    EXPECT_FALSE(offers.isEnabled());
    EXPECT_FALSE(offers.isSuperSaleEnabled());
    EXPECT_EQ(offers.getOfferBonusType("inapp4"), -1);
    EXPECT_EQ(offers.getOfferEndTime("inapp3"), 0);
    EXPECT_EQ(offers.getShopDiscount(*registry.get("mana")), 0);
    EXPECT_EQ(offers.getNearestOfferTimeLeft(), 0);
    EXPECT_FALSE(offers.hasOffers());
    EXPECT_FALSE(offers.showLowManaOfferIfRunning());
    EXPECT_FALSE(offers.interceptPurchase("inapp3"));
}

TEST_F(AutoOffersTest, TheRulesOfTheFiveSecondCheck) {
    autoMode();
    struct Case {
        uint32_t mana;
        uint32_t opened;
        std::set<std::string> offers;
        std::vector<std::string> boxes;
    };
    const std::set<std::string> lowMana = {"auto_offer_lt_100_mp", "auto_offer_lt_100_mp3", "auto_offer_lt_100_mp4",
                                           "auto_offer_lt_100_mp5", "auto_offer_lt_100_mp6"};
    const Case cases[] = {
        {100, 0, lowMana, {"inapp4"}},
        {0, 0, lowMana, {"inapp4"}},
        {101, 0, {}, {}},
        {2499, 31, {}, {}},
        {2500, 0, {"auto_offer_gt_2500_mp"}, {"inapp4"}},
        {1000, 32, {"auto_offer_gt_32_elements"}, {"inapp4"}},
        // two offers of the same doubled pack: one box tells both
        {1000, 50, {"auto_offer_gt_32_elements", "auto_offer_gt_50_elements"}, {"inapp4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mana " + std::to_string(c.mana) + ", opened " + std::to_string(c.opened));
        std::remove(AutoOffers::stateFilePath().c_str());
        start();
        setMana(c.mana);
        g_autoOffersTestOpened = c.opened;
        tick();
        EXPECT_EQ(running(), c.offers);
        EXPECT_EQ(x2Boxes(), c.boxes);
    }
}

TEST_F(AutoOffersTest, ARepeatingOfferReopensOnlyAfterItsWindowAndANonRepeatingOneNever) {
    autoMode();
    AutoOffers& offers = start();
    setMana(100);
    tick();
    ASSERT_EQ(x2Boxes().size(), 1u);
    const int64_t firstEnd = offers.getRunningOffers().at("auto_offer_lt_100_mp").timeEnd;
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_TRUE(x2Boxes().empty()) << "no new box while the offer runs";
    EXPECT_EQ(offers.getRunningOffers().at("auto_offer_lt_100_mp").timeEnd, firstEnd);
    offersWorldNow() = firstEnd + 1;
    tick();
    EXPECT_EQ(x2Boxes().size(), 1u) << "reopened after its end";
    EXPECT_EQ(offers.getRunningOffers().at("auto_offer_lt_100_mp").timeEnd, firstEnd + 1 + 1800);

    setMana(3000);
    tick();
    EXPECT_EQ(x2Boxes().size(), 1u);
    offersWorldNow() += 100000;
    tick();
    EXPECT_TRUE(x2Boxes().empty()) << "the 2500 offer does not repeat";
}

TEST_F(AutoOffersTest, TheGamesEventsOpenTheirOffersAndReachEveryLaterListener) {
    autoMode();
    start();
    gametest::EventCounter later({"event_artifact_creation", "event_step_next_episode", "event_game_complete"});
    EventDispatcher& bus = EventDispatcher::instance();

    bus.post("event_artifact_creation", this);
    EXPECT_EQ(running(), std::set<std::string>{"auto_offer_create_i_artifact"});
    offersWorldNow() += 700;
    bus.post("event_artifact_creation", this);
    EXPECT_EQ(running().count("auto_offer_create_gt_i_artifact"), 1u);
    EXPECT_EQ(x2Boxes().size(), 1u) << "the first artifact's offer ended before the menu stood quiet";

    LogicEpisode mainEpisode("main_episode");
    LogicEpisode questEpisode("quest_episode");
    questEpisode.gameType = "quest";
    Game mainGame;
    Game quest;
    mainGame.initFromLogic(mainEpisode);
    quest.initFromLogic(questEpisode);
    EXPECT_FALSE(bus.post("event_game_complete", &mainGame, eventRecord(&mainGame)));
    EXPECT_EQ(running().count("auto_offer_quest_completed"), 0u);
    EXPECT_FALSE(bus.post("event_game_complete", &quest, eventRecord(&quest)));
    EXPECT_EQ(running().count("auto_offer_quest_completed"), 1u);
    const std::string empty;
    EXPECT_FALSE(bus.post("event_step_next_episode", this, &empty));
    EXPECT_EQ(running().count("auto_offer_episode_unlock"), 1u);

    EXPECT_EQ(later.counts["event_artifact_creation"], 2);
    EXPECT_EQ(later.counts["event_game_complete"], 2);
    EXPECT_EQ(later.counts["event_step_next_episode"], 1);
}

// A box of a timed offer never opens over a page the player works in: it waits for the main
// menu, once, and is dropped when its offer ended meanwhile. A press (super-sale) shows at once.
TEST_F(AutoOffersTest, TimedOfferBoxesWaitForTheMainMenu) {
    autoMode();
    AutoOffers& offers = start();
    goTo("Players");
    setMana(3000);
    tick();
    tick();
    EventDispatcher::instance().post("event_artifact_creation", this);
    EXPECT_EQ(running().count("auto_offer_gt_2500_mp"), 1u) << "the offer itself runs";
    EXPECT_EQ(running().count("auto_offer_create_i_artifact"), 1u);
    frames(30);
    EXPECT_TRUE(takeQueued().empty()) << "no box over the players page";
    EXPECT_EQ(offers.getWaitingBoxes().size(), 2u);
    goTo("MainMenu");
    EXPECT_EQ(x2Boxes(), (std::vector<std::string>{"inapp4"})) << "both offers double the same pack: one box";
    EXPECT_TRUE(offers.getWaitingBoxes().empty());
    tick();
    EXPECT_TRUE(x2Boxes().empty()) << "each waiting box is shown once";

    // an offer that ends while its box waits is not offered
    goTo("Players");
    setMana(100);
    tick();  // the low-mana offer opens; its box waits
    ASSERT_EQ(offers.getWaitingBoxes().size(), 1u);
    offersWorldNow() += 100000;
    setMana(1000);
    goTo("MainMenu");
    EXPECT_TRUE(x2Boxes().empty());
    EXPECT_TRUE(offers.getWaitingBoxes().empty());
}

// The box comes only when the main menu has stood quiet for a while: never under a press, a
// moving pointer or a page switch, and never beside another box, whichever queue holds it.
TEST_F(AutoOffersTest, AnOfferBoxWaitsForTheMainMenuToStandQuiet) {
    autoMode();
    struct Case {
        const char* what;
        std::function<void()> begin;  // what keeps the menu busy
        std::function<void()> step;   // done at every frame while it lasts
        std::function<void()> end;
    };
    // (the pointer works outside every control of the page)
    const ofPoint away(-100, -100);
    int moves = 0;
    JMessageBox* pageBox = nullptr;
    const Case cases[] = {
        {"a press held", [this, away] { app.touchDown(away); }, [] {}, [this, away] { app.touchUp(away); }},
        {"a moving pointer", [] {}, [this, &moves] { app.mouseMoved(ofPoint(-100, float(-100 - ++moves % 50))); },
         [] {}},
        {"a turning wheel", [] {}, [this] { app.mouseScrolled(ofPoint(0, 1)); }, [] {}},
        {"a page switch on its way", [this] { app.changeLayout("Players", ""); }, [] {},
         [this] {
             goTo("Players");
             goTo("MainMenu");
         }},
        {"a box of the application", [this] { app.showPlainMessageBox("SHOP_INAPP_ERROR", nullptr, 0, "DISMISS", ""); },
         [] {}, [this] { takeQueued(); }},
        {"a box of the page",
         [this, &pageBox] {
             pageBox = new JMessageBox();
             app.getCurrentLayout()->getDialogManager().enqueue(pageBox, nullptr, nullptr, 0);
         },
         [] {},
         [this, &pageBox] {
             delete app.getCurrentLayout()->getDialogManager().takeNext();
             delete pageBox;
             pageBox = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(AutoOffers::stateFilePath().c_str());
        AutoOffers& offers = start();
        setMana(3000);
        c.begin();
        tick();
        ASSERT_EQ(offers.getWaitingBoxes().size(), 1u);
        for (int i = 0; i < 100; ++i) {
            c.step();
            frame();
        }
        std::size_t early = 0;
        for (Dialog* dialog : takeQueued()) early += dynamic_cast<MessageBoxX2*>(dialog) ? 1 : 0;
        EXPECT_EQ(early, 0u) << "the box came while the menu was busy";
        c.end();
        frames(kQuietMoment - 1);
        EXPECT_TRUE(takeQueued().empty()) << "the box came before the menu had stood quiet long enough";
        EXPECT_EQ(x2Boxes(), std::vector<std::string>{"inapp4"});
    }
}

// Offers whose boxes differ each get their box, one after the other: the next comes only once
// the one before has gone and the menu has stood quiet again.
TEST_F(AutoOffersTest, OfferBoxesComeOneAtATime) {
    autoMode();
    app.getConfig()->setString("inapp3_x2", "{\"id\":\"mana1000_x2\",\"what\":\"x2_mana3000\"}");
    AutoOffers& offers = start();
    setMana(3000);
    tick();
    ASSERT_TRUE(offers.tryStartOffer("x2_for_inapp3", true));
    frames(kQuietMoment);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 1u) << "one box at a time";
    frames(30);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 1u) << "a second box came while the first was up";
    const std::vector<Dialog*> first = takeQueued();
    ASSERT_EQ(first.size(), 1u);
    auto* firstBox = dynamic_cast<MessageBoxX2*>(first[0]);
    ASSERT_NE(firstBox, nullptr);
    const std::vector<std::string> next = x2Boxes();
    ASSERT_EQ(next.size(), 1u) << "the other offer's box, once the first has gone";
    EXPECT_EQ((std::set<std::string>{firstBox->getProductKey(), next[0]}), (std::set<std::string>{"inapp3", "inapp4"}));
}

TEST_F(AutoOffersTest, TheStateFileKeepsEveryOfferAcrossRestarts) {
    autoMode();
    const int64_t now = offersWorldNow();
    const int64_t yesterday = now - 86400;
    writeState("<Offer id=\"auto_offer_gt_2500_mp\" timeStart=\"" + std::to_string(yesterday - 3600) +
               "\" timeEnd=\"" + std::to_string(yesterday) + "\"/>" +
               "<Offer id=\"auto_offer_lt_100_mp\" timeStart=\"" + std::to_string(now - 60) + "\" timeEnd=\"" +
               std::to_string(now + 60) + "\"/>" + "<Offer id=\"x2_for_inapp3\" timeStart=\"" +
               std::to_string(now + 100) + "\" timeEnd=\"" + std::to_string(now - 100) + "\"/>");
    app.getConfig()->setString("inapp3_x2", "{\"id\":\"mana1000_x2\",\"what\":\"x2_mana3000\"}");
    AutoOffers& offers = start();
    EXPECT_EQ(running().size(), 3u);
    EXPECT_EQ(offers.getOfferBonusType("inapp3"), -1) << "an end before the start is never active";
    EXPECT_EQ(offers.getOfferBonusType("inapp4"), 2) << "the low-mana offer still runs";

    setMana(3000);
    tick();
    EXPECT_TRUE(x2Boxes().empty()) << "the 2500 offer ended yesterday and does not repeat";
    EXPECT_EQ(offers.getRunningOffers().at("auto_offer_gt_2500_mp").timeEnd, yesterday);

    setMana(50);
    tick();
    EXPECT_TRUE(x2Boxes().empty()) << "the repeating offer runs until " << now + 60;
    offersWorldNow() = now + 61;
    tick();
    EXPECT_EQ(x2Boxes(), std::vector<std::string>{"inapp4"});

    // the windows are written in 64 bits and read back the same
    std::ifstream in(AutoOffers::stateFilePath());
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("timeEnd=\"" + std::to_string(now + 61 + 1800) + "\""), std::string::npos) << saved;
}

// The program stops while offers' boxes wait for the main menu: the next run shows them there,
// in their order, once each; a box whose offer ended while the program was off is not shown.
TEST_F(AutoOffersTest, BoxesThatWaitedWhenTheRunStoppedShowOnTheNextRunsMainMenu) {
    autoMode();
    app.getConfig()->setString("inapp3_x2", "{\"id\":\"mana1000_x2\",\"what\":\"x2_mana3000\"}");
    const int64_t now = offersWorldNow();
    struct Case {
        const char* what;
        int64_t away;  // seconds the program is off
        std::vector<std::string> boxes;
    };
    const Case cases[] = {{"the offers still run", 60, {"inapp4", "inapp3"}},
                          {"the shorter offer ended", 400, {"inapp4"}},
                          {"both offers ended", 4000, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(AutoOffers::stateFilePath().c_str());
        offersWorldNow() = now;
        setMana(1000);
        start();
        goTo("Players");
        setMana(3000);
        tick();
        ASSERT_TRUE(AutoOffers::instance().tryStartOffer("x2_for_inapp3", true));
        ASSERT_EQ(AutoOffers::instance().getWaitingBoxes(),
                  (std::vector<std::string>{"auto_offer_gt_2500_mp", "x2_for_inapp3"}));
        // the program stops here; the next run starts on the main menu
        offersWorldNow() = now + c.away;
        AutoOffers& next = start();
        EXPECT_EQ(running().size(), 2u);
        EXPECT_EQ(x2Boxes(), c.boxes);
        EXPECT_TRUE(next.getWaitingBoxes().empty());
        // shown (or passed over) once: the run after it has nothing waiting
        start();
        EXPECT_TRUE(AutoOffers::instance().getWaitingBoxes().empty());
        EXPECT_TRUE(x2Boxes().empty());
    }
}

TEST_F(AutoOffersTest, OfferWindowsNearTheTopOfThirtyTwoBitsDoNotWrap) {
    autoMode();
    offersWorldNow() = 2147483000;  // 2^31 - 648: a window of 1800 s passes 2^31
    AutoOffers& offers = start();
    setMana(100);
    tick();
    const AutoOffers::OfferWindow window = offers.getRunningOffers().at("auto_offer_lt_100_mp");
    EXPECT_EQ(window.timeEnd, int64_t(2147483000) + 1800);
    offersWorldNow() += 1000;
    EXPECT_EQ(offers.getOfferBonusType("inapp4"), 2);
    start();
    EXPECT_EQ(offers.getRunningOffers().at("auto_offer_lt_100_mp").timeEnd, int64_t(2147483000) + 1800);
}

TEST_F(AutoOffersTest, AManaX2OfferSellsTheDoubledProductAndAnswersTheShop) {
    autoMode();
    app.getConfig()->setString("auto_shop_discount_bonuses_enabled", "1");
    AutoOffers& offers = start();
    EXPECT_FALSE(offers.tryStartOffer("x2_for_inapp3", false)) << "no doubled product for inapp3 yet";
    app.getConfig()->setString("inapp3_x2", "{\"id\":\"mana1000_x2\",\"what\":\"x2_mana3000\"}");
    InAppManager& manager = makeManager();
    ASSERT_TRUE(offers.tryStartOffer("x2_for_inapp3", false));
    EXPECT_EQ(offers.getOfferBonusType("inapp3"), 2);
    EXPECT_EQ(offers.x2ProductKey("inapp3"), "inapp3_x2");
    EXPECT_EQ(offers.x2PackName("mana1000"), "x2_mana1000");
    store_.answer = false;
    EXPECT_TRUE(manager.buy("mana1000"));
    EXPECT_EQ(store_.asked, std::vector<std::string>{"mana1000_x2"});

    app.getConfig()->setString("inapp3_x2", "");
    EXPECT_EQ(offers.getOfferBonusType("inapp3"), -1) << "only while the doubled product is set";
    app.getConfig()->setString("inapp3_x2", "{\"id\":\"mana1000_x2\",\"what\":\"x2_mana3000\"}");

    // a discount offer: its pack under the offer id names the commodity and the percent
    // (the registry drops negative amounts read from data, so the pack is changed in memory)
    registry.loadText("<Commodities><BonusPack name='discount_light'><Commodity name='light1' amount='1'/>"
                      "</BonusPack></Commodities>",
                      "test");
    registry.getBonusPack("discount_light")->items[0].amount = -30;
    ASSERT_TRUE(offers.tryStartOffer("discount_light", false));
    EXPECT_EQ(offers.getShopDiscount(*registry.get("light1")), -30);
    EXPECT_EQ(offers.getShopDiscount(*registry.get("mana")), 0);

    // the nearest end: the smallest remainder of the counted (mana-x2) offers
    ASSERT_TRUE(offers.tryStartOffer("auto_offer_create_i_artifact", false));  // 600 s on inapp4
    offersWorldNow() += 100;
    EXPECT_EQ(offers.getNearestOfferTimeLeft(), 200) << "x2_for_inapp3: 300 s from the start";
    EXPECT_TRUE(offers.hasOffers());
    offersWorldNow() += 250;
    EXPECT_EQ(offers.getNearestOfferTimeLeft(), 250) << "only the artifact offer is left";
    app.getConfig()->setString("inapp_mulx2_bonuses_enabled", "0");
    EXPECT_EQ(offers.getNearestOfferTimeLeft(), 0);
    EXPECT_EQ(offers.x2ProductKey("inapp3"), "inapp3");
}

TEST_F(AutoOffersTest, SuperSaleTheFirstPressOpensTheOfferAndTheNextBuys) {
    app.getConfig()->setString("auto_offers_minPrior_enabled", "1");
    app.getConfig()->setString("disable_starter_kit_inapp", "1");
    AutoOffers& offers = start();
    InAppManager& manager = makeManager();
    store_.answer = false;
    std::vector<std::string> waiting;
    WaitScreen::install(new AutoOffersWaitScreen(waiting));

    EXPECT_TRUE(manager.buy("mana1000"));
    EXPECT_EQ(waiting, (std::vector<std::string>{"show", "hide"})) << "the box answers, nothing waits";
    WaitScreen::install(nullptr);
    EXPECT_TRUE(offers.isSuperSaleEnabled());
    EXPECT_TRUE(store_.asked.empty());
    EXPECT_FALSE(manager.isPending("mana1000"));
    EXPECT_EQ(offers.getOfferEndTime("inapp3"), offersWorldNow() + 900);
    // the clock set back before the offer began: the offer is over, no countdown runs on
    for (int64_t back : {int64_t(1), int64_t(3600), int64_t(365) * 86400}) {
        offersWorldNow() -= back;
        EXPECT_EQ(offers.getOfferEndTime("inapp3"), offersWorldNow()) << back;
        EXPECT_EQ(offers.getNearestOfferTimeLeft(), 0) << back;
        offersWorldNow() += back;
    }
    std::vector<Dialog*> boxes = takeQueued();
    ASSERT_EQ(boxes.size(), 1u);
    auto* box = dynamic_cast<MessageBoxMinP*>(boxes[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOfferKey(), "inapp3");
    EXPECT_EQ(box->getProductKey(), "inapp3_afterInApp");
    EXPECT_EQ(offers.getNearestOfferTimeLeft(), 900) << "the offer of inapp3 is a preset's product";

    EXPECT_TRUE(manager.buy("mana1000"));
    EXPECT_EQ(store_.asked, std::vector<std::string>{"mana1000"});
    EXPECT_TRUE(takeQueued().empty());

    // the purchase of the product ends its offer at once
    offersWorldNow() += 10;
    JEvent bought("event_inapp_buy", nullptr, std::string("{\"id\":\"mana1000\",\"ticket\":\"t\"}"));
    EventDispatcher::instance().dispatch(&bought);
    EXPECT_EQ(offers.getOfferEndTime("inapp3"), offersWorldNow());
    offersWorldNow() += 1;
    EXPECT_EQ(offers.getNearestOfferTimeLeft(), 0);

    // the starter kit's offer keeps super-sale mode off
    app.getConfig()->setString("disable_starter_kit_inapp", "0");
    app.getConfig()->setString("notify_first_run_time", std::to_string(offersWorldNow()));
    EXPECT_FALSE(offers.interceptPurchase("inapp4"));
    EXPECT_FALSE(offers.isSuperSaleEnabled());
}

TEST_F(AutoOffersTest, SuperSaleOnTheMoneyShopShowsTheEntryAndTheSweepHidesEndedOnes) {
    app.getConfig()->setString("auto_offers_minPrior_enabled", "1");
    app.getConfig()->setString("disable_starter_kit_inapp", "1");
    AutoOffers& offers = start();
    makeManager();
    app.getChangeWidgetController().switchImmediately("ShopMoney");
    Layout* page = app.getCurrentLayout();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(app.getCurrentLayoutName(), "ShopMoney");
    // the page's left list with the entry of the pressed product and the hidden entry of the
    // product on sale, each named by its key
    Widget* list = new Widget();
    list->setOwned(true);
    list->setName("scroll_field_left");
    page->addChild(list, 0, true);
    auto* pressed = new InAppWidget();
    pressed->setOwned(true);
    pressed->setName("inapp3");
    pressed->setFrame(ofRectangle(0, 0, 200, 80));
    list->addChild(pressed, 0, true);
    auto* onSale = new InAppWidget();
    onSale->setOwned(true);
    onSale->setName("inapp3_afterInApp");
    onSale->setFrame(ofRectangle(0, 300, 200, 80));
    onSale->setVisible(false);
    list->addChild(onSale, 0, true);
    gametest::EventCounter updates({"e_update_inapp_widget"});

    EXPECT_TRUE(offers.interceptPurchase("inapp3"));
    EXPECT_TRUE(onSale->isVisible());
    EXPECT_EQ(list->getFrame().height, 380.0f) << "the list fits its entries";
    EXPECT_EQ(updates.counts["e_update_inapp_widget"], 1);

    tick();
    EXPECT_TRUE(pressed->isVisible()) << "the offer runs";
    EXPECT_FALSE(offers.isSweepDone());
    offersWorldNow() += 901;
    onSale->setFrame(ofRectangle(0, 100, 200, 80));
    tick();
    EXPECT_FALSE(pressed->isVisible()) << "the entry named by the ended offer";
    EXPECT_TRUE(offers.isSweepDone());
    EXPECT_EQ(list->getFrame().height, 180.0f) << "refitted";
    pressed->setVisible(true);
    tick();
    EXPECT_TRUE(pressed->isVisible()) << "no sweep once every offer has ended";
}

// A named pipe in the state file's place is never waited on and a file over the bound is never
// read nor copied: both are moved aside whole before the next offer is written.
TEST_F(AutoOffersTest, APipeOrAHugeStateFileIsMovedAsideAndNeverRead) {
    autoMode();
    const std::string path = AutoOffers::stateFilePath();
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bad");
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(path) : oddfiles::makeSparse(path, 256ull << 20));
        const std::uint64_t inode = oddfiles::inodeOf(path);
        {
            oddfiles::PipeUnblocker unblock(path);
            start();
        }
        EXPECT_TRUE(running().empty());
        EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << "moved, not copied";
        setMana(3000);
        tick();
        ASSERT_EQ(running().count("auto_offer_gt_2500_mp"), 1u);
        EXPECT_TRUE(oddfiles::isRegular(path));
        setMana(0);
    }
}

TEST_F(AutoOffersTest, AnUnreadableStateFileIsKeptAsideBeforeTheNextOfferIsWritten) {
    autoMode();
    const std::string damaged = "<AutoOffers><Offer id=\"auto_offer_gt_2500_mp\" timeStart=\"1\" timeEnd=\"2\"/><Off";
    std::ofstream(AutoOffers::stateFilePath()) << damaged;
    start();
    EXPECT_TRUE(running().empty());
    setMana(3000);
    tick();
    ASSERT_EQ(running().count("auto_offer_gt_2500_mp"), 1u);
    std::ifstream kept(AutoOffers::stateFilePath() + ".bad");
    const std::string copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copy, damaged);
    std::ifstream in(AutoOffers::stateFilePath());
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("auto_offer_gt_2500_mp"), std::string::npos) << saved;
}
