// The shop page: the discount notice, the purchase flag, the item flights to the status bar,
// the additional-entry control and the hint dialog's scroll request.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "app/MessageLists.h"
#include "effects/EffectorWidgetSplineMove.h"
#include "game/Commodities.h"
#include "gui/EffectorGroup.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/ScrollView.h"
#include "gui/XmlDocumentCache.h"
#include "title/TitleRegistry.h"
#include "screens/LayoutShop.h"
#include "shop/ShopItem.h"

namespace {

// The same time on each call, so that nothing in the world depends on when the tests are run.
int64_t shopTestClock() { return 1700000000; }

// icon 64 wide at (10, 200) inside its item (the items at (0, 100)); targets on a bar at (0, 0);
// the items come first, so that the item "dotted" is found before the bar's target
const char* const kShopPageXml =
    "<Layout width='1366' height='768'>"
    "  <Widget name='items' x='0' y='100' width='800' height='600'>"
    "    <Widget name='light1' x='0' y='0' width='400' height='84'><Image name='anim_icon' x='10' y='200' width='64' height='64'/></Widget>"
    "    <Widget name='light2' x='0' y='0' width='400' height='84'><Image name='anim_icon' x='10' y='200' width='64' height='64'/></Widget>"
    "    <Widget name='dotted' x='0' y='0' width='400' height='84'><Image name='anim_icon' x='10' y='200' width='64' height='64'/></Widget>"
    "    <Widget name='gray' x='0' y='0' width='400' height='84'><Image name='anim_icon' x='10' y='200' width='64' height='64'/></Widget>"
    "    <Widget name='hint1' x='0' y='0' width='400' height='84'><Image name='anim_icon' x='10' y='200' width='64' height='64'/></Widget>"
    "    <Widget name='light3' x='0' y='0' width='400' height='84'/>"
    "  </Widget>"
    "  <Text name='mana_amount_label' x='400' y='10' width='100' height='40'/>"
    "  <PriceTag name='mana_amount_tag' x='0' y='12' height='20'/>"
    "  <Widget name='status_bar' x='0' y='0' width='1366' height='80'>"
    "    <Widget name='light_box' x='20' y='10' width='64' height='64'>"
    "      <Widget name='pentagram_btn' width='32' height='32'/>"
    "    </Widget>"
    "    <Widget name='dotted' x='100' y='10' width='64' height='64'/>"
    "    <Widget name='gray' x='180' y='10' width='0' height='64'/>"
    "    <Widget name='wah' x='-500' y='-500' width='96' height='96'/>"
    "  </Widget>"
    "</Layout>";

// Builds a LayoutShop from XML text, drives it by hand and takes it down again. At most one page
// is open at a time, and the tests talk to it mainly through the config and posted events, as the
// game around it would.
class LayoutShopTest : public gametest::GameWorldTest {
protected:
    // The classes are registered first, because openPage() makes the page by its class name and
    // the layouts name their widgets by class as well.
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&shopTestClock);
        app.getConfig()->setDefaults("1", "reagent");
        registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    }
    // The page goes before the world, since it still works with the app while it is deactivated
    // and unloaded.
    void TearDown() override {
        closePage();
        gametest::GameWorldTest::TearDown();
    }
    // Closes the page of an earlier call first, so a loop over cases can call it repeatedly.
    // Settings that the page reads while it opens have to be written before this call.
    LayoutShop* openPage(const std::string& xml = kShopPageXml) {
        closePage();
        TiXmlDocument document;
        document.Parse(xml.c_str());
        page.reset(dynamic_cast<LayoutShop*>(createLayout("LayoutShop")));
        page->loadXml("", document.RootElement());
        page->prepare();
        page->activate();
        return page.get();
    }
    // Undoes openPage() in reverse: deactivate, unload, delete. Without a page it does nothing, so
    // openPage() and TearDown() can call it unconditionally.
    void closePage() {
        if (!page) return;
        page->deactivate();
        page->unload();
        page.reset();
    }
    // Advances the page in steps of 10 ms: run(10) is one update and run(1300) is 130. Small steps
    // let queued flights end and start in between as they would over real frames. The step is a
    // new variable each time, so a change made to it by the update would not carry over.
    void run(double ms) {
        for (double t = 0; t < ms; t += 10) {
            double step = 10;
            page->update(step);
        }
    }
    JImage* icon(const std::string& item) {
        return dynamic_cast<JImage*>(page->findChild(item, true)->findChild("anim_icon", true));
    }
    // The event lives on the stack just for the dispatch, with the JSON as its text.
    static void postJson(const std::string& name, const std::string& json) {
        JEvent event(name, nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }
    // The item's name travels as the event's text; the string has to outlive the call to post()
    // only.
    static void postItem(const std::string& item) {
        EventDispatcher::instance().post("event_shop_item_anim", nullptr, &item);
    }
    Config& config() { return *app.getConfig(); }

    std::unique_ptr<LayoutShop> page;
};

}  // namespace

TEST_F(LayoutShopTest, TheDiscountIsAnnouncedOnceUntilTheDiscountsAreCleared) {
    config().setString("price_shop_discounts", "{\"hint1\":-20}");
    // The flag is set by hand, as if an earlier visit had already announced these discounts.
    config().setBool("price_shop_discounts_announced", true);
    openPage();
    EventDispatcher::instance().post("e_shop_discount", nullptr);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 0u) << "already announced";

    // Emptied before the page is opened again, because it is during opening that the page finds no
    // discounts and clears the flag.
    config().setString("price_shop_discounts", "");
    closePage();
    openPage();
    EXPECT_FALSE(config().getBool("price_shop_discounts_announced"));
    EventDispatcher::instance().post("e_shop_discount", nullptr);
    // The first post queues a dialog and sets the flag, the second finds the flag set. The count
    // therefore stays at 1.
    EventDispatcher::instance().post("e_shop_discount", nullptr);
    EXPECT_EQ(app.getDialogManager().waitingCount(), 1u);
    EXPECT_TRUE(config().getBool("price_shop_discounts_announced"));
}

TEST_F(LayoutShopTest, EveryPurchaseButThePentagramNotesThatARealPurchaseWasMade) {
    openPage();
    struct Case {
        const char* json;  // null: an event without data
        bool made;
    };
    // Just the pentagram's id is an exception. A purchase event without data cannot be told to be
    // the pentagram and so counts as a real purchase.
    const Case cases[] = {{"{\"id\":\"inapp_pentagram\"}", false}, {"{\"id\":\"mana200\"}", true}, {nullptr, true}};
    for (const Case& c : cases) {
        // Reset for each case; otherwise the true left by "mana200" would hide a failure of the
        // case without data.
        config().setBool("inapp_made", false);
        if (c.json) {
            postJson("event_inapp_buy", c.json);
        } else {
            EventDispatcher::instance().post("event_inapp_buy", nullptr);
        }
        EXPECT_EQ(config().getBool("inapp_made"), c.made) << (c.json ? c.json : "no data");
    }
}

TEST_F(LayoutShopTest, AFlightThatCannotStartPostsThePowerChangeAtOnceAndMovesNothing) {
    // The 10 is the length of "status_bar", the text taken out; the new name may be shorter. The
    // first match is the bar's own name attribute, so the bar and its targets stay in the page but
    // can no longer be found under the expected name.
    const std::string noBar = std::string(kShopPageXml).replace(std::string(kShopPageXml).find("status_bar"), 10, "other_bar");
    struct Case {
        const char* what;
        std::string xml;
        const char* item;
    };
    // Each case lacks one thing a flight needs. "light1" has its icon but no bar to fly to,
    // "hint1" has an icon but no target assigned, and "gray" has a target whose width is 0.
    const Case cases[] = {{"no anim_icon", kShopPageXml, "light3"},
                          {"no status bar", noBar, "light1"},
                          {"name outside the table", kShopPageXml, "hint1"},
                          {"a target 0 wide", kShopPageXml, "gray"},
                          {"no item of that name", kShopPageXml, "light9"}};
    for (const Case& c : cases) {
        openPage(c.xml);
        gametest::EventCounter events({"pentagram_power_changed", "play_wah_anim"});
        postItem(c.item);
        // Exactly one event: the power change normally comes at the end of a light's flight, so
        // without a flight it has to be posted at once or its listeners would never hear of the
        // purchase. The wah is not played.
        EXPECT_EQ(events.seen, std::vector<std::string>{"pentagram_power_changed"}) << c.what;
        EXPECT_TRUE(page->getFlights().empty()) << c.what;
        // The wah still stands where the XML put it, so a refused flight leaves no half-made
        // preparation behind.
        EXPECT_EQ(page->findChild("wah", true)->getPosition().x, -500) << c.what;
    }
}

TEST_F(LayoutShopTest, ADottedFlightArcsStraightAndALightFlightPostsThePowerAfterTheWah) {
    openPage();
    gametest::EventCounter events({"pentagram_power_changed", "play_wah_anim"});
    // Called directly and not through the event, to see from the result that the flight has
    // started. Its effectors can then be inspected before the first update moves the icon.
    EXPECT_TRUE(page->playItemFlight("dotted"));
    // the arc: start, (end x + 0, middle y), end; the end is the target's origin in the
    // icon's parent space (the bar at 0, the item at y 100)
    EffectorGroup* group = dynamic_cast<EffectorGroup*>(page->getFlights().entries.front().effector);
    ASSERT_NE(group, nullptr);
    EffectorWidgetSplineMove* arc = nullptr;
    // The flight is a group of several effectors; the loop picks out the one that moves the icon
    // along a curve.
    for (EffectorEntry& entry : group->entries)
        if (auto* spline = dynamic_cast<EffectorWidgetSplineMove*>(entry.effector)) arc = spline;
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->points.size(), 3u);
    EXPECT_FLOAT_EQ(arc->points[0].x, 10);
    EXPECT_FLOAT_EQ(arc->points[0].y, 200);
    // The target is at (100, 10) on the bar at (0, 0), and the icon's parent is at (0, 100) on the
    // page. In the parent's space the end is therefore (100 - 0, 10 - 100) = (100, -90).
    EXPECT_FLOAT_EQ(arc->points[2].x, 100);
    EXPECT_FLOAT_EQ(arc->points[2].y, -90);
    // The middle point has the end's x and the mean height, (200 + -90) / 2 = 55.
    EXPECT_FLOAT_EQ(arc->points[1].x, 100);
    EXPECT_FLOAT_EQ(arc->points[1].y, 55);
    // the wah is centred on the dotted target itself
    EXPECT_FLOAT_EQ(page->findChild("wah", true)->getPosition().x, 100 - 16);
    // Long enough for the whole flight. A dotted item ends with the wah alone; the power change
    // belongs to the lights.
    run(1300);
    EXPECT_EQ(events.seen, std::vector<std::string>{"play_wah_anim"});

    // Cleared so that the next list holds the light's events alone and shows their order, the wah
    // before the power change.
    events.seen.clear();
    postItem("light2");
    run(1300);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"play_wah_anim", "pentagram_power_changed"}));
    // centred on the light target's parent, the light box at (20, 10)
    EXPECT_FLOAT_EQ(page->findChild("wah", true)->getPosition().x, 20 - 16);
    // The wah is 96 wide and high and the light box 64, so its corner is at 20 + (64 - 96) / 2 = 4
    // and 10 - 16 = -6. Centred on the 32 wide button inside the box, x would be 20 - 32 = -12.
    EXPECT_FLOAT_EQ(page->findChild("wah", true)->getPosition().y, 10 - 16);
}

TEST_F(LayoutShopTest, PurchasesFlyOneAfterAnotherAndTheIconRestsTransparentAtItsStart) {
    openPage();
    gametest::EventCounter events({"play_wah_anim"});
    postItem("light1");
    // Posted while the first flight has not ended, so this one has to queue.
    postItem("light2");
    run(300);
    JImage* first = icon("light1");
    JImage* second = icon("light2");
    EXPECT_NE(first->getPosition().y, 200) << "the first flight is under way";
    EXPECT_FLOAT_EQ(second->getPosition().y, 200) << "the second waits";
    // 1200 ms in total: the first flight has ended with its wah and the second is on its way. The
    // last run brings the total to 2500 ms, when both are done.
    run(900);
    EXPECT_EQ(events.seen.size(), 1u);
    EXPECT_NE(second->getPosition().y, 200) << "the second flies once the first ended";
    run(1300);
    EXPECT_EQ(events.seen.size(), 2u);
    // Position and size have to be restored, because the next purchase of the same item flies from
    // here again. The tolerance of 0.01 takes up rounding from moving and scaling.
    for (JImage* image : {first, second}) {
        EXPECT_NEAR(image->getPosition().x, 10, 0.01);
        EXPECT_NEAR(image->getPosition().y, 200, 0.01);
        EXPECT_NEAR(image->getFrame().width, 64, 0.01);
        EXPECT_NEAR(image->getFrame().height, 64, 0.01);
        EXPECT_FLOAT_EQ(image->getAlpha(), 0);
    }
    EXPECT_TRUE(page->getFlights().empty());
}

TEST_F(LayoutShopTest, TheManaLabelShowsTheManaAndAShopItemTakesItsPrice) {
    // The 9 is the length of "</Layout>"; the shop item is put in just before the closing tag,
    // which is added again.
    const std::string xml = std::string(kShopPageXml).replace(
        std::string(kShopPageXml).find("</Layout>"), 9,
        "<ShopItem name='shop_light1' commodity='light1' price='price_shop_light1' width='10' height='10'>"
        "  <Button name='buy' width='10' height='10'/></ShopItem></Layout>");
    // an empty light: its whole price is due (a partly full one costs the missing share)
    config().setUInt("initgame_params_light_type", 1);
    // With the light at 0 the full price is due, here 200: the mana falls from 1000 to 800.
    config().setUInt("initgame_params_light_power", 0);
    openPage(xml);
    // One update brings the label up to date; after the purchase it takes another one.
    run(10);
    Label* label = dynamic_cast<Label*>(page->findChild("mana_amount_label", true));
    EXPECT_EQ(label->getText(), "1000");
    gametest::EventCounter events({"event_shop_item_anim"});
    ShopItem* item = dynamic_cast<ShopItem*>(page->findChild("shop_light1", true));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->buy());
    run(10);
    EXPECT_EQ(label->getText(), "800");
    // the tag stands right of the label's text, measured anew (without fonts: no text width)
    EXPECT_FLOAT_EQ(page->findChild("mana_amount_tag", true)->getPosition().x,
                    400 + 50 + label->getMeasuredRect().width / 2 + 5);
    EXPECT_EQ(events.seen, std::vector<std::string>{"event_shop_item_anim"});
}

TEST_F(LayoutShopTest, TheAdditionalEntryFollowsTheSettingAndTheLight) {
    struct Case {
        const char* setting;
        const char* shown;  // "" for none
    };
    // With an unlimited light the pentagram offer gives way to the bonus pack of the same kind. A
    // name that matches no child shows none of them.
    const Case cases[] = {{"add_pentagram_rm", "add_bonuspack_rm"},  // the demo light is unlimited
                          {"add_bonuspack", "add_bonuspack"},
                          {"no_such_child", ""}};
    for (const Case& c : cases) {
        config().setString("social_net_additional_commodity", c.setting);
        // Set up before the page opens, since the event is posted during opening.
        gametest::EventCounter events({"event_scrollview_content_changed"});
        openPage(
            "<Layout><AdditionalControll name='additional'>"
            "<Widget name='add_pentagram_rm'/><Widget name='add_bonuspack_rm'/><Widget name='add_bonuspack'/>"
            "</AdditionalControll></Layout>");
        Widget* control = page->findChild("additional", false);
        // Checks the hidden children as well as the shown one: exactly the child named in the case
        // may be visible, and for "" none.
        for (const char* name : {"add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack"})
            EXPECT_EQ(control->findChild(name, false)->isVisible(), std::string(name) == c.shown) << c.setting << " " << name;
        // One event in each case, even when nothing is shown, because hiding entries changes the
        // list's content too.
        EXPECT_EQ(events.seen.size(), 1u) << c.setting;
    }
}

TEST_F(LayoutShopTest, AHintDialogsShopRequestScrollsTheListToTheHint) {
    // Eight items of 150 make 1200 when stacked, four times the view's 300, so hint2, the seventh,
    // is out of sight until the list scrolls.
    std::string items;
    for (const char* name : {"light1", "light2", "light3", "dotted", "gray", "hint1", "hint2", "hint3"})
        items += std::string("<Widget name='") + name + "' width='400' height='150'/>";
    // Left in the queue before the page exists, as a dialog on an earlier page would do; the page
    // picks it up by itself.
    app.getMessageLists().add("q_scroll_to_element", "{\"scrollID\":\"scroll_field\",\"itemID\":\"hint2\"}");
    openPage("<Layout><ScrollView name='scroll_field' x='0' y='100' width='400' height='300'>" + items +
             "</ScrollView></Layout>");
    ScrollView* list = dynamic_cast<ScrollView*>(page->findChild("scroll_field", true));
    ASSERT_NE(list, nullptr);
    run(2000);
    Widget* hint = list->getContent()->findChild("hint2", false);
    // The item's place in the content plus the content's offset in the view. With hint2 at 900 and
    // the content moved to -750, for example, the top is 150 and the bottom 300, just inside.
    const float top = hint->getPosition().y + list->getContent()->getPosition().y;
    EXPECT_GE(top, -1) << "hint2 is inside the view";
    EXPECT_LE(top + 150, 301);
    // An empty answer means that the page removed the request, so it cannot scroll the list again
    // on a later visit.
    EXPECT_TRUE(app.getMessageLists().pop("q_scroll_to_element").empty()) << "the request was taken";
}
