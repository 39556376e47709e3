// The sale widget with its confirmation box and countdown, the starter-kit control and its
// countdown, with a fake clock and a device that records what it is asked to sell.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScreensTestSupport.h"
#include "effects/AnimationController.h"
#include "gui/DialogManager.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/XmlDocumentCache.h"
#include "shop/ShopModule.h"
#include "title/TitleRegistry.h"
#include "screens/SaleWidgets.h"
#include "shop/InAppManager.h"
#include "shop/InAppWidget.h"
#include "utils/XmlUtils.h"

namespace {

// The time in seconds that the world reads through saleTestClock. It stands still until a test
// changes it, and SetUp puts it back because some tests move it forward.
int64_t g_saleNow = 1700000000;
int64_t saleTestClock() { return g_saleNow; }

class SaleTestDevice : public SteamDevice {
public:
    bool hasInApp() override { return true; }
    // Notes the product and answers at once as canceled, so nothing stays pending.
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        bought.push_back(product);
        if (callback) callback(product, std::string(), 0, "User Canceled");
        return true;
    }
    // Product ids in the order they were asked for, including the canceled requests. Tests compare
    // the whole list, so a doubled purchase fails as well as a wrong one.
    std::vector<std::string> bought;
};

// The glow has autoPlay on, so finding it stopped in the test without a sale shows that the sale
// widget stopped it.
const char* const kSaleXml =
    "<Widget><SaleInAppWidget name='sale' width='400' height='90'>"
    "  <InappTimer name='timer' width='200' height='30'><Text name='time' width='200' height='30'/></InappTimer>"
    "  <Button name='buy' width='100' height='40'/>"
    "  <AnimController name='glow' autoPlay='1'><ActionChain><EfxAlpha from='0' to='1' duration='100'/></ActionChain></AnimController>"
    "</SaleInAppWidget></Widget>";

class SaleWidgetsTest : public gametest::GameWorldTest, public XmlWidgetTree {
protected:
    // The order matters: the clock is reset before the world takes it and before the sale's end is
    // computed from it, and setSale comes last because it needs the configuration and the shop
    // module. Every test therefore starts with mana450 on sale under the key inapp2, with 100
    // seconds left.
    void SetUp() override {
        g_saleNow = 1700000000;
        registerAllClasses();
        clearXmlDocumentCache();
        setUpWorld(&saleTestClock);
        app.getConfig()->setDefaults("1", "reagent");
        Device::setInstance(&seller);
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        // An always-true ready check lets a requested box open as soon as frames() updates the
        // dialog manager.
        app.getDialogManager().setReadyCheck([] { return true; });
        setSale("inapp2", "mana450", g_saleNow + 100);
    }
    void TearDown() override {
        // The tree belongs to a base class whose destructor would close it after the world is
        // already torn down, so it is closed here first.
        close();
        clearXmlDocumentCache();
        gametest::GameWorldTest::TearDown();
    }
    // The product of the key runs a sale until `end`, and the products are read again.
    void setSale(const std::string& key, const std::string& id, int64_t end) {
        // The key and the product id are different names: setSale("inapp2", "mana450", end) stores
        // the sale under inapp2, while the device is asked for mana450. Tests check the box by the
        // key and the purchase by the id.
        app.getConfig()->setString(key, "{\"id\":\"" + id + "\",\"what\":\"" + id +
                                             "\",\"bonus\":\"starter\",\"bonusEndTime\":" + std::to_string(end) + "}");
        std::unique_ptr<InAppManager> manager(new InAppManager());
        manager->loadProducts(*app.getConfig());
        ShopModule::of(app).setInAppManager(std::move(manager));
    }
    // Advances animations and dialogs by 50 ms a frame but leaves g_saleNow alone. So frames(20)
    // is one second of animation during which no countdown moves; a test that wants time to pass
    // changes the clock itself.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double e = 50;
            if (root) root->update(e);
            app.getDialogManager().update(e);
            app.getOverlay().update(e);
        }
    }
    SaleInAppWidget* sale() { return dynamic_cast<SaleInAppWidget*>(root->findChild("sale", true)); }
    // Calls the click handler directly, without pointer input. A box asked for here is looked up
    // after some frames, since the dialog manager is updated in frames().
    void pressBuy() { sale()->buttonClicked(dynamic_cast<JButton*>(sale()->findChild("buy", true))); }
    JMessageBox* shownBox() { return dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog()); }
    // Gives the entry's name, which is the configuration key such as "inapp2" and not the product
    // id. "(none)" marks a box without an entry, or no box at all.
    std::string shownProduct() {
        InAppWidget* entry = findInAppWidget(shownBox());
        return entry ? entry->getName() : std::string("(none)");
    }
    // Any result other than ResultMiddle presses the close button. A missing box fails the test
    // but returns from this helper alone, so the caller carries on.
    void answer(int result) {
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        if (result == JMessageBox::ResultMiddle)
            box->onButtonClick(box->getMiddleButton());
        else
            box->onButtonClick(box->getCloseButton());
        // One second of frames lets the answered box finish closing before the test presses the
        // buy button again.
        frames(20);
    }

    // SetUp hands the address of this member to Device, so purchases made by the widgets end up in
    // its list.
    SaleTestDevice seller;
};

}  // namespace

TEST_F(SaleWidgetsTest, WithoutASaleTheWidgetHidesAndStopsItsAnimations) {
    // The entry without a bonus or an end time replaces the sale from SetUp. No new manager is
    // loaded, so the widget has to notice the changed configuration when it opens.
    app.getConfig()->setString("inapp2", "{\"id\":\"mana450\",\"what\":\"mana450\"}");
    open(kSaleXml);
    EXPECT_FALSE(sale()->isVisible());
    EXPECT_TRUE(sale()->getProductId().empty());
    auto* glow = dynamic_cast<AnimationController*>(sale()->findChild("glow", false));
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->isPlaying());
}

TEST_F(SaleWidgetsTest, ASaleShowsItsCountdownAndHidesOnTheFrameItsEndPasses) {
    open(kSaleXml);
    EXPECT_TRUE(sale()->isVisible());
    EXPECT_EQ(sale()->getProductId(), "mana450");
    InappTimer* timer = dynamic_cast<InappTimer*>(sale()->findChild("timer", true));
    frames(1);
    EXPECT_TRUE(timer->isShown());
    Label* time = dynamic_cast<Label*>(timer->findChild("time", true));
    EXPECT_EQ(time->getText(), formatDuration(kTimeLeftFormat, 100, time->getTextColor()));
    // The sale ends at 100 seconds, so 101 puts the clock one second past it. A single frame must
    // then hide both the widget and its timer.
    g_saleNow += 101;
    frames(1);
    EXPECT_FALSE(sale()->isVisible());
    EXPECT_FALSE(timer->isShown());
}

TEST_F(SaleWidgetsTest, WithoutABoxTheButtonBuysAtOnceWithTheBoxOnlyTheMiddleAnswerBuys) {
    // a window shape without the confirmation box
    app.setAspectFolder("no_such_shape");
    open(kSaleXml);
    pressBuy();
    EXPECT_EQ(seller.bought, std::vector<std::string>{"mana450"});

    seller.bought.clear();
    // The widget stays open while the folder changes, so this also shows that the box's layout is
    // looked up at the press and not when the widget opens.
    app.setAspectFolder("1366x768");
    pressBuy();
    frames(5);
    EXPECT_TRUE(seller.bought.empty()) << "the box asks first";
    EXPECT_EQ(shownProduct(), "inapp2");
    answer(JMessageBox::ResultClose);
    EXPECT_TRUE(seller.bought.empty());
    pressBuy();
    frames(5);
    answer(JMessageBox::ResultMiddle);
    EXPECT_EQ(seller.bought, std::vector<std::string>{"mana450"});
}

TEST_F(SaleWidgetsTest, TheBoxShowsTheLatestSaleAndBuysTheProductItShowed) {
    open(kSaleXml);
    pressBuy();
    frames(5);
    EXPECT_EQ(shownProduct(), "inapp2");
    answer(JMessageBox::ResultClose);

    // a cheaper product's sale replaces it; the pooled box comes back for it
    setSale("inapp1", "mana200", g_saleNow + 100);
    // The id "x" matches neither product on sale: the event serves as the signal to look for the
    // current sale again. The new product is checked straight after the dispatch, with no frame in
    // between.
    JEvent given("event_inapp_given", nullptr, "{\"id\":\"x\"}");
    EventDispatcher::instance().dispatch(&given);
    EXPECT_EQ(sale()->getProductId(), "mana200");
    pressBuy();
    frames(5);
    EXPECT_EQ(shownProduct(), "inapp1");

    // the sale changes back while the box is open: the box still sells what it shows
    app.getConfig()->setString("inapp1", "{\"id\":\"mana200\",\"what\":\"mana200\"}");
    // No new manager is installed this time. The event after the configuration change is enough to
    // bring back mana450, whose sale under inapp2 is still running.
    EventDispatcher::instance().dispatch(&given);
    EXPECT_EQ(sale()->getProductId(), "mana450");
    // The widget now holds mana450 while the box was opened for mana200. Reading the widget's
    // product at the answer would sell something the player was not asked about.
    answer(JMessageBox::ResultMiddle);
    EXPECT_EQ(seller.bought, std::vector<std::string>{"mana200"});
}

// The sale's row and its question name the goods: their entries take the product's
// configuration key (the product id finds no goods), so each shows the pack's mana.
TEST_F(SaleWidgetsTest, TheRowAndTheBoxShowTheManaTheSaleHolds) {
    open("<Widget><SaleInAppWidget name='sale' width='400' height='90'>"
         "  <Button name='buy' width='100' height='40'/>"
         "  <InAppWidget name='sale_product' width='200' height='40'><Text name='manna' width='100' height='30'/></InAppWidget>"
         "</SaleInAppWidget></Widget>");
    frames(2);
    // Looks for the entry below the given widget, so the same check serves the row and the box.
    // "(none)" keeps a missing entry or label apart from a label with empty text.
    const auto mannaOf = [](Widget* root) {
        InAppWidget* entry = findInAppWidget(root);
        Label* manna = entry ? dynamic_cast<Label*>(entry->findChild("manna", true)) : nullptr;
        return manna ? manna->getText() : std::string("(none)");
    };
    EXPECT_EQ(mannaOf(sale()), "450");
    pressBuy();
    frames(5);
    EXPECT_EQ(mannaOf(shownBox()), "450");
    answer(JMessageBox::ResultClose);

    // The row is already open here, so its entry has to change from 450 to 200 through the event,
    // without being loaded again.
    setSale("inapp1", "mana200", g_saleNow + 100);
    JEvent given("event_inapp_given", nullptr, "{\"id\":\"x\"}");
    EventDispatcher::instance().dispatch(&given);
    EXPECT_EQ(mannaOf(sale()), "200");
}

TEST_F(SaleWidgetsTest, TheTimerTextIsRewrittenOnlyWhenTheWholeSecondsChange) {
    open("<Widget><InappTimer name='timer'><Text name='time' width='200' height='30'/></InappTimer></Widget>");
    InappTimer* timer = dynamic_cast<InappTimer*>(root->findChild("timer", false));
    Label* time = dynamic_cast<Label*>(timer->findChild("time", true));
    EXPECT_FALSE(timer->isShown()) << "no end time: hidden";
    timer->setEndTime(g_saleNow + 3700);
    frames(1);
    const std::string first = formatDuration(kTimeLeftFormat, 3700, time->getTextColor());
    EXPECT_EQ(time->getText(), first);
    // The marker stands in for the timer's text. Ten frames pass while the clock stands still, so
    // a timer that wrote on every frame would overwrite it; one second more on the clock makes
    // 3699 and the text is written again.
    time->setText(false, "marker");
    frames(10);
    EXPECT_EQ(time->getText(), "marker") << "the same second: not written again";
    g_saleNow += 1;
    frames(1);
    EXPECT_EQ(time->getText(), formatDuration(kTimeLeftFormat, 3699, time->getTextColor()));
}

TEST_F(SaleWidgetsTest, BuyingTheStarterKitNotesItAndTheControlShowsTheOtherEntries) {
    // Ten seconds after the first run lies well inside the kit's 172800 seconds, so the control
    // begins with the kit shown and the others hidden.
    app.getConfig()->setString("notify_first_run_time", std::to_string(g_saleNow - 10));
    open("<Widget><ShowStarterKit name='kits'><Widget name='inappStarterKit'/><Widget name='others'/>"
         "</ShowStarterKit></Widget>");
    Widget* kit = root->findChild("inappStarterKit", true);
    Widget* others = root->findChild("others", true);
    EXPECT_TRUE(kit->isVisible());
    EXPECT_FALSE(others->isVisible());

    JEvent bought("event_inapp_buy", nullptr, "{\"id\":\"inappStarterKit\"}");
    // The event alone sets both settings and swaps the two entries; the device is not asked and no
    // frame runs before the checks.
    EventDispatcher::instance().dispatch(&bought);
    EXPECT_TRUE(app.getConfig()->getBool("social_net_starter_kit_bought"));
    EXPECT_TRUE(app.getConfig()->getBool("inapp_made"));
    EXPECT_FALSE(kit->isVisible());
    EXPECT_TRUE(others->isVisible());
}

// A first run after now (the clock was set back) counts as running: the countdown shows the
// whole time, never more.
TEST_F(SaleWidgetsTest, TheStarterKitCountdownRunsWithinItsTimeAndShowsAFirstRunInTheFutureWhole) {
    struct Case {
        int64_t firstRunOffset;  // from now
        bool running;
        int64_t left;  // -1: no text
    };
    // The time left is 172800 plus the offset, capped at 172800: -10 gives 172790, while 1 and
    // 31536000 both give 172800. At -172800 nothing is left but the timer still runs and shows
    // zero; one second later it has stopped and its text is empty.
    const Case cases[] = {{-10, true, 172790},      {1, true, 172800}, {1000, true, 172800},
                          {31536000, true, 172800}, {-172800, true, 0}, {-172801, false, -1}};
    for (const Case& c : cases) {
        app.getConfig()->setString("notify_first_run_time", std::to_string(g_saleNow + c.firstRunOffset));
        open("<Widget><StarterKitTimer name='kit_timer'><Text name='time' width='200' height='30'/></StarterKitTimer></Widget>");
        StarterKitTimer* timer = dynamic_cast<StarterKitTimer*>(root->findChild("kit_timer", false));
        Label* time = dynamic_cast<Label*>(timer->findChild("time", true));
        // The text is written during an update, so it is read after one frame.
        frames(1);
        EXPECT_EQ(timer->isRunning(), c.running) << c.firstRunOffset;
        EXPECT_EQ(time->isVisible(), c.running) << c.firstRunOffset;
        EXPECT_EQ(time->getText(), c.left < 0 ? std::string() : formatDuration(kTimeLeftFormat, c.left, time->getTextColor()))
            << c.firstRunOffset;
    }
}

// A first run after now (the clock was set back) leaves the starter kit's whole time on the
// sale's countdown, never more.
TEST_F(SaleWidgetsTest, TheStarterKitsSaleCountdownNeverShowsMoreThanItsWholeTime) {
    for (int64_t ahead : {int64_t(-10), int64_t(1), int64_t(3600), int64_t(31536000)}) {
        SCOPED_TRACE(ahead);
        app.getConfig()->setString("notify_first_run_time", std::to_string(g_saleNow + ahead));
        open(kSaleXml);
        // The mana450 sale from SetUp is running too, so this also fixes the order: an open
        // starter-kit offer goes before it.
        ASSERT_EQ(sale()->getProductId(), "inappStarterKit");
        frames(1);
        InappTimer* timer = dynamic_cast<InappTimer*>(sale()->findChild("timer", true));
        Label* time = dynamic_cast<Label*>(timer->findChild("time", true));
        // For -10 this gives 172790; for 1, 3600 and 31536000 it gives the whole 172800. The end
        // time is checked besides the text, so the limit must hold in the value and not just in
        // its display.
        const int64_t left = ahead < 0 ? 172800 + ahead : 172800;
        EXPECT_TRUE(timer->isShown());
        EXPECT_EQ(timer->getEndTime() - g_saleNow, left);
        EXPECT_EQ(time->getText(), formatDuration(kTimeLeftFormat, left, time->getTextColor()));
        close();
    }
}

TEST_F(SaleWidgetsTest, TheShopsSaleIsNeverItsStarterKitWhichHasAnEntryOfItsOwn) {
    // the starter kit's offer is open and mana450 is on sale
    app.getConfig()->setString("notify_first_run_time", std::to_string(g_saleNow - 10));
    open(kSaleXml);
    ASSERT_EQ(sale()->getProductId(), "inappStarterKit") << "a sale widget of its own may show the kit";
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        TiXmlDocument page;
        ASSERT_TRUE(page.LoadFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + shape + "/shop.xml"));
        // The element is taken from the real shop page of each window shape, so its own attributes
        // decide whether the kit is left out. It is printed back to text and opened alone, and it
        // must be named "sale" for sale() to find it.
        TiXmlElement* element = page.RootElement()->FirstChildElement("SaleInAppWidget");
        ASSERT_NE(element, nullptr);
        ASSERT_NE(page.RootElement()->FirstChildElement("ShowStarterKit"), nullptr);
        TiXmlPrinter printer;
        element->Accept(&printer);
        open("<Widget>" + std::string(printer.CStr()) + "</Widget>");
        EXPECT_EQ(sale()->getProductId(), "mana450");
        EXPECT_TRUE(sale()->isVisible());
    }
}

// Unlimited mana bought: the sale of a mana pack is no use, and the bank's packs show they are
// owned; the sale box went on selling mana. A sale that brings more than mana stays.
TEST_F(SaleWidgetsTest, WithUnlimitedManaASaleOfNothingButManaIsNotOffered) {
    // A pack holding nothing but mana, set against "starter", which brings other goods as well.
    // The mana pack's sale must go once mana is unlimited, and the other must stay.
    registry.addBonusPackJson(R"({"name":"sale_extra_mana","items":[{"name":"mana","amount":50}]})");
    struct Case {
        const char* bonus;
        bool shownWhileUnlimited;
    } cases[] = {{"sale_extra_mana", false}, {"starter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        // The previous pass leaves the flag set, and the sale has to be visible before the
        // purchase for the later check to mean anything.
        app.getConfig()->setBool("mana_unlimited_purchased", false);
        // Written out by hand because setSale fixes the bonus to "starter".
        app.getConfig()->setString("inapp2", std::string(R"({"id":"mana450","what":"mana450","bonus":")") + c.bonus +
                                                 R"(","bonusEndTime":)" + std::to_string(g_saleNow + 100) + "}");
        std::unique_ptr<InAppManager> manager(new InAppManager());
        manager->loadProducts(*app.getConfig());
        ShopModule::of(app).setInAppManager(std::move(manager));
        open(kSaleXml);
        ASSERT_TRUE(sale()->isVisible());
        // the purchase's handler sets the flag and tells the mana widgets
        app.getConfig()->setBool("mana_unlimited_purchased", true);
        EventDispatcher::instance().post("update_mana_widget", nullptr);
        frames(1);
        EXPECT_EQ(sale()->isVisible(), c.shownWhileUnlimited);
        // A withdrawn sale also gives up its product id, so a hidden widget holds nothing to sell.
        EXPECT_EQ(sale()->getProductId().empty(), !c.shownWhileUnlimited);
        // and so it opens afterwards
        open(kSaleXml);
        EXPECT_EQ(sale()->isVisible(), c.shownWhileUnlimited);
    }
    app.getConfig()->setBool("mana_unlimited_purchased", false);
}
