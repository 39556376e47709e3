// The three boxes of the offers on the demo layouts: the double-bonus box, the super-sale box
// with its two stages and its countdown, and the in-app bonus box with its choice of product.
#include <gtest/gtest.h>

#include "OffersWorld.h"
#include "game/GameFlow.h"
#include "gui/JButton.h"
#include "app/Localization.h"
#include "shop/ShopModule.h"
#include "utils/Utf8.h"
#include "gui/Label.h"
#include "shop/MessageBoxMinP.h"
#include "shop/MessageBoxShowInAppBonus.h"
#include "shop/MessageBoxX2.h"

namespace {

using offerstest::offersWorldNow;

// The number of opened elements that offerBoxesOpened() reports. It is a global because
// setOpenedCount() takes a plain function without a context. It keeps its value between tests, so
// a test sets it before relying on it.
uint32_t g_offerBoxesOpened = 0;
uint32_t offerBoxesOpened() { return g_offerBoxesOpened; }

// Drives one box at a time through the application: open() presents it, text() and visible() look
// inside the dialog that is shown, and click() calls its button handler. Once a box has closed,
// the lookups answer "(none)" and false.
class OfferBoxesTest : public offerstest::OffersWorldTest {
protected:
    void TearDown() override {
        // whatever is still shown or waiting goes with the application
        takeQueued();
        OffersWorldTest::TearDown();
    }
    // Presents the box, runs up to 20 frames until it is the shown one, then 4 more. The result is
    // whatever is shown at the end, cast to Box: null when nothing, or a dialog of another type,
    // is on screen.
    template <class Box>
    Box* open(Box* box) {
        app.presentOwnedDialog(box, true, nullptr, 0, std::string(), std::string(), std::string());
        // an earlier box may still be leaving
        for (int i = 0; i < 20 && shown() != box; ++i) frames(1);
        frames(4);
        return dynamic_cast<Box*>(shown());
    }
    // "(none)" tells a missing box or label from a label whose text is empty.
    std::string text(const char* name) {
        Label* label = shown() ? Widget::findLabel(shown(), name, true) : nullptr;
        return label ? label->getText() : std::string("(none)");
    }
    // A child that does not exist counts as not visible, just like a hidden one.
    bool visible(const char* name) {
        Widget* child = shown() ? shown()->findChild(name, true) : nullptr;
        return child && child->isVisible();
    }
    // Hands the button straight to the box's handler, without pointer input. A failed ASSERT here
    // leaves only this helper; the calling test goes on.
    void click(const char* name) {
        auto* box = dynamic_cast<JButtonDelegate*>(shown());
        ASSERT_NE(box, nullptr);
        auto* button = dynamic_cast<JButton*>(shown()->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        box->buttonClicked(button);
    }
    // Runs the page switches the application queued; answers the current page's name.
    std::string pageAfterSwitch() {
        for (int i = 0; i < 20; ++i) {
            // The steps add up to 20 * 50 = 1000.
            double e = 50;
            app.getChangeWidgetController().update(e);
        }
        return app.getCurrentLayoutName();
    }
    // Puts the settings in place first and calls init() last. Presets and offers come after this
    // call.
    void superSale() {
        app.getConfig()->setString("auto_offers_minPrior_enabled", "1");
        app.getConfig()->setString("disable_starter_kit_inapp", "1");
        AutoOffers::instance().init();
    }
};

}  // namespace

TEST_F(OfferBoxesTest, TheDoubleBonusBoxShowsThePackAndItsDoubleDuringTheOffer) {
    app.getConfig()->setString("auto_offers_enabled", "1");
    app.getConfig()->setString("inapp_mulx2_bonuses_enabled", "1");
    app.getConfig()->setString("inapp4_x2", "{\"id\":\"mana3000_x2\",\"what\":\"x2_mana3000\"}");
    AutoOffers& offers = AutoOffers::instance();
    offers.init();
    // The offer has to run before the box is opened: without one, the labels keep the texts of the
    // layout.
    ASSERT_TRUE(offers.tryStartOffer("auto_offer_gt_2500_mp", false));
    ASSERT_NE(open(new MessageBoxX2(AutoOffers::kDoubleBonusBox, "inapp4")), nullptr);
    // The pack of "inapp4" holds 3000 mana, so its double is 6000; the shadow label must carry the
    // same text as the label it lies under.
    EXPECT_EQ(text("old_price"), "3000");
    EXPECT_EQ(text("new_price"), "6000");
    EXPECT_EQ(text("new_price_shadow"), "6000");
    // the bonus in the player's language (its text key; "Bonus 100%" in English)
    EXPECT_EQ(text("sale"), "MESSAGEBOX_X2_BONUS");
    EXPECT_TRUE(Widget::findLabel(shown(), "sale", true)->isLocalized());
    EXPECT_FALSE(visible("price_row")) << "no store prices yet";
    click("middle");
    EXPECT_EQ(pageAfterSwitch(), "ShopMoney");
}

// The box names what the pack costs: the price of the doubled product that the offer sells,
// else (not priced by the store) that of the usual product.
TEST_F(OfferBoxesTest, TheDoubleBonusBoxNamesThePacksPrice) {
    // An empty doubledPrice means that the store has no price for "mana3000_x2"; the box then
    // falls back to the $9.99 of the usual product.
    struct Case {
        const char* doubledPrice;
        const char* shown;
    };
    for (const Case& c : {Case{"", "$9.99"}, Case{"$8.49", "$8.49"}}) {
        SCOPED_TRACE(c.shown);
        app.getConfig()->setString("auto_offers_enabled", "1");
        app.getConfig()->setString("inapp_mulx2_bonuses_enabled", "1");
        app.getConfig()->setString("inapp4_x2", "{\"id\":\"mana3000_x2\",\"what\":\"x2_mana3000\"}");
        // Erased first, so that the case with the empty price really starts without an entry.
        store_.prices.erase("mana3000_x2");
        if (*c.doubledPrice) store_.prices["mana3000_x2"] = c.doubledPrice;
        // The manager is made after the prices are set, once for each case.
        makeManager();
        AutoOffers& offers = AutoOffers::instance();
        offers.init();
        offers.tryStartOffer("auto_offer_gt_2500_mp", false);  // the second time: still running
        // Checks that the offer is in force in both rounds, whatever tryStartOffer() answered.
        ASSERT_EQ(offers.getOfferBonusType("inapp4"), AutoOffers::BonusInAppManaX2);
        ASSERT_NE(open(new MessageBoxX2(AutoOffers::kDoubleBonusBox, "inapp4")), nullptr);
        EXPECT_TRUE(visible("price_row"));
        EXPECT_EQ(text("price"), c.shown);
        // Closes the box and lets it leave, so that the next round opens its own.
        click("close");
        frames(10);
    }
}

TEST_F(OfferBoxesTest, OutsideAnOfferTheLayoutsTextsStayAndOnlyCloseStaysOffTheBank) {
    struct Case {
        const char* button;
        const char* page;
    };
    // "close" goes first, while no page has been opened yet: the empty page name shows that it
    // queued no switch. After "middle" the name is "ShopMoney".
    for (const Case& c : {Case{"close", ""}, Case{"middle", "ShopMoney"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(open(new MessageBoxX2(AutoOffers::kDoubleBonusBox, "inapp4")), nullptr);
        EXPECT_EQ(text("old_price"), "MESSAGEBOX_X2_USUAL") << "no string table: the key shows";
        EXPECT_EQ(text("sale"), "MESSAGEBOX_X2_SALE");
        EXPECT_FALSE(visible("price_row")) << "no offer, no price";
        click(c.button);
        EXPECT_EQ(pageAfterSwitch(), c.page);
        frames(10);
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(OfferBoxesTest, TheSuperSaleBoxCountsTheOffersEndDownAndStaysOpenAtZeroInItsFirstStage) {
    // A local object serves as the application's string table, so the pointer to it is reset to
    // null at the end of the test.
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    superSale();
    AutoOffers& offers = AutoOffers::instance();
    // Both presets last 90 seconds, which the box first shows as "1m 30s".
    offers.loadPresetsText("<P><Offer id='inapp3' period='90' inapp_info_id='inapp4'/>"
                           "<Offer id='inapp4' period='90' inapp_info_id='inapp3'/></P>");
    ASSERT_TRUE(offers.startOfferOnPurchase("inapp4"));
    // Starting the offer queues a super-sale box of its own. It is taken out here, so that the box
    // opened below is the one under test.
    std::vector<Dialog*> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_NE(dynamic_cast<MessageBoxMinP*>(queued[0]), nullptr);
    ASSERT_NE(open(new MessageBoxMinP(AutoOffers::kSuperSaleBox, "inapp3", "inapp4")), nullptr);
    // The first stage shows the blue parts and hides the red ones; the second stage swaps the
    // tapes.
    EXPECT_TRUE(visible("bluetape"));
    EXPECT_FALSE(visible("redtape"));
    EXPECT_TRUE(visible("content_blue"));
    EXPECT_FALSE(visible("content_red"));
    EXPECT_EQ(text("text_close_button"), "MESSAGEBOX_NO_SUPER_OFFER");
    EXPECT_EQ(text("text_name"), "MESSAGEBOX_MINP_NAME_1");
    EXPECT_EQ(text("mana_old"), "1000");
    EXPECT_EQ(text("mana_new"), "3000");
    EXPECT_EQ(text("text_info"), "Get 3000 mana for the price of less, only while the clock runs.");
    EXPECT_EQ(text("time"), "1m 30s");
    // the countdown follows the end of the product's offer, every 100 ms
    offersWorldNow() += 31;
    // 90 - 31 leaves 59 seconds. An update of 150 ms is longer than the 100 ms step, so the label
    // is refreshed.
    app.getScheduler().update(150);
    EXPECT_EQ(text("time"), "59s");
    // Now 231 seconds have passed out of 90: the countdown stops at "0s" and does not go negative.
    offersWorldNow() += 200;
    app.getScheduler().update(150);
    frames(10);
    auto* box = dynamic_cast<MessageBoxMinP*>(shown());
    ASSERT_NE(box, nullptr) << "a running-out offer does not close the first stage";
    EXPECT_EQ(text("time"), "0s");
    EXPECT_FALSE(box->isSecondStage());
    EXPECT_FALSE(box->isBuyRequested());
    takeQueued();
    Localization::setInstance(nullptr);
}

TEST_F(OfferBoxesTest, TheSuperSaleBoxBuysOnceOnlyWhenAccepted) {
    superSale();
    // the product on sale has its offer running (a second stage whose offer is over closes at once)
    AutoOffers::instance().loadPresetsText("<P><Offer id='inapp3_afterInApp' period='900' inapp_info_id='inapp3'/></P>");
    ASSERT_TRUE(AutoOffers::instance().startOfferOnPurchase("inapp3_afterInApp"));
    // Drops the box that starting the offer queued, so that it does not come up among the cases.
    takeQueued();
    store_.answer = false;  // an answered purchase would end the offer
    struct Case {
        std::vector<const char*> clicks;
        std::vector<std::string> bought;
    };
    // The first "close_button" only leads to the second stage, the next one closes the box without
    // buying. "ok_button" buys in either stage.
    const Case cases[] = {
        {{"close_button", "close_button"}, {}},
        {{"close_button", "ok_button"}, {"bonus_mana1000"}},
        {{"ok_button"}, {"bonus_mana1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clicks.size()) + " clicks, the last " + c.clicks.back());
        makeManager();
        // Emptied for each case, so that the list holds only what this box asked the store for.
        store_.asked.clear();
        auto* box = open(new MessageBoxMinP(AutoOffers::kSuperSaleBox, "inapp3", "inapp3_afterInApp"));
        ASSERT_NE(box, nullptr);
        for (const char* name : c.clicks) {
            click(name);
            frames(1);
        }
        frames(10);
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(store_.asked, c.bought);
        // Ten more frames after the box has gone, to catch a request sent late or twice.
        frames(10);
        EXPECT_EQ(store_.asked, c.bought) << "one purchase at most";
    }
    // the second stage is red and asks once more
    auto* box = open(new MessageBoxMinP(AutoOffers::kSuperSaleBox, "inapp3", "inapp3_afterInApp"));
    ASSERT_NE(box, nullptr);
    click("close_button");
    EXPECT_TRUE(box->isSecondStage());
    EXPECT_TRUE(visible("redtape"));
    EXPECT_FALSE(visible("bluetape"));
    EXPECT_EQ(text("text_close_button"), "MESSAGEBOX_NO2_SUPER_OFFER");
    EXPECT_EQ(text("text_name"), "MESSAGEBOX_MINP_NAME_2");
}

TEST_F(OfferBoxesTest, TheInAppBonusBoxChoosesTheHighestNumberedProductAndItsPanel) {
    makeManager();
    app.getConfig()->setString("messagebox_inapp_bonus_show", "1");
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow()) << "no opened elements";

    // Two packs to choose from: "bonus_three" goes to "inapp3" and "bonus_seven" to "inapp7". The
    // higher product number, 7, decides.
    registry.loadText("<Commodities><BonusPack name='bonus_three'><Commodity name='gray' amount='2'/>"
                      "<Commodity name='mana' amount='50'/></BonusPack>"
                      "<BonusPack name='bonus_seven'><Commodity name='mana' amount='70'/></BonusPack></Commodities>",
                      "test");
    app.getConfig()->setString("inapp3", "{\"id\":\"mana1000\",\"what\":\"mana1000\",\"bonus\":\"bonus_three\"}");
    app.getConfig()->setString("inapp7", "{\"id\":\"mana_unlimited\",\"what\":\"mana_unlimited\",\"bonus\":\"bonus_seven\"}");
    // Made again, because the products in the settings have changed since the first manager.
    makeManager();
    BonusPack* chosen = MessageBoxShowInAppBonus::chooseBonus();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name, "bonus_seven");

    struct Panel {
        int mana, gray, dotted;
        const char* name;
    };
    // The panel's name has one digit for each kind, in the order dotted, gray, mana: 1 when the
    // amount is above zero, whatever its size. So 70 mana alone gives "001" and 3 dotted alone
    // "100".
    for (const Panel& p : {Panel{70, 0, 0, "001"}, Panel{0, 2, 0, "010"}, Panel{1, 1, 1, "111"}, Panel{0, 0, 3, "100"}})
        EXPECT_EQ(MessageBoxShowInAppBonus::panelName(p.mana, p.gray, p.dotted), p.name);

    ASSERT_NE(open(new MessageBoxShowInAppBonus("message_box/message_box_inapp_bonus.xml")), nullptr);
    // The chosen pack holds only mana, hence "001"; "011" would be the panel for gray and mana
    // together.
    EXPECT_TRUE(visible("001"));
    EXPECT_FALSE(visible("011"));
    Widget* panel = shown()->findChild("001", true);
    ASSERT_NE(panel, nullptr);
    // Searched from the panel and not from the box, so that a label of the same name in another
    // panel cannot answer.
    EXPECT_EQ(Widget::findLabel(panel, "mana_amount", true)->getText(), "70");
    EXPECT_EQ(Widget::findLabel(panel, "mana_amount_shadow", true)->getText(), "70");
    click("middle");
    EXPECT_EQ(pageAfterSwitch(), "ShopMoney");
}

TEST_F(OfferBoxesTest, TheInAppBonusBoxWaitsForOpenedElementsAndABonusWithSomethingToShow) {
    app.getConfig()->setString("messagebox_inapp_bonus_show", "1");
    registry.loadText("<Commodities><BonusPack name='bonus_mana'><Commodity name='mana' amount='70'/></BonusPack>"
                      "<BonusPack name='starter_bonus'><Commodity name='gray' amount='3'/></BonusPack>"
                      "<BonusPack name='bonus_keys'><Commodity name='key' amount='2'/></BonusPack></Commodities>",
                      "test");
    // From here on shouldShow() gets its count from the global that each case sets.
    AutoOffers::setOpenedCount(&offerBoxesOpened);
    struct Case {
        const char* bonus;  // the bonus pack of "inapp3"
        uint32_t opened;
        bool shown;
    };
    // Each limit is tested from both sides: "bonus_mana" shows from 8 opened elements,
    // "starter_bonus" from 15. "bonus_keys" holds only keys, for which there is no panel, so even
    // 50 are not enough.
    const Case cases[] = {
        {"bonus_mana", 7, false},    {"bonus_mana", 8, true},     {"starter_bonus", 14, false},
        {"starter_bonus", 15, true}, {"bonus_keys", 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bonus) + " at " + std::to_string(c.opened));
        app.getConfig()->setString("inapp3", std::string("{\"id\":\"mana1000\",\"what\":\"mana1000\",\"bonus\":\"") +
                                                 c.bonus + "\"}");
        // The bonus of "inapp3" differs in each case, so the manager is made again after the
        // setting is written.
        makeManager();
        g_offerBoxesOpened = c.opened;
        EXPECT_EQ(MessageBoxShowInAppBonus::shouldShow(), c.shown);
    }
    app.getConfig()->setString("messagebox_inapp_bonus_show", "0");
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow());
    ShopModule::of(app).setInAppManager(nullptr);
    app.getConfig()->setString("messagebox_inapp_bonus_show", "1");
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow()) << "no purchase manager";
}

TEST_F(OfferBoxesTest, TheInAppBonusBoxIsNeverOfferedInAStoreBuildForSteam) {
    app.getConfig()->setString("messagebox_inapp_bonus_show", "1");
    app.getConfig()->setString("inapp3", "{\"id\":\"mana1000\",\"what\":\"mana1000\",\"bonus\":\"mana200\"}");
    makeManager();
    AutoOffers::setOpenedCount(&offerBoxesOpened);
    // Well above the limits of 8 and 15, so that the count cannot be what keeps the box back.
    g_offerBoxesOpened = 50;
    // Every other condition is met at this point, so the refusals below come from the store's name
    // alone.
    EXPECT_TRUE(MessageBoxShowInAppBonus::shouldShow()) << "another store";
    // "steam" counts anywhere in the name and in upper or lower case, as "STEAM_store" and
    // "mysteamshop" show.
    for (const char* name : {"steam", "Steam", "STEAM_store", "mysteamshop"}) {
        // The manager is not made again: a changed name takes effect at the next call.
        store_.store = name;
        EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow()) << name;
    }
}
