// The arrangement of the shop's product list (rows, springs, sale markers, again after a
// purchase) and the light meter that keeps an old, larger value until the reaction shows it.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "ScreensTestSupport.h"
#include "core/JEvent.h"
#include "gui/ProgressBarWidget.h"
#include "shop/ShopModule.h"
#include "title/TitleRegistry.h"
#include "screens/WidgetArrange.h"
#include "shop/InAppManager.h"

namespace {

// Time stands still at a moment 100 seconds before the bonusEndTime of 1700000100 in the purchase
// test, so that bonus is still running.
int64_t arrangeTestClock() { return 1700000000; }
// The percent source is handed over as a plain function, so its value lives in a global. The
// fixture does not reset it: a test that depends on it sets it first.
int g_arrangePercent = 0;
int arrangeTestPercent() { return g_arrangePercent; }

class WidgetArrangeTest : public gametest::GameWorldTest, public XmlWidgetTree {
protected:
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&arrangeTestClock);
        app.getConfig()->setDefaults("1", "reagent");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
        SynergyWidget::setPercentSource(&arrangeTestPercent);
    }
    void TearDown() override {
        // The widgets go first, while the percent source and the world they were built in still
        // exist.
        close();
        SynergyWidget::setPercentSource(nullptr);
        gametest::GameWorldTest::TearDown();
    }
    // A new variable for each frame keeps the step at 16 whatever update does with its argument.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            double e = 16;
            root->update(e);
        }
    }
    // The name must exist in the tree, as the result of findChild is used unchecked.
    ofPoint at(const std::string& name) { return root->findChild(name, true)->getPosition(); }
    static std::string boxes(int count, int width) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += "<Widget name='c" + std::to_string(i) + "' width='" + std::to_string(width) + "' height='50'/>";
        return out;
    }

};

}  // namespace

// With springs of 10 and 5, c0 ends at 100 and c1 runs from 110 to 210. c2 would end at 320, past
// the width of 250, so it starts a row at 50 + 5 = 55.
TEST_F(WidgetArrangeTest, ChildrenFillRowsWithTheSpringsAndTheContainerFitsThem) {
    open("<Widget><Widget name='list' width='250' height='10'>" + boxes(3, 100) +
         "</Widget><WidgetArrange name='arrange' container='list' spring='10,5'/></Widget>");
    EXPECT_EQ(at("c0"), ofPoint(0, 0, 0));
    EXPECT_EQ(at("c1"), ofPoint(110, 0, 0));
    EXPECT_EQ(at("c2"), ofPoint(0, 55, 0));
    const ofRectangle list = root->findChild("list", false)->getFrame();
    // The container shrinks to the widest row, 100 + 10 + 100, and takes the height of both rows,
    // 50 + 5 + 50. Its own height of 10 plays no part.
    EXPECT_FLOAT_EQ(list.width, 210);
    EXPECT_FLOAT_EQ(list.height, 105);

    // a first child wider than the container starts a new row at once
    open("<Widget><Widget name='list' width='250' height='10'>" + boxes(1, 300) +
         "</Widget><WidgetArrange name='arrange' container='list' spring='10,5'/></Widget>");
    // The break comes although the row is still empty, and it moves down by the child's own height
    // and the spring, 50 + 5.
    EXPECT_EQ(at("c0"), ofPoint(0, 55, 0));
}

TEST_F(WidgetArrangeTest, WithoutAParentOrAContainerNothingIsArranged) {
    std::unique_ptr<Widget> alone(createWidget("WidgetArrange"));
    alone->prepare();  // no parent: nothing to look in
    open("<Widget><Widget name='list' width='250'>" + boxes(2, 100) +
         "</Widget><WidgetArrange name='arrange' container='other' spring='10'/></Widget>");
    // The container named is not in the tree, so the children keep their places; arranged, c1
    // would stand at 110.
    EXPECT_EQ(at("c1"), ofPoint(0, 0, 0));
    // A single number counts for both directions.
    EXPECT_EQ(dynamic_cast<WidgetArrange*>(root->findChild("arrange", false))->getSpring(), ofPoint(10, 10, 0));
    // Values that are not finite become 0, so they cannot reach the positions.
    open("<Widget><WidgetArrange name='arrange' spring='nan,inf'/></Widget>");
    EXPECT_EQ(dynamic_cast<WidgetArrange*>(root->findChild("arrange", false))->getSpring(), ofPoint(0, 0, 0));
}

TEST_F(WidgetArrangeTest, APurchaseArrangesAgainAndSwitchesTheSaleMarkers) {
    // the products exist only while the device offers purchases
    app.getConfig()->setString("steam_inapp_enable", "1");
    device.setConfig(app.getConfig());
    std::unique_ptr<InAppManager> manager(new InAppManager());
    manager->loadProducts(*app.getConfig());
    // The shop module takes over the manager, which has its products loaded by then.
    ShopModule::of(app).setInAppManager(std::move(manager));
    // The first entry carries both markers and the second has none, so the arranging must also
    // cope with entries that lack them.
    open("<Widget><Widget name='list' width='250'>"
         "<Widget name='mana450' width='100' height='50'><Widget name='is_action' width='100' height='50'/><Widget name='default' width='100' height='50'/></Widget>"
         "<Widget name='mana200' width='100' height='50'/>"
         "</Widget><WidgetArrange name='arrange' container='list' spring='10,5'/></Widget>");
    Widget* sale = root->findChild("is_action", true);
    Widget* plain = root->findChild("default", true);
    EXPECT_FALSE(sale->isVisible());
    EXPECT_TRUE(plain->isVisible());

    app.getConfig()->setString(
        "inapp2", "{\"id\":\"mana450\",\"what\":\"mana450\",\"bonus\":\"starter\",\"bonusEndTime\":1700000100}");
    // At 100 wide the entry ended at 210 and fitted beside the first; at 200 it would end at 310,
    // past 250.
    root->findChild("mana200", true)->setSize(ofRectangle(0, 0, 200, 50));
    // The purchase names mana200 while the markers belong to mana450: one purchase brings the
    // other entries up to date too.
    JEvent bought("event_inapp_buy", nullptr, "{\"id\":\"mana200\"}");
    EventDispatcher::instance().dispatch(&bought);
    EXPECT_TRUE(sale->isVisible());
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(at("mana200"), ofPoint(0, 55, 0)) << "the wider entry moved to a new row";
}

TEST_F(WidgetArrangeTest, TheMeterKeepsTheOldPowerUntilTheReactionShowsItThenEasesPerFrame) {
    g_arrangePercent = 80;
    open("<Widget><SynergyWidget name='meter'><ProgressBarWidget name='_mask' width='100' height='10'/>"
         "</SynergyWidget></Widget>");
    SynergyWidget* meter = dynamic_cast<SynergyWidget*>(root->findChild("meter", false));
    ProgressBarWidget* mask = dynamic_cast<ProgressBarWidget*>(meter->findChild("_mask", false));
    // The mask covers the part that is missing, so 80 percent gives 1 - 0.8 = 0.2.
    EXPECT_NEAR(mask->getValue(), 0.2, 1e-6);

    g_arrangePercent = 50;
    // The first event reports the new power but the meter holds 80; the second one, with the _d
    // ending, starts the easing towards 50.
    EventDispatcher::instance().post("pentagram_power_changed", nullptr);
    step(10);
    EXPECT_FLOAT_EQ(meter->getShownPercent(), 80) << "no easing before the reaction shows it";
    EventDispatcher::instance().post("pentagram_power_changed_d", nullptr);
    step(1);
    // One frame takes 2.6 percent of the gap of 30, so 80 falls to 79.22. The second takes it from
    // the 29.22 left and gives about 78.46.
    EXPECT_NEAR(meter->getShownPercent(), 80 - 30 * 0.026, 1e-4);
    step(1);
    EXPECT_NEAR(meter->getShownPercent(), 80 - 30 * (1 - 0.974 * 0.974), 1e-4) << "2.6 % of what is left";
    EXPECT_NEAR(mask->getValue(), 1 - meter->getShownPercent() * 0.01, 1e-6);

    // leaving the page and showing it again shows the new value
    root->deactivate();
    // Preparing again drops the value held back. Easing could not explain the 50, since one more
    // frame would move the meter by less than one percent.
    root->prepare();
    root->activate();
    step(1);
    EXPECT_FLOAT_EQ(meter->getShownPercent(), 50);
    EXPECT_NEAR(mask->getValue(), 0.5, 1e-6);
}
