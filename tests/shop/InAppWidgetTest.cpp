// The product entry of the money shop and the plain "buy this product?" box: the sale text,
// the old price, the bonus and its countdown, the x2 offer, the buttons, the question and the
// purchase it leads to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OffersWorld.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "app/Localization.h"
#include "shop/ActionNotification.h"
#include "shop/AutoOffers.h"
#include "shop/BuyInAppMessageBox.h"
#include "shop/CommodityWidgets.h"
#include "shop/InAppWidget.h"
#include "shop/Prices.h"
#include "utils/Utf8.h"
#include "tinyxml.h"

using offerstest::offersWorldNow;

namespace {

// The entry with every child it fills.
const char* const kEntryXml =
    "<Widget><InAppWidget name='%s' width='200' height='80'>"
    "  <Text name='price' width='80' height='20'/><Text name='old_price' width='80' height='20'/>"
    "  <Widget name='cross_out' width='80' height='2'/><Text name='manna' width='80' height='20'/>"
    "  <Text name='pay_by_sms' width='80' height='20'/>"
    "  <InappTimer name='timer' width='80' height='20'><Text name='time' width='80' height='20'/></InappTimer>"
    "  <BonusPackWidget name='abox' width='80' height='40'>"
    "    <Widget name='small' width='80' height='40'><Text name='mana' width='40' height='20'/></Widget>"
    "    <Widget name='x2box' width='80' height='40' visible='0'><Text name='x2mana' width='40' height='20'/></Widget>"
    "  </BonusPackWidget>"
    "  <Widget name='stars' width='40' height='40'><Text name='text_star' width='40' height='40'/></Widget>"
    "  <Button name='buy_btn' width='60' height='30'/><Button name='buy_btn_invisible' width='200' height='80'/>"
    "  <Button name='bought_btn' width='60' height='30'/>"
    "  <CommodityWidget name='goods1' width='60' height='30'><Text name='amount' width='40' height='30'/></CommodityWidget>"
    "  <CommodityWidget name='goods2' width='60' height='30'><Text name='amount' width='40' height='30'/></CommodityWidget>"
    "  <CommodityWidget name='goods3' width='60' height='30'><Text name='amount' width='40' height='30'/></CommodityWidget>"
    "</InAppWidget></Widget>";

// The store of the world, whose price list counts as retrieved once `ready` is set.
class InAppEntryStore : public offerstest::OffersStore {
public:
    // The answer is a code and not a yes or no: 0 means that the prices are there, while 2 means
    // that they are not. Read as a truth value it would say the opposite.
    int32_t isPriceListRetrived() override { return ready ? 0 : 2; }
    bool ready = true;
};

// The store and the widget tree belong to the fixture, and each test opens entries through
// openEntry. root_ is declared after the store and so is destroyed before it.
class InAppWidgetTest : public offerstest::OffersWorldTest {
protected:
    void SetUp() override {
        OffersWorldTest::SetUp();
        // mana450 and inapp_hint3 are left out, so tests can use them as products without a price.
        // mana200 at $1.99 is the reference that sales and old prices are worked out from.
        entryStore_.prices = {{"mana200", "$1.99"}, {"mana1000", "$6.99"}, {"mana3000", "$9.99"},
                              {"mana3000_x2", "$9.99"}, {"inappStarterKit", "$1.99"}};
        // The base fixture has a store of its own. Setting this one after the base's SetUp makes
        // it the device that purchases reach.
        Device::setInstance(&entryStore_);
        CommandHandler::registerHandler("", &app);
        // Offers are off unless a test turns them on, so prices and bonuses come from the
        // product's own settings alone.
        config().setString("auto_offers_enabled", "0");
        config().setString("auto_offers_minPrior_enabled", "0");
        registry.addBonusPackJson(R"({"name":"entry_bonus200","items":[{"name":"mana","amount":200}]})");
    }
    void TearDown() override {
        // The entry goes first, while the world it was built in still stands: closing it also
        // takes back its command registration.
        closeEntry();
        CommandHandler::unregister("", &app);
        OffersWorldTest::TearDown();
    }
    Config& config() { return *app.getConfig(); }
    // Reads the products again (after a change of their settings) and opens the entry.
    InAppWidget* openEntry(const std::string& key) {
        closeEntry();
        // The products are read from the settings here, so a test must change inapp3 and the like
        // before it opens the entry; a later change would not be seen.
        makeManager();
        std::string xml = kEntryXml;
        xml.replace(xml.find("%s"), 2, key);
        TiXmlDocument document;
        document.Parse(xml.c_str());
        root_.reset(createWidget("Widget"));
        root_->loadXml(std::string(), document.RootElement());
        // The tree is loaded, prepared and then activated, and closeEntry takes it down the other
        // way round: deactivate, unload, destroy.
        root_->prepare();
        root_->activate();
        return entry();
    }
    void closeEntry() {
        // Nothing is open at a test's first openEntry, nor in TearDown when the test closed its
        // entry itself.
        if (!root_) return;
        root_->deactivate();
        root_->unload();
        root_.reset();
    }
    // The pointer belongs to root_, so it is good only until the next openEntry or closeEntry;
    // tests ask again instead of keeping it.
    InAppWidget* entry() { return root_ ? findInAppWidget(root_.get()) : nullptr; }
    std::string text(const std::string& name) {
        Label* label = Widget::findLabel(root_.get(), name, true);
        // A missing label gives a text of its own, so it cannot pass for a label that is there but
        // empty.
        return label ? label->getText() : std::string("(none)");
    }
    bool shows(const std::string& name) {
        Widget* widget = root_->findChild(name, true);
        // A child that was removed and one that is hidden both give false. Where the difference
        // matters, as with the stars, the test looks the child up itself.
        return widget && widget->isVisible();
    }
    void refreshAll() { EventDispatcher::instance().post("e_update_inapp_widget", nullptr); }

    InAppEntryStore entryStore_;
    std::unique_ptr<Widget> root_;
};

}  // namespace

TEST_F(InAppWidgetTest, TheSalePercentageComparesManaPerCentWithTheReference) {
    struct Case {
        const char* product;  // the JSON of "inapp3"
        const char* id;
        int percent;
    };
    // The divisions drop their remainders. With the bonus, 699 x 200 x 100 / 1200 is 11650, and
    // 11650 / 199 gives 58, so 42 is left; without it the steps are 13980, 70 and 30. Whatever
    // cannot be compared gives 0, which means no sale.
    const Case cases[] = {
        // 100 - (699 x 200 x 100 / 1200) / 199 = 100 - 58
        {R"({"id":"mana1000","what":"mana1000","bonus":"entry_bonus200"})", "mana1000", 42},
        // without the bonus: 100 - (699 x 200 x 100 / 1000) / 199 = 100 - 70
        {R"({"id":"mana1000","what":"mana1000"})", "mana1000", 30},
        // the reference's own entry is matched as the reference first
        {R"({"id":"mana200","what":"mana200"})", "mana200", 0},
        // no price for the product, no pack of the goods
        {R"({"id":"mana450","what":"mana450"})", "mana450", 0},
        {R"({"id":"mana1000","what":"no_such_pack"})", "mana1000", 0},
    };
    // The reference is named by its settings key, inapp1, so the products must be read before its
    // price and mana can be found.
    makeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(salePercent("inapp1", c.product, c.id, "mana"), c.percent);
    }
}

TEST_F(InAppWidgetTest, AnEntryOnSaleKeepsItsStarsAndTheReferenceEntryLosesThem) {
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"entry_bonus200"})");
    openEntry("inapp3");
    ASSERT_NE(root_->findChild("stars", true), nullptr);
    // without translations the key itself is the format
    EXPECT_EQ(text("text_star"), "SHOP_BONUS_SALE_PERCENTS");
    // The label counts the goods without the bonus: 1000, although the sale is worked out from
    // 1200.
    EXPECT_EQ(text("manna"), "1000");
    EXPECT_EQ(text("price"), "$6.99");

    openEntry("inapp1");
    // The stars are taken out of the tree, not just hidden. Each openEntry builds a new tree from
    // the XML, so their absence is the work of this entry and not left over from the one before.
    EXPECT_EQ(root_->findChild("stars", true), nullptr) << "no sale: the stars go";
    EXPECT_EQ(text("manna"), "200");
}

TEST_F(InAppWidgetTest, TheOldPriceIsTheNextStepAboveTheManaAtTheCheapestRate) {
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
    openEntry("inapp3");
    // 1000 x (199 / 200) = 995 cents, above 699: the step of the dollar table above 995
    const std::string expected = formatPriceValue(parsePrice("$6.99"), 995);
    EXPECT_EQ(expected, "$9.99");
    EXPECT_EQ(text("old_price"), expected);
    EXPECT_TRUE(shows("old_price"));
    EXPECT_TRUE(shows("cross_out"));

    // the cheapest product itself is worth no more than its price
    openEntry("inapp1");
    EXPECT_EQ(text("price"), "$1.99");
    EXPECT_FALSE(shows("old_price"));
    EXPECT_FALSE(shows("cross_out"));
}

// The line across the old price spans its whole text, as long or short as the price is: with
// a font the label measures its text, and the line takes that width from the label's left edge
// (its layout width, 80, was wider than "$9.99" and narrower than a long price).
TEST_F(InAppWidgetTest, TheLineAcrossTheOldPriceSpansItsText) {
    // The screen scale is shared by the whole program, so it is copied here and put back at the
    // end. A base factor of 1 keeps the measured widths comparable with the layout's.
    const ScreenScale savedScreen = ScreenScale::instance();
    ScreenScale::instance().baseFactor = 1.0f;
    GlyphIndexMap* map = new GlyphIndexMap();
    std::unique_ptr<FontManager> fonts(new FontManager());
    ASSERT_NE(fonts->createFont("body", std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf", 18, 23, map), nullptr);
    // The test gives up its own reference once the font has been created; from here on the map is
    // the font's concern.
    map->release();
    app.setFontManager(std::move(fonts));
    // the prices of mana1000: its old price is the step above 995 cents in the price's form
    for (const char* price : {"$6.99", "6.99 USD"}) {
        SCOPED_TRACE(price);
        entryStore_.prices["mana1000"] = price;
        config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
        openEntry("inapp3");
        Label* old = Widget::findLabel(root_.get(), "old_price", true);
        Widget* cross = root_->findChild("cross_out", true);
        ASSERT_TRUE(old && cross);
        old->setFont("body");
        // The entry was laid out before its label had the font, so it needs a refresh to fit the
        // line to the text as the font measures it.
        refreshAll();
        ASSERT_EQ(old->getText(), formatPriceValue(parsePrice(price), 995));
        ASSERT_TRUE(cross->isVisible());
        old->relayout(0, false);
        const float text = old->getMeasuredRect().width;
        // A text that was never measured would have no width, and the comparison below could then
        // hold for an empty line; this makes sure that there is something to span.
        ASSERT_GT(text, 20.0f);
        // The line follows the text but stops at the label's own width, so a price longer than its
        // label does not pull the line out over its neighbours.
        EXPECT_NEAR(cross->getBounds().width, std::min(text, old->getBounds().width), 0.5f);
        EXPECT_EQ(cross->getPosition().x, old->getPosition().x);
        EXPECT_EQ(cross->getBounds().height, 2.0f) << "the line keeps its thickness";
    }
    // The order matters: the entry uses the font, so it goes before the fonts, and the current
    // glyph map is cleared last so that it does not point at one that went with them.
    closeEntry();
    app.setFontManager(nullptr);
    GlyphIndexMap::setCurrent(nullptr);
    ScreenScale::instance() = savedScreen;
}

TEST_F(InAppWidgetTest, BeforeTheDeviceHasPricesThePriceIsDashesAndNoOldPriceShows) {
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
    entryStore_.ready = false;
    openEntry("inapp3");
    EXPECT_EQ(text("price"), "---");
    EXPECT_FALSE(shows("old_price"));
    EXPECT_FALSE(shows("cross_out"));

    // The same entry stays open: a refresh alone must bring the price in once the device has it,
    // without opening the page again.
    entryStore_.ready = true;
    refreshAll();
    EXPECT_EQ(text("price"), "$6.99");
    EXPECT_TRUE(shows("old_price"));
}

TEST_F(InAppWidgetTest, ABonusShowsUntilItsEndSecondAndAnnouncesItself) {
    struct Case {
        int64_t endFromNow;
        bool shown;
    };
    // The end second itself no longer counts: with one second left the bonus shows, and at 0 it is
    // gone.
    const Case cases[] = {{60, true}, {1, true}, {0, false}, {-5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endFromNow);
        // The raw string stops before the number, and the closing brace follows it, so the end
        // time is a JSON number and not a string.
        config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"entry_bonus200","bonusEndTime":)" +
                                         std::to_string(offersWorldNow() + c.endFromNow) + "}");
        // The counter must be there before the entry opens, because the entry announces the bonus
        // while it opens.
        gametest::EventCounter events({"event_action_bonus_mana1000"});
        openEntry("inapp3");
        EXPECT_EQ(shows("abox"), c.shown);
        EXPECT_EQ(events.counts["event_action_bonus_mana1000"], c.shown ? 1 : 0);
    }
}

TEST_F(InAppWidgetTest, AnEntryWhoseOfferEndedHidesAtItsNextRefresh) {
    config().setString("auto_offers_minPrior_enabled", "1");
    config().setString("disable_starter_kit_inapp", "1");
    AutoOffers& offers = AutoOffers::instance();
    offers.init();
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
    // The offer has to run before the entry opens. Without a running offer there would be no end
    // for the entry to hide at.
    ASSERT_TRUE(offers.startOfferOnPurchase("inapp3"));
    openEntry("inapp3");
    EXPECT_TRUE(entry()->isVisible());
    // The offer lasts 900 seconds: at 899 the entry still shows, and one second more ends it.
    // Moving the clock changes nothing by itself; the entry looks at the time when it is
    // refreshed.
    offersWorldNow() += 899;
    refreshAll();
    EXPECT_TRUE(entry()->isVisible());
    offersWorldNow() += 1;
    refreshAll();
    EXPECT_FALSE(entry()->isVisible()) << "the offer's last second has come";
}

TEST_F(InAppWidgetTest, InTheX2OfferTheBoxShowsTheExtraManaOfTheDoubledPack) {
    config().setString("auto_offers_enabled", "1");
    config().setString("inapp_mulx2_bonuses_enabled", "1");
    config().setString("inapp4_x2", R"({"id":"mana3000_x2","what":"x2_mana3000"})");
    AutoOffers& offers = AutoOffers::instance();
    offers.init();
    // The count is fixed at 40, above the 32 in the offer's name, so the offer can start without
    // any elements being opened.
    AutoOffers::setOpenedCount([]() -> uint32_t { return 40; });
    ASSERT_TRUE(offers.tryStartOffer("auto_offer_gt_32_elements", false));
    // While the offer runs, the plain key leads to the doubled product. The entry below is still
    // opened under inapp4 and has to find the doubled pack by itself.
    ASSERT_EQ(InAppManager::offerKey("inapp4"), "inapp4_x2");
    openEntry("inapp4");
    EXPECT_TRUE(shows("abox"));
    EXPECT_TRUE(shows("x2box"));
    // The XML starts with x2box hidden and small visible, so the entry has to switch both; showing
    // the x2 box alone would lay one over the other.
    EXPECT_FALSE(shows("small"));
    EXPECT_EQ(text("x2mana"), "+3000") << "6000 of the doubled pack less the plain 3000";
}

TEST_F(InAppWidgetTest, UnlimitedManaSwitchesTheBuyButtonsForTheBoughtOne) {
    for (bool unlimited : {false, true}) {
        SCOPED_TRACE(unlimited);
        config().setBool("mana_unlimited_purchased", unlimited);
        // The entry is opened again for each value, so the buttons follow the setting as it stands
        // at opening.
        openEntry("inapp1");
        EXPECT_EQ(shows("buy_btn"), !unlimited);
        EXPECT_EQ(shows("buy_btn_invisible"), !unlimited);
        EXPECT_EQ(shows("bought_btn"), unlimited);
    }
}

// The command's first argument is the question and each further one a member of the buy command.
// The entry keeps those members until its box closes, and only ResultLeft sends them; the right
// button and closing the box both leave the store unasked.
TEST_F(InAppWidgetTest, TheBuyQuestionKeepsItsMembersAndOnlyTheLeftAnswerBuys) {
    struct Case {
        int result;
        bool buys;
    };
    const Case cases[] = {{JMessageBox::ResultLeft, true},
                          {JMessageBox::ResultRight, false},
                          {JMessageBox::ResultClose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        openEntry("inapp3");
        store_.asked.clear();
        entryStore_.asked.clear();
        ASSERT_TRUE(CommandHandler::dispatch(Command(
            "msg_box_buy_inapp", {"BUY_Q", "'cmd_buy':'buy_energy'", "'param_buy':'inapp3'"}, "msg_box_buy_inapp")));
        // The single-quoted members come out as one JSON object, in the order in which they were
        // given.
        EXPECT_EQ(entry()->getBuyCommandJson(), R"({"cmd_buy":"buy_energy","param_buy":"inapp3"})");
        std::vector<Dialog*> queued = takeQueued();
        ASSERT_EQ(queued.size(), 1u);
        auto* box = dynamic_cast<JMessageBox*>(queued[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "BUY_Q");
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextLeft), "SHOP_SCR_BUY");
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextRight), "BUTTON_CANCEL") << "the right answer cancels";
        gametest::EventCounter clicks({"event_inapp_click"});
        // No button is pressed: the test sets the box's result and calls the entry's dialogClosed
        // itself, as the end of the dialog would.
        box->result = c.result;
        entry()->dialogClosed(box, 0);
        // The command names the settings key inapp3, but the store must be asked for the product
        // behind it, mana1000.
        EXPECT_EQ(entryStore_.asked, c.buys ? std::vector<std::string>{"mana1000"} : std::vector<std::string>{});
        EXPECT_EQ(clicks.counts["event_inapp_click"], c.buys ? 1 : 0);
    }
}

TEST_F(InAppWidgetTest, TheCommandRegistrationGoesWithTheEntry) {
    openEntry("inapp3");
    ASSERT_EQ(CommandHandler::registry().count("msg_box_buy_inapp"), 1u);
    // The entry is both a widget and a command handler, so its address is converted to the handler
    // type before it is compared with the registered pointer.
    EXPECT_EQ(CommandHandler::registry().at("msg_box_buy_inapp"), static_cast<CommandHandler*>(entry()));
    closeEntry();
    EXPECT_EQ(CommandHandler::registry().count("msg_box_buy_inapp"), 0u);
    // Once the entry is gone the dispatch must report that nobody took the command; a registration
    // left behind would call into a destroyed widget.
    EXPECT_FALSE(CommandHandler::dispatch(Command("msg_box_buy_inapp", {"BUY_Q"}, "msg_box_buy_inapp")));
}

// A box with an entry of its own (the sale's confirmation) opens over the page's entries and
// closes: the command goes back to an entry still on the page, whichever went first.
TEST_F(InAppWidgetTest, TheBuyCommandGoesBackToThePageWhenABoxWithAnEntryCloses) {
    // The tree is loaded and prepared but not activated, which is enough for its entry to take the
    // command over, as the check after opening the box shows. The caller owns it and decides how
    // it goes.
    auto openOther = [](const std::string& key) {
        std::string xml = kEntryXml;
        xml.replace(xml.find("%s"), 2, key);
        TiXmlDocument document;
        document.Parse(xml.c_str());
        std::unique_ptr<Widget> root(createWidget("Widget"));
        root->loadXml(std::string(), document.RootElement());
        root->prepare();
        return root;
    };
    auto handler = []() -> CommandHandler* {
        // Looked up with find, because indexing the registry would add an empty registration under
        // that name.
        const auto it = CommandHandler::registry().find("msg_box_buy_inapp");
        return it == CommandHandler::registry().end() ? nullptr : it->second;
    };
    openEntry("inapp3");
    InAppWidget* page = entry();
    // The entry opened last takes the command, so the sibling holds it from here on and the page's
    // first entry waits behind it.
    std::unique_ptr<Widget> sibling = openOther("inapp1");
    InAppWidget* pageSibling = findInAppWidget(sibling.get());
    for (const bool unloaded : {true, false}) {
        SCOPED_TRACE(unloaded ? "the box's entry unloaded" : "the box's entry destroyed");
        std::unique_ptr<Widget> box = openOther("inapp2");
        EXPECT_EQ(handler(), static_cast<CommandHandler*>(findInAppWidget(box.get())));
        // In the second round the entry is destroyed without being unloaded, so its destructor
        // alone has to give the command back.
        if (unloaded) box->unload();
        box.reset();
        EXPECT_EQ(handler(), static_cast<CommandHandler*>(pageSibling));
        // The queue is emptied first, so the one dialog counted below is the question just asked.
        takeQueued();
        EXPECT_TRUE(CommandHandler::dispatch(Command(
            "msg_box_buy_inapp", {"BUY_Q", "'cmd_buy':'buy_energy'", "'param_buy':'inapp3'"}, "msg_box_buy_inapp")));
        EXPECT_EQ(takeQueued().size(), 1u) << "the question shows";
    }
    // the page's older entry is left once the other goes
    sibling->unload();
    sibling.reset();
    EXPECT_EQ(handler(), static_cast<CommandHandler*>(page));
    closeEntry();
    EXPECT_EQ(handler(), nullptr);
}

TEST_F(InAppWidgetTest, ThePlainBuyBoxShowsThePriceOrItsStandInAndBuysOnYes) {
    struct Case {
        const char* key;
        const char* price;
    };
    // inapp_hint3 has no price in the store's list and the last product does not exist; both must
    // show the fallback text instead of an empty label.
    const Case cases[] = {{"mana1000", "$6.99"}, {"inapp_hint3", "1.99$"}, {"no_such_product", "1.99$"}};
    makeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        app.handleCommand("buy_energy2", {c.key});
        std::vector<Dialog*> queued = takeQueued();
        ASSERT_EQ(queued.size(), 1u);
        auto* box = dynamic_cast<JMessageBox*>(queued[0]);
        ASSERT_NE(box, nullptr);
        // The box's content is loaded on demand. Until then the label looked up below would not be
        // found.
        box->loadPendingXml();
        Label* price = Widget::findLabel(box, "priceStr", true);
        ASSERT_NE(price, nullptr) << "the demo's box has room for the price";
        EXPECT_FALSE(price->isVisible());
        BuyInAppMessageBox delegate(c.key);
        delegate.onDialogShow(box);
        EXPECT_EQ(price->getText(), c.price);
        EXPECT_TRUE(price->isVisible());
        // The box is closed without a yes, so showing the price for three products buys none of
        // them.
        delegate.dialogClosed(box, 0);
    }
    BuyInAppMessageBox yes("mana1000");
    // A bare box without any content: dialogClosed has to cope without a price label or a goods
    // panel.
    JMessageBox answer;
    entryStore_.asked.clear();
    answer.result = JMessageBox::ResultRight;
    yes.dialogClosed(&answer, 0);
    EXPECT_TRUE(entryStore_.asked.empty());
    answer.result = JMessageBox::ResultLeft;
    yes.dialogClosed(&answer, 0);
    EXPECT_EQ(entryStore_.asked, std::vector<std::string>{"mana1000"});
}

// The demo's question box is pooled: the purchase question shows the product's goods and price
// in it, and the next question asked in the same box shows neither.
TEST_F(InAppWidgetTest, ThePooledBuyBoxShowsTheGoodsAndLeavesNothingToTheNextQuestion) {
    makeManager();
    // a product whose goods are one commodity: the panel pictures them
    app.handleCommand("buy_energy2", {"mana1000"});
    std::vector<Dialog*> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    auto* box = dynamic_cast<JMessageBox*>(queued[0]);
    ASSERT_NE(box, nullptr);
    box->loadPendingXml();
    Label* price = Widget::findLabel(box, "priceStr", true);
    Widget* panel = box->findChild("inapp", true);
    ASSERT_NE(price, nullptr);
    ASSERT_NE(panel, nullptr);
    Label* remain = Widget::findLabel(panel, "remain", true);
    Label* desc = Widget::findLabel(panel, "desc", true);
    ASSERT_NE(remain, nullptr);
    ASSERT_NE(desc, nullptr);
    EXPECT_FALSE(price->isVisible());
    EXPECT_FALSE(panel->isVisible());
    // The expected amount is read from the same pack that the question shows, so the test still
    // holds when the shop's data gives the pack another amount.
    const BonusPack* goods = registry.getBonusPack("mana1000");
    ASSERT_TRUE(goods && !goods->items.empty());
    BuyInAppMessageBox question("mana1000");
    question.onDialogShow(box);
    EXPECT_EQ(price->getText(), "$6.99");
    EXPECT_TRUE(price->isVisible());
    EXPECT_EQ(remain->getText(), std::to_string(goods->items.front().amount));
    // Closing must undo what onDialogShow made visible, since the box goes back to the pool with
    // its widgets and the next question does not have to know about them.
    question.dialogClosed(box, 0);
    EXPECT_FALSE(price->isVisible()) << "the next question would show the price";
    EXPECT_FALSE(panel->isVisible()) << "the next question would show the goods";
    EXPECT_TRUE(entryStore_.asked.empty()) << "closed without yes, nothing is bought";
}

namespace {

// The demo's question names the goods and the price of the product it buys, whichever entry
// took the command.
TEST_F(InAppWidgetTest, TheBuyQuestionNamesTheProductsPrice) {
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
    openEntry("inapp1");
    const std::string otherPrice = text("price");
    openEntry("inapp3");
    ASSERT_EQ(text("price"), "$6.99");
    ASSERT_NE(otherPrice, "$6.99");
    // The open entry is inapp3 and takes the command, but the command buys inapp1, so the question
    // has to follow param_buy and not the entry that asks.
    ASSERT_TRUE(CommandHandler::dispatch(Command("msg_box_buy_inapp",
                                                 {"SHOP_BUY_PRODUCT_Q", "'cmd_buy':'buy_energy'", "'param_buy':'inapp1'"},
                                                 "msg_box_buy_inapp")));
    std::vector<Dialog*> other = takeQueued();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(dynamic_cast<JMessageBox*>(other[0])->getTexts().at(JMessageBox::TextMessage),
              "Buy 200 mana for " + otherPrice + "?")
        << "the question names the goods and the price of the product it buys";
    ASSERT_TRUE(CommandHandler::dispatch(Command("msg_box_buy_inapp",
                                                 {"SHOP_BUY_PRODUCT_Q", "'cmd_buy':'buy_energy'", "'param_buy':'inapp3'"},
                                                 "msg_box_buy_inapp")));
    std::vector<Dialog*> queued = takeQueued();
    // Cleared before the assertions below: a failing ASSERT leaves the function at once and would
    // leave the instance pointing at a destroyed local.
    Localization::setInstance(nullptr);
    ASSERT_EQ(queued.size(), 1u);
    auto* box = dynamic_cast<JMessageBox*>(queued[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "Buy 1000 mana for $6.99?");
    // The box holds the key of its button even with a table loaded, while the message was put
    // together from translated parts.
    EXPECT_EQ(box->getTexts().at(JMessageBox::TextRight), "BUTTON_CANCEL");
}

// Unlimited mana is no amount of a commodity: its questions (the entry's and the plain box's)
// name it by its own words in each language, where they asked "Buy this for $19.99?".
TEST_F(InAppWidgetTest, TheUnlimitedManaQuestionsNameTheGoodsInBothLanguages) {
    const struct {
        const char* language;
        const char* question;
        const char* plainQuestion;
    } cases[] = {
        {"EN", "Buy unlimited mana for $19.99?", "Buy unlimited mana?"},
        {"RU", "Купить бесконечную ману за $19.99?", "Купить бесконечную ману?"},
    };
    // Set before the entry opens, since inapp7 leads to this product and the entry's question
    // quotes its price.
    entryStore_.prices["mana_unlimited"] = "$19.99";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", c.language);
        utf8::CharacterSet characters;
        strings.setLanguage(c.language, characters);
        Localization::setInstance(&strings);
        openEntry("inapp7");
        ASSERT_TRUE(CommandHandler::dispatch(Command(
            "msg_box_buy_inapp", {"SHOP_BUY_PRODUCT_Q", "'cmd_buy':'buy_energy'", "'param_buy':'inapp7'"}, "msg_box_buy_inapp")));
        std::vector<Dialog*> asked = takeQueued();
        ASSERT_EQ(asked.size(), 1u);
        auto* box = dynamic_cast<JMessageBox*>(asked[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), c.question);

        app.handleCommand("buy_energy2", {"inapp7"});
        std::vector<Dialog*> plain = takeQueued();
        ASSERT_EQ(plain.size(), 1u);
        auto* plainBox = dynamic_cast<JMessageBox*>(plain[0]);
        ASSERT_NE(plainBox, nullptr);
        plainBox->loadPendingXml();
        // The plain question names the goods only, with no price in its sentence, so the two
        // expected texts differ by more than their opening.
        BuyInAppMessageBox plainQuestion("inapp7");
        plainQuestion.onDialogShow(plainBox);
        EXPECT_EQ(plainBox->getTexts().at(JMessageBox::TextMessage), c.plainQuestion);
        plainQuestion.dialogClosed(plainBox, 0);
        // The table is a local of this round, so the instance is cleared before the round ends and
        // the next language makes its own.
        Localization::setInstance(nullptr);
    }
}

}  // namespace

// What a purchase is shown and asked to bring is what arrives: the goods pack with the bonus that
// runs with it (the starter kit's while its offer lasts, a pack's own, none) or the doubled pack
// of a mana-x2 offer. The entry shows it commodity by commodity, the question of the shop's
// entries and the bank's plain question name it, and the delivery grants exactly that.
TEST_F(InAppWidgetTest, WhatTheEntryAndTheQuestionsNameIsWhatThePurchaseBrings) {
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    struct Case {
        const char* key;
        std::function<void()> setUp;
        // One list serves three checks: the slots of the entry, the goods named in the questions
        // and the change in the player's amounts after the purchase.
        std::vector<std::pair<std::string, int>> goods;  // the entry's slots, in order
        const char* question;                           // the shop entry's
        const char* plainQuestion;                      // the bank's plain box
    };
    // Each case has its own source of the amount. inapp1 has the plain 200; inapp3 adds its bonus,
    // 1000 + 200 = 1200; inapp4 in the x2 offer brings the doubled 6000 instead of 3000 with
    // something added; the starter kit brings several commodities while its offer lasts.
    const Case cases[] = {
        {"inappStarterKit",
         [this] {
             // the kit's offer (and with it its bonus) runs for two days from the first start
             config().setString("notify_first_run_time", std::to_string(offersWorldNow() - 3600));
             config().setString("social_net_starter_kit_bought", "0");
         },
         {{"mana", 600}, {"hint1", 5}, {"hint2", 2}},
         "Buy 600 mana, 5 element hints and 2 groups hints for $1.99?",
         "Buy 600 mana, 5 element hints and 2 groups hints?"},
        {"inapp1", [] {}, {{"mana", 200}}, "Buy 200 mana for $1.99?", "Buy 200 mana?"},
        {"inapp3", [this] { config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"entry_bonus200"})"); },
         {{"mana", 1200}}, "Buy 1200 mana for $6.99?", "Buy 1200 mana?"},
        {"inapp4",
         [this] {
             config().setString("auto_offers_enabled", "1");
             config().setString("inapp_mulx2_bonuses_enabled", "1");
             config().setString("inapp4_x2", R"({"id":"mana3000_x2","what":"x2_mana3000"})");
             AutoOffers::instance().init();
             AutoOffers::setOpenedCount([]() -> uint32_t { return 40; });
             // A failing ASSERT leaves only this lambda and not the test, so the case would go on
             // without the offer and fail again at its amounts.
             ASSERT_TRUE(AutoOffers::instance().tryStartOffer("auto_offer_gt_32_elements", false));
         },
         {{"mana", 6000}}, "Buy 6000 mana for $9.99?", "Buy 6000 mana?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The settings come before openEntry, which reads the products and then builds the entry
        // from them.
        c.setUp();
        openEntry(c.key);
        std::vector<std::pair<std::string, int>> slots;
        for (const char* name : {"goods1", "goods2", "goods3"}) {
            auto* slot = dynamic_cast<CommodityWidget*>(root_->findChild(name, true));
            ASSERT_NE(slot, nullptr);
            Label* amount = Widget::findLabel(slot, "amount", true);
            ASSERT_NE(amount, nullptr);
            // The XML has three slots whatever the product. Those that the entry hid or left
            // without a commodity are passed over, so inapp1 gives a list of one.
            if (slot->isVisible() && slot->getCommodity())
                slots.emplace_back(slot->getCommodity()->getDefinition().name, std::atoi(amount->getText().c_str()));
        }
        EXPECT_EQ(slots, c.goods) << "the entry's goods";

        app.handleCommand("buy_energy2", {c.key});
        std::vector<Dialog*> plain = takeQueued();
        ASSERT_EQ(plain.size(), 1u);
        auto* plainBox = dynamic_cast<JMessageBox*>(plain[0]);
        ASSERT_NE(plainBox, nullptr);
        plainBox->loadPendingXml();
        BuyInAppMessageBox plainQuestion(c.key);
        plainQuestion.onDialogShow(plainBox);
        EXPECT_EQ(plainBox->getTexts().at(JMessageBox::TextMessage), c.plainQuestion);
        Label* remain = Widget::findLabel(plainBox, "remain", true);
        Widget* panel = plainBox->findChild("inapp", true);
        ASSERT_TRUE(remain && panel);
        // The panel has room for one commodity. With several, the sentence needs that place and
        // the panel has to stay hidden.
        if (c.goods.size() == 1)
            EXPECT_EQ(remain->getText(), std::to_string(c.goods.front().second)) << "the plain box pictures the goods";
        else
            EXPECT_FALSE(panel->isVisible()) << "the question names several commodities where the panel would lie";
        plainQuestion.dialogClosed(plainBox, 0);

        const std::string buy = std::string("'param_buy':'") + c.key + "'";
        ASSERT_TRUE(CommandHandler::dispatch(
            Command("msg_box_buy_inapp", {"SHOP_BUY_PRODUCT_Q", "'cmd_buy':'buy_energy'", buy}, "msg_box_buy_inapp")));
        std::vector<Dialog*> asked = takeQueued();
        ASSERT_EQ(asked.size(), 1u);
        auto* box = dynamic_cast<JMessageBox*>(asked[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), c.question);

        std::map<std::string, uint32_t> before;
        // The cases share one player, whose amounts add up from case to case, so the delivery is
        // measured as a difference.
        for (const char* name : {"mana", "hint1", "hint2", "hint3"}) before[name] = registry.get(name)->getAmount();
        box->result = JMessageBox::ResultLeft;
        entry()->dialogClosed(box, 0);
        // The answer to the question only starts the purchase; the manager's update carries the
        // record on to its delivery, so the amounts are read after it.
        ShopModule::of(app).getInAppManager()->update();
        std::vector<std::pair<std::string, int>> brought;
        for (const auto& goods : c.goods)
            brought.emplace_back(goods.first, int(registry.get(goods.first)->getAmount() - before[goods.first]));
        EXPECT_EQ(brought, c.goods) << "what arrived";
        for (const char* name : {"mana", "hint1", "hint2", "hint3"}) {
            bool named = false;
            for (const auto& goods : c.goods) named = named || goods.first == name;
            // Goods that the question did not name must not arrive either. hint3 is in none of the
            // cases, so it is checked each time.
            if (!named) EXPECT_EQ(registry.get(name)->getAmount(), before[name]) << name << " arrived unnamed";
        }
        // Left in the queue, the reward box would be counted with the next case's question, where
        // exactly one dialog is expected.
        takeQueued();  // the reward box
        // The x2 offer would otherwise stay on for whatever follows. Each case ends this way, so
        // the cases do not depend on their order.
        config().setString("auto_offers_enabled", "0");
        AutoOffers::instance().refreshModes();
    }
    Localization::setInstance(nullptr);
}

