// The shop's items for mana: prices and discounts, the buttons by state and mana, the boxes,
// the deal with its events, the sale of a light, and the pentagram item.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoTexts.h"
#include "OffersWorld.h"
#include "app/MessageLists.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "gui/JButton.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "shop/ShopItem.h"
#include "utils/TextLayout.h"
#include "tinyxml.h"

using offerstest::offersWorldNow;

namespace {

// An item with every child it looks for; %A stands for the item's attributes.
const char* const kShopItemXml =
    "<Widget><%T name='item' %A width='400' height='84'>"
    "  <Button name='buy' width='60' height='30'/><Button name='sell' width='60' height='30'/>"
    "  <Button name='timer' width='60' height='30'/><Button name='disabled' width='60' height='30'/>"
    "  <Button name='icon' width='64' height='64'/><Image name='glow' width='64' height='64'/>"
    "  <Text name='title' width='80' height='20'/><Text name='description' width='80' height='20'/>"
    "  <Text name='qty' width='80' height='20'/><Text name='price' width='80' height='20'/>"
    "  <Widget name='discount' width='80' height='40'>"
    "    <Text name='d_price' width='80' height='20'/><Text name='d_old_price' width='80' height='20'/>"
    "    <Widget name='d_line' width='56' height='6'/>"
    "  </Widget>"
    "</%T></Widget>";

// Records the commands the default handler gets.
class ShopItemCommandLog : public CommandHandler {
public:
    // Joins the name and its parameters with single spaces, so a command with one parameter is
    // logged as "show_bank crossfade". It returns true to report the command as handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& p : params) line += " " + p;
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

// What a test needs from a queue entry: the box to read and answer, and the tag that has to be
// handed back to dialogClosed() with it.
struct ShopItemQueued {
    Dialog* dialog = nullptr;
    int tag = 0;
};

// Drives one item through its whole life without drawing: open() builds it from the template
// above, press() hands it a click, queued() or answer() takes the box it asked for, and frame()
// lets it react to the new state. The mana, the amounts and the settings live in the world outside
// the item, so they survive a second open().
class ShopItemTest : public offerstest::OffersWorldTest {
protected:
    // The timed offers are switched off, so a discount can only come from the price settings
    // unless a test calls runOfferDiscount(). The handler under the empty name is the default one
    // and catches the commands the item sends out.
    void SetUp() override {
        OffersWorldTest::SetUp();
        config().setString("auto_offers_enabled", "0");
        CommandHandler::registerHandler("", &commands_);
        setMana(1000);
    }
    // The item goes first, while the command handler and the world it refers to still exist; the
    // base class tears the world down last.
    void TearDown() override {
        close();
        CommandHandler::unregister("", &commands_);
        OffersWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // Replaces any item opened before, then loads, prepares and activates the new one, so settings
    // read during preparation must be made before this call. The result is nullptr when the tag
    // does not create a ShopItem or a class derived from it.
    ShopItem* open(const std::string& attributes, const std::string& tag = "ShopItem") {
        close();
        std::string xml = kShopItemXml;
        // The tag stands in the template twice, in the opening and in the closing element, hence
        // the loop. It runs before the attributes are put in, so their text is never searched for
        // "%T"; a "%s" in a description passes through untouched.
        for (std::size_t at; (at = xml.find("%T")) != std::string::npos;) xml.replace(at, 2, tag);
        xml.replace(xml.find("%A"), 2, attributes);
        TiXmlDocument document;
        document.Parse(xml.c_str());
        root_.reset(createWidget("Widget"));
        root_->loadXml(std::string(), document.RootElement());
        root_->prepare();
        root_->activate();
        return item();
    }
    // Does nothing when no item is open, so tests may call it early and TearDown() may call it
    // again.
    void close() {
        if (!root_) return;
        root_->deactivate();
        root_->unload();
        root_.reset();
    }
    // Looks the item up afresh on every call, so no pointer to an item of an earlier open() is
    // kept.
    ShopItem* item() { return root_ ? dynamic_cast<ShopItem*>(root_->findChild("item", true)) : nullptr; }
    void frame() {
        double e = 16;
        root_->update(e);
    }
    // A missing label gives "(none)", which keeps it apart from a label that exists with an empty
    // text.
    std::string text(const std::string& name) {
        Label* label = Widget::findLabel(root_.get(), name, true);
        return label ? label->getText() : std::string("(none)");
    }
    // A child that does not exist counts as not shown, so a false result alone does not prove that
    // the child was hidden.
    bool shows(const std::string& name) {
        Widget* widget = root_->findChild(name, true);
        return widget && widget->isVisible();
    }
    JButton* button(const std::string& name) { return dynamic_cast<JButton*>(root_->findChild(name, true)); }
    // Calls the click handler directly, without a pointer position or a check that the button is
    // visible. A test can therefore press a button which the item currently hides.
    void press(const std::string& name) { item()->buttonClicked(button(name)); }
    // Empties the queue in its order and deletes the entries, so a second call returns only what
    // was queued in between.
    std::vector<ShopItemQueued> queued() {
        std::vector<ShopItemQueued> out;
        while (DialogEntry* entry = app.getDialogManager().takeNext()) {
            out.push_back(ShopItemQueued{entry->dialog.get(), entry->tag});
            delete entry;
        }
        return out;
    }
    // Takes the one queued box and closes it with the result through its delegate.
    JMessageBox* answer(int result) {
        // The whole queue is taken, and anything but exactly one box is a failure: with two boxes
        // it would not be clear which one the answer belongs to.
        std::vector<ShopItemQueued> boxes = queued();
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.size() != 1) return nullptr;
        auto* box = dynamic_cast<JMessageBox*>(boxes[0].dialog);
        // The result has to be set before dialogClosed() is called, because the item decides by it
        // whether to deal.
        box->result = result;
        item()->dialogClosed(box, boxes[0].tag);
        return box;
    }
    // The name must be registered, as the lookup is dereferenced without a check.
    uint32_t amountOf(const std::string& name) { return registry.get(name)->getAmount(); }
    // A discount offer of the timed offers for hint1 (percent, negative is cheaper).
    void runOfferDiscount(int percent) {
        config().setString("auto_offers_enabled", "1");
        config().setString("auto_shop_discount_bonuses_enabled", "1");
        AutoOffers& offers = AutoOffers::instance();
        offers.init();
        // each offer opens once: a fresh id every time
        static int serial = 0;
        const std::string id = "shop_item_sale" + std::to_string(++serial);
        offers.loadPresetsText("<AutoOffersPresets><Offer id='" + id +
                               "' period='900' repeat='0' inapp_info_id='inapp3' bonus_type='discount'/></AutoOffersPresets>");
        // a discount pack holds the percent as the item's amount (set after reading: negative
        // amounts are refused from data)
        registry.addBonusPackJson(R"({"name":")" + id + R"(","items":[{"name":"hint1","amount":1}]})");
        // The pack is registered with an amount of 1 only to get the item in; here it becomes for
        // example -30, which means 30 percent off.
        registry.getBonusPack(id)->items[0].amount = percent;
        // A failed assertion leaves only this helper, not the calling test; the test then goes on
        // and fails at the price it expects.
        ASSERT_TRUE(offers.tryStartOffer(id, false));
        ASSERT_EQ(offers.getShopDiscount(*registry.get("hint1")), percent);
    }

    // Registered by address as the default handler, so it must be unregistered before the fixture
    // goes.
    ShopItemCommandLog commands_;
    std::unique_ptr<Widget> root_;
};

}  // namespace

// "Smaller" is meant with the sign: of -10 and -30 the lower number wins, whichever of the two
// sources it comes from, and the two are not added up. 150 less 30 percent is 105; a sum of -40
// would give 90.
TEST_F(ShopItemTest, TheSmallerDiscountCutsThePriceAndTheOldPriceShowsBeside) {
    struct Case {
        const char* discounts;  // "price_shop_discounts"
        int offer;              // the running offer's discount, 0: none
        const char* price;      // shown in "d_price" (discounted) or "price"
        const char* oldPrice;   // "" when no discount shows
    };
    // The rows with 1 reach it in different ways. -100 leaves 0 and -250 would go below it, so
    // both are raised to 1. -99.9 is cut to -99, which leaves 1.5 and shows as 1. -10.7 is cut to
    // -10, so 135 is shown.
    const Case cases[] = {
        {"", 0, "150", ""},
        {R"({"hint1":-30})", 0, "105", "150"},
        {R"({"hint1":-10})", -30, "105", "150"},
        {R"({"hint1":-30})", -10, "105", "150"},
        {R"({"hint1":-10.7})", 0, "135", "150"},  // a real number is truncated
        {R"({"hint2":-30})", 0, "150", ""},        // another commodity's discount
        {"{oops", 0, "150", ""},                     // malformed: no discount
        {R"({"hint1":-100})", 0, "1", "150"},         // never free
        {R"({"hint1":-250})", 0, "1", "150"},
        {R"({"hint1":-99.9})", 0, "1", "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.discounts) + " offer " + std::to_string(c.offer));
        config().setString("price_shop_discounts", c.discounts);
        // The offer has to run before the item is opened, since the texts are checked straight
        // after the preparation, without a frame in between.
        if (c.offer != 0) runOfferDiscount(c.offer);
        open("commodity='hint1' price='price_shop_hint1'");
        const bool discounted = *c.oldPrice != 0;
        // The discount group and the plain price exclude each other: exactly one of them is
        // visible, and only that one is read below.
        EXPECT_EQ(shows("discount"), discounted);
        EXPECT_EQ(shows("price"), !discounted);
        EXPECT_EQ(text(discounted ? "d_price" : "price"), c.price);
        if (discounted) EXPECT_EQ(text("d_old_price"), c.oldPrice);
        // Ends the effect of this case's offer before the next case. Otherwise a -30 offer would
        // still cut the price in a later row that expects 150.
        config().setString("auto_offers_enabled", "0");
        AutoOffers::instance().refreshModes();
    }
}

// The line across the old price spans the price as drawn, however short or long it is: the
// layout's line (56 wide, as in the demo's rows) ran far past a three-digit price.
TEST_F(ShopItemTest, TheLineAcrossTheOldPriceSpansItsText) {
    // The scale is shared by the whole program, so it is copied here and put back at the end; a
    // factor of 1 keeps the measured widths independent of what was set before.
    const ScreenScale savedScreen = ScreenScale::instance();
    ScreenScale::instance().baseFactor = 1.0f;
    GlyphIndexMap* map = new GlyphIndexMap();
    std::unique_ptr<FontManager> fonts(new FontManager());
    ASSERT_NE(fonts->createFont("body", std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf", 14, 18, map), nullptr);
    // The test gives up its own hold on the map once the font has been created with it.
    map->release();
    app.setFontManager(std::move(fonts));
    config().setString("price_shop_discounts", R"({"hint1":-30})");
    // the demo's rows write the old price without wrapping (no_format), the fixture's with it
    for (const bool unwrapped : {true, false}) {
        for (const char* price : {"150", "1234567"}) {
            SCOPED_TRACE(std::string(price) + (unwrapped ? " unwrapped" : " wrapped"));
            // The setting is written before the item is opened; the old price shown is this full
            // price, so the discount set above only serves to make the line appear.
            config().setString("price_shop_hint1", price);
            open("commodity='hint1' price='price_shop_hint1'");
            Label* old = Widget::findLabel(root_.get(), "d_old_price", true);
            Widget* line = root_->findChild("d_line", true);
            ASSERT_TRUE(old && line);
            old->setNoFormat(unwrapped);
            old->setFont("body");
            // The wrapping and the font are changed after the preparation, which had already laid
            // the row out. One frame lets the item fit the line to the text as it is now.
            frame();
            ASSERT_EQ(text("d_old_price"), price);
            int32_t measured = 0;
            // With no limit on the width the text stays on one line, so the measured value is the
            // length of the whole price.
            wrapText(price, old->getFont(), INT32_MAX, 0, &measured, nullptr);
            const float drawn = static_cast<float>(measured);
            // Makes sure that there is a real text width to compare with; with a width near 0 the
            // check below could pass for a line that had vanished.
            ASSERT_GT(drawn, 15.0f);
            // The line follows the text but never runs past its label, so a price wider than the
            // label's box gives the width of the box. Half a pixel is allowed for rounding.
            EXPECT_NEAR(line->getBounds().width, std::min(drawn, old->getBounds().width), 0.5f);
            EXPECT_EQ(line->getPosition().x, old->getPosition().x);
            EXPECT_EQ(line->getBounds().height, 6.0f) << "the line keeps its thickness";
        }
    }
    // The item goes before the font manager does, because its label was given a font from that
    // manager.
    close();
    app.setFontManager(nullptr);
    ScreenScale::instance() = savedScreen;
}

// The event is sent anew with each update as long as a discount shows, so a listener that starts
// late still hears of it. The item to sell back shows no discount and must stay silent even though
// the settings name one for it.
TEST_F(ShopItemTest, ADiscountIsAnnouncedEveryFrameButNotForAnItemToSellBack) {
    config().setString("price_shop_discounts", R"({"hint1":-30,"light3":-30})");
    gametest::EventCounter discounts({"e_shop_discount"});
    open("commodity='hint1' price='price_shop_hint1'");
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(discounts.counts["e_shop_discount"], 5) << "the preparation and four frames";

    // a full light3 is sold back: its plain price times the factor, no discount
    config().setUInt("initgame_params_light_type", 3);
    // Cleared before the second item is opened, so that an announcement made during its
    // preparation would be counted too.
    discounts.counts.clear();
    open("commodity='light3' price='price_shop_light3'");
    frame();
    EXPECT_EQ(discounts.counts["e_shop_discount"], 0);
    EXPECT_FALSE(shows("discount"));
    EXPECT_TRUE(shows("sell"));
    EXPECT_EQ(text("price"), "1225") << "3500 less 30 percent, half paid back";
}

// The price is 150, so the limit is inclusive: exactly 150 can buy and 149 cannot. Unlimited mana
// overrides the comparison, even at an amount of 0.
TEST_F(ShopItemTest, TheButtonShownFollowsTheStateAndTheMana) {
    struct Case {
        uint32_t mana;
        bool unlimited;
        const char* shown;
    };
    const Case cases[] = {{150, false, "buy"}, {149, false, "disabled"}, {149, true, "buy"}, {0, true, "buy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mana) + (c.unlimited ? " unlimited" : ""));
        setMana(c.mana);
        config().setBool("mana_unlimited_purchased", c.unlimited);
        open("commodity='hint1' price='price_shop_hint1'");
        // Checks all four buttons in every case, since two of them visible at once would be as
        // wrong as the expected one missing.
        for (const char* name : {"buy", "sell", "timer", "disabled"})
            EXPECT_EQ(shows(name), std::string(name) == c.shown) << name;
        EXPECT_FALSE(shows("glow"));
    }
}

// An owned light at full power can be neither bought nor sold, so the item shows "timer" and the
// glow, and its click only informs. The box has one middle button and no price.
TEST_F(ShopItemTest, AnOwnedItemSaysSoInABoxWithOneButtonAndNothingElseHappens) {
    // a full light1 is owned and at its maximum
    config().setUInt("initgame_params_light_type", 1);
    config().setUInt("initgame_params_light_power", 100);
    open("commodity='light1' price='price_shop_light1'");
    EXPECT_TRUE(shows("timer"));
    EXPECT_TRUE(shows("glow"));
    press("timer");
    std::vector<ShopItemQueued> boxes = queued();
    ASSERT_EQ(boxes.size(), 1u);
    auto* box = dynamic_cast<JMessageBox*>(boxes[0].dialog);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "SHOP_ALREADY_BOUGHT");
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMiddle), "DISMISS");
    EXPECT_EQ(box->buttonMode, JMessageBox::ButtonsMiddle);
    EXPECT_TRUE(box->getPriceText().empty());
    // The answer is passed on as well, to show that closing the notice takes no mana and leaves
    // the light at 100.
    box->result = JMessageBox::ResultMiddle;
    item()->dialogClosed(box, boxes[0].tag);
    EXPECT_EQ(amountOf("mana"), 1000u);
    EXPECT_EQ(amountOf("light1"), 100u);
}

// The question before a purchase names the goods in the form of the row's pack: the singular
// for a pack of exactly one ("+1"), the plural for more (21 too: no number is shown), the name as
// it is for a row without an amount; in both languages.
TEST_F(ShopItemTest, TheBuyQuestionNamesTheGoodsInTheFormOfThePack) {
    struct Case {
        const char* attributes;
        const char* english;
        const char* russian;
    };
    // A "qty" on the row decides before the commodity's own amount does: hint1 comes in threes and
    // takes the plural, but with qty='1' the singular. Russian would use the singular after the
    // number 21, but the question shows no number, so the plural stands there as well.
    const Case cases[] = {
        {"commodity='hint3'", "Buy a reaction hint?", "Купить: подсказка «реакция»?"},
        {"commodity='hint1'", "Buy element hints?", "Купить: подсказки «элемент»?"},
        {"commodity='hint1' qty='1'", "Buy an element hint?", "Купить: подсказка «элемент»?"},
        {"commodity='hint2' qty='1'", "Buy a groups hint?", "Купить: подсказка «группы»?"},
        {"commodity='hint2' qty='21'", "Buy groups hints?", "Купить: подсказки «группы»?"},
        {"commodity='gray'", "Buy gray frames?", "Купить: серые рамки?"},
    };
    // Holds the texts of the chosen language for the whole test; the item is opened again for each
    // row, after the language is set.
    DemoTexts texts;
    for (const char* language : {"EN", "RU"}) {
        texts.use(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.attributes);
            ShopItem* shown = open(std::string(c.attributes) + " buy_message='SHOP_BUY_ITEM_Q'");
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->buildBuyMessage(), std::string(language) == "EN" ? c.english : c.russian);
        }
    }
    // The texts end with this function, before TearDown() runs, so the item is closed here while
    // they still exist.
    close();
}

// Follows one purchase from the click to the pulse. The click is followed by a question only; mana
// and goods change when the box is answered with its left button, and the events must come in
// exactly the order compared below.
TEST_F(ShopItemTest, APurchaseTakesThePriceAddsTheGoodsAndReportsInOrder) {
    open("commodity='hint1' price='price_shop_hint1' buy_message='SHOP_BUY_HINT'");
    const uint32_t hints = amountOf("hint1");
    gametest::EventCounter events({"event_shop_item_click", "event_shop_item_buy", "event_shop_item_buy_statistic",
                                   "event_shop_item_anim", "event_shop_item_sold"});
    // Keeps the text that the statistic event carries, since the counter above is used only for
    // the names and their order. It stops listening in its destructor too, so that the dispatcher
    // is not left with a pointer to an object that has gone out of scope when an assertion ends
    // the test early.
    struct StatisticLog : EventListener {
        ~StatisticLog() override { stopListening(); }
        void stop() { stopListening(); }
        bool onEvent(Event* event) override {
            // An event may come without a text; the last one is then kept as it is.
            if (const std::string* text = event->text()) last = *text;
            return false;
        }
        std::string last;
    } statistic;
    EventDispatcher::instance().addListener("event_shop_item_buy_statistic", &statistic);
    press("buy");
    std::vector<ShopItemQueued> boxes = queued();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].tag, ShopItem::kPurchaseTag);
    auto* box = dynamic_cast<JMessageBox*>(boxes[0].dialog);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "MESSAGEBOX_YES");
    EXPECT_EQ(box->getPriceText(), "150");
    box->result = JMessageBox::ResultLeft;
    item()->dialogClosed(box, boxes[0].tag);
    statistic.stop();
    EXPECT_EQ(amountOf("mana"), 850u);
    // Compared with the amount before the purchase, because the world may start with some hints
    // already owned.
    EXPECT_EQ(amountOf("hint1"), hints + 3) << "the commodity's amount per purchase";
    // The text starts with the commodity, followed by what was spent: the whole price of 150 came
    // from free mana, none from paid mana, and unlimited mana was off.
    EXPECT_EQ(statistic.last, "hint1&free_mana=150&paid_mana=0&unlimited_mana=0");
    // The sale event is counted as well but is not in the expected list, which shows that a
    // purchase never reports itself as a sale.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_shop_item_click", "event_shop_item_buy",
                                                     "event_shop_item_buy_statistic", "event_shop_item_anim"}));
    EXPECT_FALSE(item()->getAnimation().isFinished()) << "the icon pulses";
}

// The mana is compared with the price a second time when the answer arrives. In the last case the
// box was opened with 1000, but only 149 are left at the "Yes": nothing is taken, and the command
// that opens the bank is sent instead.
TEST_F(ShopItemTest, OnlyTheLeftAnswerDealsAndManaSpentMeanwhileLeadsToTheBank) {
    struct Case {
        int result;
        uint32_t manaAtAnswer;
        uint32_t manaAfter;
        const char* command;  // "" for none
    };
    const Case cases[] = {{JMessageBox::ResultLeft, 1000, 850, ""},
                          {JMessageBox::ResultRight, 1000, 1000, ""},
                          {JMessageBox::ResultClose, 1000, 1000, ""},
                          {JMessageBox::ResultLeft, 149, 149, "show_bank crossfade"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        setMana(1000);
        commands_.lines.clear();
        open("commodity='hint1' price='price_shop_hint1' buy_message='SHOP_BUY_HINT'");
        press("buy");
        // Changed between the click and the answer, as if the mana had been spent elsewhere while
        // the box was open.
        setMana(c.manaAtAnswer);
        answer(c.result);
        EXPECT_EQ(amountOf("mana"), c.manaAfter);
        // Without an expected command the log must be empty, so a refused deal may not send the
        // player anywhere either.
        EXPECT_EQ(commands_.lines, *c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{});
    }
}

// Half of 3500 is 1750, and this is added to the 1000 at the start. The light sold was the one in
// use, so the sale hands over a full light1 in its place and the amount of light3 drops to 0.
TEST_F(ShopItemTest, SellingLight3PaysTheFactoredPriceAndLeavesAFullLight1) {
    config().setUInt("initgame_params_light_type", 3);
    open("commodity='light3' price='price_shop_light3' sell_message='SHOP_SELL_LIGHT3'");
    gametest::EventCounter events({"event_shop_item_sold", "event_shop_item_anim", "event_shop_item_buy"});
    press("sell");
    answer(JMessageBox::ResultLeft);
    EXPECT_EQ(amountOf("mana"), 1000u + 1750u);
    EXPECT_EQ(amountOf("light3"), 0u);
    EXPECT_EQ(amountOf("light1"), 100u);
    // The purchase event is counted too and must be missing: the light1 that is handed over is not
    // reported as bought.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_shop_item_sold", "event_shop_item_anim"}));
}

TEST_F(ShopItemTest, TheIconNameGetsTheShopFolderOnlyWithoutASlash) {
    struct Case {
        const char* attribute;
        const char* image;
    };
    // A backslash counts as a slash here, so such a name is left alone. With no image given, the
    // item falls back on the picture of its commodity, in the shop folder.
    const Case cases[] = {{"image='star.png'", "/shop/star.png"},
                          {"image='icons/star.png'", "icons/star.png"},
                          {"image='icons\\star.png'", "icons\\star.png"},
                          {"", "/shop/hint1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        open(std::string("commodity='hint1' ") + c.attribute);
        EXPECT_EQ(item()->getImageName(), c.image);
    }
}

// The item must live with a commodity that the registry does not know. Texts written in the layout
// do not depend on it and appear, with a "+" before the quantity, but there is nothing to deal in.
TEST_F(ShopItemTest, AnUnregisteredCommodityShowsItsTextsButDealsNothing) {
    open("commodity='no_such_goods' price='price_shop_hint1' title='T' desc='D' qty='4' buy_message='M'");
    EXPECT_EQ(text("title"), "T");
    EXPECT_EQ(text("description"), "D");
    EXPECT_EQ(text("qty"), "+4");
    // Each child that reacts to a click is tried, the hidden ones and the icon as well; each press
    // empties the queue, so a failure names the press that opened a box.
    for (const char* name : {"buy", "sell", "timer", "disabled", "icon"}) {
        press(name);
        EXPECT_TRUE(queued().empty()) << name;
    }
    // Called directly, without a box, to show that the deal itself refuses and not only the
    // buttons.
    EXPECT_FALSE(item()->carryOutDeal());
    EXPECT_EQ(amountOf("mana"), 1000u);
}

// The number of uses is the maximum power divided by what one use costs, and it replaces the "%s"
// of the description. At a maximum of 100 light1 gives 10 uses, so one use takes 10, and at 300 it
// gives 30. The same counting gives 5 for light2 and 1 for light3.
TEST_F(ShopItemTest, APentagramCountsItsUsesFromTheWholeMaximum) {
    struct Case {
        const char* commodity;
        uint32_t maximum;
        const char* shown;
    };
    const Case cases[] = {{"light1", 100, "10 uses"}, {"light2", 100, "20 uses"}, {"light3", 100, "100 uses"},
                          {"light1", 300, "30 uses"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commodity) + " " + std::to_string(c.maximum));
        config().setUInt("lightpower_max_power", c.maximum);
        open(std::string("commodity='") + c.commodity + "' desc='%s uses'", "SPentagramItem");
        EXPECT_EQ(text("description"), c.shown);
    }
}

// The path has two boxes with a frame between them. Pressing "buy" asks whether a weaker light is
// really wanted; "Yes" only marks the purchase as pending, and the next update opens the usual
// question. Only the answer to that one deals.
TEST_F(ShopItemTest, AWeakerPentagramAsksTwiceBeforeItIsBought) {
    config().setUInt("initgame_params_light_type", 2);
    config().setUInt("initgame_params_light_power", 50);
    auto* pentagram = dynamic_cast<SPentagramItem*>(
        open("commodity='light1' price='price_shop_light1' buy_message='SHOP_BUY_LIGHT'", "SPentagramItem"));
    ASSERT_NE(pentagram, nullptr);
    EXPECT_FALSE(pentagram->isNotWorseThanCurrent());
    gametest::EventCounter clicks({"event_shop_item_click"});
    press("buy");
    std::vector<ShopItemQueued> first = queued();
    ASSERT_EQ(first.size(), 1u);
    // The tag tells dialogClosed() which of the two questions was answered. If they shared one,
    // the first "Yes" would already buy.
    EXPECT_EQ(first[0].tag, SPentagramItem::kWeakerTag);
    auto* question = dynamic_cast<JMessageBox*>(first[0].dialog);
    EXPECT_EQ(question->getTexts().at(JMessageBox::TextMessage), "SHOP_CONFIRM_PURCHASE_WORST_PENTAGRAM");
    // The click is not reported yet: the warning comes before the normal handling of the button.
    EXPECT_EQ(clicks.counts["event_shop_item_click"], 0);
    question->result = JMessageBox::ResultLeft;
    pentagram->dialogClosed(question, first[0].tag);
    EXPECT_TRUE(pentagram->isPurchasePending());
    EXPECT_EQ(amountOf("mana"), 1000u) << "nothing bought yet";
    // The update takes up the pending purchase and clears the mark, so that later frames do not
    // ask again.
    frame();
    EXPECT_FALSE(pentagram->isPurchasePending());
    std::vector<ShopItemQueued> second = queued();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].tag, 0);
    auto* confirm = dynamic_cast<JMessageBox*>(second[0].dialog);
    EXPECT_EQ(confirm->getTexts().at(JMessageBox::TextMessage), "SHOP_BUY_LIGHT");
    confirm->result = JMessageBox::ResultLeft;
    pentagram->dialogClosed(confirm, 0);
    // The light costs 200, taken once although two boxes were answered.
    EXPECT_EQ(amountOf("mana"), 800u);
    // Buying the light also puts it in use: the type changes from 2 to 1, and its power is full.
    EXPECT_EQ(config().getUInt("initgame_params_light_type"), 1u);
    EXPECT_EQ(amountOf("light1"), 100u);

    // a light not weaker than the one in use asks once
    config().setUInt("initgame_params_light_type", 1);
    config().setUInt("initgame_params_light_power", 50);
    pentagram = dynamic_cast<SPentagramItem*>(
        open("commodity='light1' price='price_shop_light1' buy_message='SHOP_BUY_LIGHT'", "SPentagramItem"));
    EXPECT_TRUE(pentagram->isNotWorseThanCurrent());
    press("buy");
    std::vector<ShopItemQueued> once = queued();
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].tag, ShopItem::kPurchaseTag);
}

// Each preparation takes one message from the list named after the commodity, whatever it
// contains. Two messages are waiting in every case, and the second one would open the information:
// a single box in the first case and none in the others show that it was left alone.
TEST_F(ShopItemTest, AShowIconMessageOpensTheItemsInformationOncePerPreparation) {
    struct Case {
        const char* message;
        std::size_t boxes;
    };
    const Case cases[] = {{R"({"cmd":"show_icon"})", 1}, {R"({"cmd":"other"})", 0}, {"not json", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        app.getMessageLists().add("shop_item_hint1", c.message);
        app.getMessageLists().add("shop_item_hint1", R"({"cmd":"show_icon"})");
        open("commodity='hint1' price='price_shop_hint1' longdesc='SHOP_LONG_HINT1'");
        std::vector<ShopItemQueued> boxes = queued();
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.boxes == 1) {
            auto* box = dynamic_cast<JMessageBox*>(boxes[0].dialog);
            EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "SHOP_LONG_HINT1");
            EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "SHOP_SCR_BUY") << "the item can be bought";
            EXPECT_EQ(boxes[0].tag, ShopItem::kPurchaseTag);
        }
        // the second message waits for the next preparation
        app.getMessageLists().clear("shop_item_hint1");
    }
}

// A sale pays back at least 1 mana and never more than the purchase took: the sun light bought
// for 1 mana (a discount of 100 per cent) asked "Sell" for 0, and half the full price once the
// discount was over; goods bought with unlimited mana cost nothing and are not bought back.
TEST_F(ShopItemTest, ASaleNeverOffersNothingNorMoreThanThePurchaseTook) {
    struct AmountCase {
        uint32_t price;
        float share;
        int64_t paid;  // -1: not bought in the shop
        uint32_t paidBack;
    };
    // The share of the price is cut to a whole number, raised to at least 1 and limited by the
    // price and by what was paid. 3500 x 0.5 gives 1750, but only 1 if 1 was paid. A share of 2.0
    // stops at 3500, and one of 0 or -1.0 still gives 1. The minimum does not apply when the price
    // or the amount paid is 0: the result is then 0.
    const AmountCase amounts[] = {
        {3500, 0.5f, -1, 1750}, {3500, 0.5f, 3500, 1750}, {1, 0.5f, 1, 1},  {1, 0.5f, -1, 1},
        {3500, 0.5f, 1, 1},     {350, 0.0f, 350, 1},      {350, 1e-6f, -1, 1}, {0, 0.5f, -1, 0},
        {3500, 0.5f, 0, 0},     {3500, 2.0f, -1, 3500},   {3500, -1.0f, -1, 1},
    };
    for (const AmountCase& c : amounts)
        EXPECT_EQ(ShopItem::saleAmount(c.price, c.share, c.paid), c.paidBack)
            << c.price << " x " << c.share << " paid " << c.paid;

    const char* const sun = "commodity='light3' price='price_shop_light3' buy_message='SHOP_BUY_HINT' "
                            "sell_message='SHOP_SELL_LIGHT3'";
    // The full discount would make the light free, but a price never falls below 1, so this is the
    // cheapest purchase there is.
    config().setString("price_shop_discounts", R"({"light3":-100})");
    setMana(1000);
    // Repeated to show that the amount paid is recorded anew with each purchase: the mana goes
    // from 1000 to 999 and back to 1000 in every round.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        open(sun);
        ASSERT_EQ(item()->price(), 1u);
        press("buy");
        answer(JMessageBox::ResultLeft);
        EXPECT_EQ(amountOf("mana"), 999u);
        // The item shows the button and the price of its new state only after an update.
        frame();
        ASSERT_TRUE(shows("sell"));
        EXPECT_EQ(text("price"), "1");
        press("sell");
        JMessageBox* box = answer(JMessageBox::ResultLeft);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getPriceText(), "1");
        EXPECT_EQ(amountOf("mana"), 1000u) << "buying and selling back makes no mana";
    }
    // bought at 1, sold after the discount is over: still 1
    open(sun);
    press("buy");
    answer(JMessageBox::ResultLeft);
    config().setString("price_shop_discounts", "");
    // The light is opened in a new item, without the discount. The sale price still is 1 although
    // price() is 3500 again, so the amount paid is not kept in the item that was closed.
    open(sun);
    ASSERT_EQ(item()->price(), 3500u);
    EXPECT_EQ(text("price"), "1");
    press("sell");
    answer(JMessageBox::ResultLeft);
    EXPECT_EQ(amountOf("mana"), 1000u);

    // with unlimited mana the goods cost nothing: owned, and no sale is offered
    config().setBool("mana_unlimited_purchased", true);
    // An amount paid of 0 differs from one that is not known: the light counts as owned, shows
    // "timer" instead of "sell" and has no sale price. The label must then not read "0".
    open(sun);
    press("buy");
    answer(JMessageBox::ResultLeft);
    frame();
    EXPECT_EQ(amountOf("light3"), 100u);
    EXPECT_FALSE(shows("sell"));
    EXPECT_TRUE(shows("timer"));
    EXPECT_NE(text("price"), "0");
    // Tries the sale without a button, so the refusal is proved for the deal itself; the light
    // must still be there afterwards.
    EXPECT_FALSE(item()->carryOutDeal()) << "nothing sold for 0";
    EXPECT_EQ(amountOf("light3"), 100u);
    config().setBool("mana_unlimited_purchased", false);
}

TEST_F(ShopItemTest, EveryItemOfTheShopPagesThatCanBeSoldBackAsksAndPaysBack) {
    // each item as the shop pages of the three window shapes write it: bought, and when it is
    // then owned for sale, "Sell" asks with the price paid back and pays it on "Yes"
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        TiXmlDocument page;
        ASSERT_TRUE(page.LoadFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/shop.xml")) << shape;
        std::vector<TiXmlElement*> items;
        // Walks the tree with a list of elements still to visit instead of recursion, so items are
        // found at any depth. The order in which they are collected does not matter below.
        std::vector<TiXmlElement*> pending{page.RootElement()};
        while (!pending.empty()) {
            TiXmlElement* element = pending.back();
            pending.pop_back();
            const std::string tag = element->Value();
            if (tag == "ShopItem" || tag == "SPentagramItem") items.push_back(element);
            for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                pending.push_back(child);
        }
        int sold = 0;
        for (TiXmlElement* element : items) {
            std::string attributes;
            // Only the attributes that shape the deal and its texts are taken over; size and
            // children come from the template of this file.
            for (const char* name : {"commodity", "price", "buy_message", "sell_message", "desc"})
                if (const char* value = element->Attribute(name))
                    attributes += std::string(" ") + name + "='" + value + "'";
            const std::string commodity = element->Attribute("commodity");
            SCOPED_TRACE(std::string(shape) + " " + commodity);
            // without its own description the row would show the goods' short name
            EXPECT_NE(element->Attribute("desc"), nullptr);
            // Set again for every item, so that each purchase can be paid whatever the items
            // before it cost.
            setMana(100000);
            open(attributes, element->Value());
            Commodity* goods = registry.get(commodity);
            ASSERT_NE(goods, nullptr);
            float factor = 1.0f;
            int quantity = 0;
            // The registry lives on through all items and shapes, so goods may already be owned
            // here; those cannot be bought and are passed over.
            if (goods->getShopState(factor, quantity) != kShopBuyable) continue;
            // answer() insists on exactly one box, so leftovers have to go first.
            queued();  // what an earlier purchase left in the queue
            press("buy");
            answer(JMessageBox::ResultLeft);
            // Goods that are used up, such as hints, are not for sale after the purchase and end
            // here. This call also fills in the factor that the sum below is worked out with.
            if (goods->getShopState(factor, quantity) != kShopRunning) continue;
            ++sold;
            // Worked out before "Sell" is pressed, as the sale changes the state of the goods. The
            // fraction is cut off, as in the price shown by the box.
            const uint32_t payBack = uint32_t(factor * float(item()->price()));
            const uint32_t mana = amountOf("mana");
            ASSERT_TRUE(shows("sell"));
            press("sell");
            JMessageBox* box = answer(JMessageBox::ResultLeft);
            ASSERT_NE(box, nullptr) << "\"Sell\" asks first";
            EXPECT_EQ(box->getPriceText(), std::to_string(payBack));
            EXPECT_EQ(amountOf("mana"), mana + payBack);
            EXPECT_NE(goods->getShopState(factor, quantity), kShopRunning) << "sold";
        }
        // Many items leave the loop early, so without this count the test could pass for a shape
        // in which nothing was sold at all.
        EXPECT_GE(sold, 4) << "the frames, the repetition blocker and the sun light";
    }
}

// While the question is open, a second press on "buy" is ignored. answer() fails if there are two
// boxes, and the hints must rise by 3, not by 6. Once the box is answered the item accepts clicks
// again, otherwise it could be bought only once per visit.
TEST_F(ShopItemTest, ADoubleClickOnBuyOpensOneBox) {
    open("commodity='hint1' price='price_shop_hint1' buy_message='SHOP_BUY_HINT'");
    const uint32_t hints = amountOf("hint1");
    press("buy");
    press("buy");
    answer(JMessageBox::ResultLeft);
    EXPECT_EQ(amountOf("hint1"), hints + 3);
    press("buy");
    EXPECT_EQ(queued().size(), 1u) << "a new click after the answer asks again";
}
