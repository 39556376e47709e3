// The action boxes of the play screens: the bank box's discount, the shop box's goods and old
// price, the deals behind the left button, and the helpers the product entries share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OffersWorld.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "shop/ActionNotification.h"
#include "shop/Prices.h"
#include "tinyxml.h"

namespace {

// The "qty" label sits inside "icon", so it is found only by a search that goes below the first
// level, as text() and shows() do.
const char* const kBankBoxXml =
    "<Widget><Widget name='icon' width='64' height='64'><Text name='qty' width='40' height='20'/></Widget>"
    "<Text name='price'/><Text name='discount_shadow'/><Text name='discount'/>"
    "<Text name='discount_percent_shadow'/><Text name='discount_percent'/></Widget>";

// There are two slots, fewer than the items of the largest pack. Both have a "qty", so a test must
// look for it inside the slot it means and not in the whole box.
const char* const kShopBoxXml =
    "<Widget><Widget name='slot_0' width='64' height='64'><Text name='qty'/></Widget>"
    "<Widget name='slot_1' width='64' height='64'><Text name='qty'/></Widget>"
    "<Text name='mana'/><Widget name='bag' width='64' height='64'/>"
    "<Text name='old_price'/><Widget name='line' width='60' height='2'/>"
    "<Text name='new_price_shadow'/><Text name='new_price'/></Widget>";

// The notification fills boxes it is given, so most tests here hand it a small box built from XML
// and read the labels back. The later ones go the whole way instead: an event is posted, the
// queued dialog is taken, and the dialog calls are made by hand.
class ActionNotificationTest : public offerstest::OffersWorldTest {
protected:
    void SetUp() override {
        OffersWorldTest::SetUp();
        // Tests that count the queued boxes expect just the one their own event brought, so the
        // automatic offers are kept out.
        config().setString("auto_offers_enabled", "0");
        // These two prices carry the old price test: 199 cents for 200 mana is the rate, and
        // mana3000 is the product on offer.
        store_.prices["mana200"] = "$1.99";
        store_.prices["mana3000"] = "$9.99";
        CommandHandler::registerHandler("", &app);
        setMana(1000);
        // The first pack has three items for two slots, and its second item hides its amount; the
        // second pack has a single item. Between them they cover too many items and too few.
        registry.addBonusPackJson(
            R"({"name":"action_three","items":[{"name":"hint1","amount":2},{"name":"hint2","amount":5,"showAmount":false},{"name":"key","amount":1}]})");
        registry.addBonusPackJson(R"({"name":"action_one","items":[{"name":"hint3","amount":4}]})");
    }
    void TearDown() override {
        // The box goes before the command handler and the world do, so no widget outlives what it
        // was created in.
        box_.reset();
        CommandHandler::unregister("", &app);
        OffersWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // The fixture owns the box and the pointer returned is borrowed. The next call destroys the
    // earlier box, and with it the widgets a test may still point to.
    Widget* makeBox(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        box_.reset(createWidget("Widget"));
        box_->loadXml(std::string(), document.RootElement());
        box_->prepare();
        return box_.get();
    }
    std::string text(const std::string& name) {
        Label* label = Widget::findLabel(box_.get(), name, true);
        // A missing label gives "(none)", which keeps it apart from a label that is there but
        // empty.
        return label ? label->getText() : std::string("(none)");
    }
    bool shows(const std::string& name) {
        Widget* widget = box_->findChild(name, true);
        // A widget that is missing counts as hidden, so a false result alone does not prove that
        // it exists.
        return widget && widget->isVisible();
    }
    // The name must be a known commodity, as the result of get is used unchecked.
    uint32_t amountOf(const std::string& name) { return registry.get(name)->getAmount(); }

    std::unique_ptr<Widget> box_;
};

}  // namespace

TEST_F(ActionNotificationTest, TheBankBoxShowsThePriceTheDiscountedPriceAndThePercentage) {
    struct Case {
        const char* commodity;
        int member;
        const char* price;
        const char* discounted;
        const char* percent;
        bool qtyShown;
    };
    // A member of -25 takes a quarter off 200 and leaves 150. For -150 the percentage stops at
    // 100, which would leave 0, and the price is then raised to 1.
    const Case cases[] = {
        {"hint1", -25, "200", "150", "-25%", true},
        {"hint1", 25, "200", "150", "-25%", true},  // the sign is ignored
        {"hint1", 0, "200", "200", "0%", true},
        {"hint1", -150, "200", "1", "-100%", true},  // never more than the price, never free
        {"light1", -50, "200", "100", "-50%", false},  // no amount: "qty" hidden
    };
    config().setUInt("price_shop_hint1", 200);
    config().setUInt("price_shop_light1", 200);
    config().setUInt("initgame_params_light_power", 0);  // an empty light costs its whole price
    // One notification serves all the rows, so setPendingAction must replace what the row before
    // left behind.
    ActionNotification notification;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commodity) + " " + std::to_string(c.member));
        // The member that holds the percentage is named after the commodity itself, as in
        // {"hint1":-25}.
        ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindBank, c.commodity,
                                                  "{\"" + std::string(c.commodity) + "\":" + std::to_string(c.member) + "}"));
        Widget* box = makeBox(kBankBoxXml);
        notification.fillBankBox(box);
        EXPECT_EQ(text("price"), c.price);
        EXPECT_EQ(text("discount"), c.discounted);
        EXPECT_EQ(text("discount_shadow"), c.discounted);
        EXPECT_EQ(text("discount_percent"), c.percent);
        EXPECT_EQ(text("discount_percent_shadow"), c.percent);
        EXPECT_EQ(shows("qty"), c.qtyShown);
        // The amount shown is what the deal adds: the test of the bank deal expects the same three
        // hints.
        if (c.qtyShown) EXPECT_EQ(text("qty"), "+3");
    }
}

// A light that is not empty is refilled: the shop asks only for the missing part, and so does
// the bank's usual price, with the discount taken off that.
TEST_F(ActionNotificationTest, ARefillCostsInTheBankWhatTheShopAsksForIt) {
    struct Case {
        uint32_t power;
        const char* price;
        const char* discounted;
        uint32_t manaTaken;
    };
    // A full light costs 200. At power 50 half is missing, which makes 100, and the discount of 50
    // percent leaves 50. At 80 a fifth is missing, so 40 becomes 20.
    const Case cases[] = {{50, "100", "50", 50}, {80, "40", "20", 20}, {0, "200", "100", 100}};
    config().setUInt("price_shop_light1", 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        // Light and mana are set again for each row, because the deal of the row before filled the
        // light to 100 and took mana.
        config().setUInt("initgame_params_light_type", 1);
        config().setUInt("initgame_params_light_power", c.power);
        setMana(1000);
        ActionNotification notification;
        ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindBank, "light1", R"({"light1":-50})"));
        makeBox(kBankBoxXml);
        notification.fillBankBox(box_.get());
        EXPECT_EQ(text("price"), c.price);
        EXPECT_EQ(text("discount"), c.discounted);
        // The box is filled before the deal is completed, and the mana taken must equal the
        // discounted price it showed: in the first row 1000 falls to 950.
        notification.completeBankAction();
        EXPECT_EQ(amountOf("mana"), 1000u - c.manaTaken);
        EXPECT_EQ(amountOf("light1"), 100u) << "the missing part was added";
    }
}

TEST_F(ActionNotificationTest, TheShopBoxFillsItsSlotsInOrderAsFarAsThereAreSlots) {
    struct Case {
        const char* bonus;
        bool onlySlot1;
        int shown;  // slots shown
    };
    // The pack of three fills both slots and its last item is left out. With slot_0 gone, the
    // filling starts at slot_1. An unknown pack leaves both slots hidden, but the action is still
    // accepted and the mana still shown.
    const Case cases[] = {{"action_three", false, 2}, {"action_one", false, 1}, {"action_one", true, 1},
                          {"no_such_pack", false, 0}};
    ActionNotification notification;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bonus) + (c.onlySlot1 ? " only slot_1" : ""));
        ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindShop, "inapp4",
                                                  std::string("{\"id\":\"mana3000\",\"what\":\"mana3000\",\"bonus\":\"") +
                                                      c.bonus + "\"}"));
        std::string xml = kShopBoxXml;
        // Cuts the layout from the start of slot_0 up to the start of slot_1, which removes the
        // first slot with its "qty".
        if (c.onlySlot1) xml.replace(xml.find("<Widget name='slot_0'"), xml.find("<Widget name='slot_1'") - xml.find("<Widget name='slot_0'"), "");
        Widget* box = makeBox(xml);
        notification.fillShopBox(box);
        EXPECT_EQ(text("mana"), "3000");
        Widget* first = box->findChild(c.onlySlot1 ? "slot_1" : "slot_0", true);
        Widget* second = c.onlySlot1 ? nullptr : box->findChild("slot_1", true);
        int shown = (first && first->isVisible() ? 1 : 0) + (second && second->isVisible() ? 1 : 0);
        EXPECT_EQ(shown, c.shown);
        // Without a shown slot there is no item whose amount or picture could be checked.
        if (c.shown == 0) continue;
        // the first item sits in the first slot there is, its amount in the slot's own "qty"
        Label* qty = dynamic_cast<Label*>(first->findChild("qty", false));
        ASSERT_NE(qty, nullptr);
        // The amount stands here without a plus sign, unlike the "+3" of the bank box.
        EXPECT_EQ(qty->getText(), std::string(c.bonus) == "action_three" ? "2" : "4");
        ASSERT_NE(Widget::findImage(first, "img", false), nullptr);
        if (c.shown == 2) {
            // The slot itself stays visible; just its amount is hidden, since hint2 has showAmount
            // set to false.
            Label* hidden = dynamic_cast<Label*>(second->findChild("qty", false));
            EXPECT_FALSE(hidden->isVisible()) << "an item that does not show its amount";
        }
    }
}

TEST_F(ActionNotificationTest, TheOldPriceIsTheStepAboveTheGoodsAtTheCheapestRate) {
    // The manager brings in the store's prices, so it is made before the box is filled.
    makeManager();
    ActionNotification notification;
    ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindShop, "inapp4",
                                              R"({"id":"mana3000","what":"mana3000","bonus":"action_one"})"));
    makeBox(kShopBoxXml);
    notification.fillShopBox(box_.get());
    // 3000 x (199 / 200) = 2985 cents
    EXPECT_EQ(text("old_price"), formatPriceValue(parsePrice("$9.99"), 2985));
    EXPECT_TRUE(shows("old_price"));
    EXPECT_TRUE(shows("line"));
    EXPECT_EQ(text("new_price"), "$9.99");
    EXPECT_EQ(text("new_price_shadow"), "$9.99");

    // a product without a price entry: dashes, nothing crossed out, the new price untouched
    ASSERT_TRUE(notification.setPendingAction(ActionNotification::KindShop, "inapp4",
                                              R"({"id":"unpriced","what":"mana3000"})"));
    makeBox(kShopBoxXml);
    notification.fillShopBox(box_.get());
    EXPECT_EQ(text("old_price"), "---");
    EXPECT_FALSE(shows("old_price"));
    EXPECT_FALSE(shows("line"));
    EXPECT_EQ(text("new_price"), "");
}

TEST_F(ActionNotificationTest, PriceForAmountUsesTheCheapestProductsPricePerUnit) {
    struct Case {
        const char* referenceId;
        const char* referencePrice;
        const char* productId;
        int value;
    };
    // The value is the product's amount times the reference price, divided by the reference
    // amount: 1000 x 199 / 200 = 995, and 1000 x 3300 / 200 = 16500. The product's own price of
    // $9.99 plays no part. An unknown product has no amount, and a reference without items has no
    // rate to divide by, so both give 0.
    const Case cases[] = {
        {"mana200", "$1.99", "mana3000", 2985},
        {"mana200", "$1.99", "mana1000", 995},
        {"mana200", "33.00 руб.", "mana1000", 16500},
        {"mana200", "$1.99", "no_such_pack", 0},
        {"mana_unlimited", "$1.99", "mana1000", 0},  // a reference pack without items
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.referenceId) + " " + c.productId);
        const InAppPrice reference{c.referenceId, c.referencePrice};
        const InAppPrice product{c.productId, "$9.99"};
        EXPECT_EQ(priceForAmount(&reference, &product), c.value);
    }
    const InAppPrice any{"mana200", "$1.99"};
    EXPECT_EQ(priceForAmount(nullptr, &any), 0);
    EXPECT_EQ(priceForAmount(&any, nullptr), 0);
    // Of two entries with the same id the first one counts, and an empty id finds nothing.
    const PriceList entries = {{"a", "$1"}, {"b", "$2"}, {"b", "$3"}};
    EXPECT_EQ(findPriceEntry(entries, "b")->price, "$2");
    EXPECT_EQ(findPriceEntry(entries, ""), nullptr);
    EXPECT_EQ(findPriceEntry(PriceList(), "a"), nullptr);
    // The digits are read as one number past the decimal point, so a price comes out in
    // hundredths, and the text after them adds nothing.
    EXPECT_EQ(priceTextDigits("33.00 руб."), 3300u);
}

TEST_F(ActionNotificationTest, AnIconAlwaysGoesIntoAFreshImageChild) {
    // The holder belongs to the box kept by the fixture, so it lives until the end of the test.
    Widget* holder = makeBox("<Widget><Widget name='holder' width='10' height='10'/></Widget>")->findChild("holder", true);
    setIconImage(holder, "/shop/hint1.png");
    JImage* first = Widget::findImage(holder, "img", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getImagePath(), "/shop/hint1.png");
    // The watch turns false when its widget is destroyed, which tells a new image from the old one
    // with a changed path. The pointer first must not be used after the next call.
    const Watch firstAlive = first->watch();
    setIconImage(holder, "/shop/hint2.png");
    EXPECT_FALSE(firstAlive) << "the earlier picture went";
    ASSERT_EQ(holder->children().size(), 1u);
    EXPECT_EQ(Widget::findImage(holder, "img", true)->getImagePath(), "/shop/hint2.png");
    // An empty path and a missing holder are both accepted, and neither adds a second child.
    setIconImage(holder, "");
    setIconImage(nullptr, "/shop/hint1.png");
    EXPECT_EQ(holder->children().size(), 1u);
}

TEST_F(ActionNotificationTest, AScreenGetsOneNotificationThatListensOnlyWithItsDocument) {
    Widget screen;
    ActionNotification::ensureIn(&screen);
    // The second call finds the notification already there and adds no other. With two of them on
    // a screen, one event could be answered twice.
    ActionNotification::ensureIn(&screen);
    ASSERT_EQ(screen.children().size(), 1u);
    auto* notification = dynamic_cast<ActionNotification*>(screen.children()[0]);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->getName(), "ActionNotification");
    EXPECT_TRUE(notification->hasInAppDocument());
    // The dispatcher is shared, so the test compares with the count it starts from and does not
    // expect zero.
    const std::size_t before = EventDispatcher::instance().listenerCount("e_show_action");
    notification->prepare();
    EXPECT_EQ(EventDispatcher::instance().listenerCount("e_show_action"), before + 1);
    notification->unload();
    EXPECT_EQ(EventDispatcher::instance().listenerCount("e_show_action"), before);

    // without the document nothing listens
    app.setResourceRoot(dir.path());
    ActionNotification bare;
    EXPECT_FALSE(bare.hasInAppDocument());
    bare.prepare();
    EXPECT_EQ(EventDispatcher::instance().listenerCount("e_show_action"), before);
}

TEST_F(ActionNotificationTest, TheBankDealTakesWhatTheBoxShowedAndOnlyOnTheLeftButton) {
    struct Case {
        int result;
        uint32_t mana;
        uint32_t manaAfter;
        uint32_t hintsAdded;
    };
    // The price is 200 less 25 percent, so a deal takes 150 and leaves 850. With 149 mana, one
    // short, even the left button takes nothing and adds no hints.
    const Case cases[] = {{JMessageBox::ResultLeft, 1000, 850, 3},
                          {JMessageBox::ResultRight, 1000, 1000, 0},
                          {JMessageBox::ResultClose, 1000, 1000, 0},
                          {JMessageBox::ResultLeft, 149, 149, 0}};  // not enough mana
    config().setUInt("price_shop_hint1", 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + " " + std::to_string(c.mana));
        setMana(c.mana);
        // The hints are read before the deal because the registry lasts through the rows: the
        // first row has already added three when the second begins.
        const uint32_t hints = amountOf("hint1");
        ActionNotification notification;
        // Listening starts with prepare, so the event posted below would otherwise bring no box.
        notification.prepare();
        const std::string payload = R"({"kind":"bank","name":"hint1","description":{"hint1":-25}})";
        EXPECT_FALSE(EventDispatcher::instance().post("e_show_action", nullptr, &payload)) << "never consumed";
        std::vector<Dialog*> boxes = takeQueued();
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_EQ(boxes[0], notification.getBankBox());
        auto* box = notification.getBankBox();
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "SHOP_SCR_BUY");
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextRight), "BUTTON_CANCEL") << "the right answer cancels";
        box->loadPendingXml();
        // The test plays the part of the dialog's owner and keeps its order: shown, which works
        // out the price of 150, then the result, then closed, which makes the deal.
        notification.dialogShown(box, ActionNotification::kPendingTag);
        EXPECT_EQ(notification.getPendingAction().price, 150u);
        box->result = c.result;
        notification.dialogClosed(box, ActionNotification::kPendingTag);
        EXPECT_EQ(amountOf("mana"), c.manaAfter);
        EXPECT_EQ(amountOf("hint1"), hints + c.hintsAdded);
        // This row's notification stops listening before the next row prepares its own, so one
        // event brings one box.
        notification.unload();
    }
}

TEST_F(ActionNotificationTest, AnUnknownCommodityOrPayloadDealsNothing) {
    ActionNotification notification;
    notification.prepare();
    // In turn: a commodity that does not exist, an empty name, an unknown kind, values of the
    // wrong type, and text that is not JSON.
    for (const char* payload : {R"({"kind":"bank","name":"no_such_goods","description":{"no_such_goods":-25}})",
                                R"({"kind":"bank","name":"","description":{"x":1}})",
                                R"({"kind":"other","name":"hint1","description":{"hint1":1}})",
                                R"({"kind":1,"name":"hint1","description":5})", "not json"}) {
        SCOPED_TRACE(payload);
        const std::string text = payload;
        EventDispatcher::instance().post("e_show_action", nullptr, &text);
        // A payload may bring a box or none, and both are accepted. If there is one, it is
        // answered with the left button, the answer that would make a deal.
        for (Dialog* dialog : takeQueued()) {
            auto* box = dynamic_cast<JMessageBox*>(dialog);
            notification.dialogShown(box, ActionNotification::kPendingTag);
            box->result = JMessageBox::ResultLeft;
            notification.dialogClosed(box, ActionNotification::kPendingTag);
        }
        // The 1000 comes from SetUp and is not set again between the payloads, so mana lost to one
        // of them would show in the later rounds as well.
        EXPECT_EQ(amountOf("mana"), 1000u);
    }
    notification.unload();
}

TEST_F(ActionNotificationTest, TheShopDealBuysTheProductOfTheAction) {
    makeManager();
    ActionNotification notification;
    notification.prepare();
    // The kind is given as a number here, where the bank payload uses the word "bank"; 2 must lead
    // to the shop box.
    const std::string payload = R"({"kind":2,"name":"inapp4","description":{"id":"mana3000","what":"mana3000"}})";
    EventDispatcher::instance().post("e_show_action", nullptr, &payload);
    std::vector<Dialog*> boxes = takeQueued();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0], notification.getShopBox());
    // The counter has to exist before the dialog is closed, as the click is reported during that
    // call.
    gametest::EventCounter clicks({"event_inapp_click"});
    notification.getShopBox()->result = JMessageBox::ResultLeft;
    notification.dialogClosed(notification.getShopBox(), ActionNotification::kPendingTag);
    // The store is asked for the id in the description, mana3000, and not for the action's name,
    // inapp4.
    EXPECT_EQ(store_.asked, std::vector<std::string>{"mana3000"});
    EXPECT_EQ(clicks.counts["event_inapp_click"], 1);
    notification.unload();
}
