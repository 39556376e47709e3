// Bonus-pack pictures: one commodity with its icon and amount, and a pack's contents in the
// "small" (one item) or "big" (several items) part of a layout.
#include "shop/CommodityWidgets.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "DemoImages.h"
#include "GameWorld.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

// The clock stands still, as nothing in these tests depends on time passing.
int64_t commodityWidgetsClock() { return 1700000000; }

// A bonus-pack layout: "small" with a text "mana" and the widget "bonus", "big" with "mana",
// "bonus1" and "bonus2".
const char* const kPackLayout =
    "<BonusPackWidget name='abox'>"
    "  <Widget name='small'><Text name='mana'/>"
    "    <CommodityWidget name='bonus'><Image name='img'/><Text name='amount'/></CommodityWidget></Widget>"
    "  <Widget name='big'><Text name='mana'/>"
    "    <CommodityWidget name='bonus1'><Image name='img'/><Text name='amount'/></CommodityWidget>"
    "    <CommodityWidget name='bonus2'><Image name='img'/><Text name='amount'/></CommodityWidget></Widget>"
    "  <Widget name='x2box'><Text name='x2mana'/></Widget>"
    "</BonusPackWidget>";

// Fixture with four commodities that have icons and an image manager whose use counts can be read.
// It holds one widget tree at a time. A test loads a layout, fills it, and then asks for texts and
// visibility by paths such as "small/bonus/amount".
class CommodityWidgetsTest : public gametest::GameWorldTest {
protected:
    // The image manager's variant has the same name as the aspect folder and a scale of 1. It is
    // set up completely before the app takes it over.
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&commodityWidgetsClock);
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"1366x768", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        // A borrowed pointer, taken before the move below leaves the local owner empty. It is
        // valid for as long as the app keeps this manager.
        images = manager.get();
        app.setImageManager(std::move(manager));
        registry.loadText("<Commodities><Commodity name='mana' icon='/shop/mana.png'/>"
                          "<Commodity name='hint1' icon='/shop/hint1.png'/><Commodity name='key' icon='/shop/hint2.png'/>"
                          "<Commodity name='light1' icon='/shop/light1.png'/></Commodities>",
                          "test");
    }
    // The widgets give their icons back to the image manager when they are destroyed, so the tree
    // has to go while the world and its manager still exist.
    void TearDown() override {
        root.reset();
        GameWorldTest::TearDown();
    }
    // Replaces the current tree, which makes pointers into the previous one invalid. The result is
    // null when the root element names no known widget, and the fixture keeps ownership.
    Widget* load(const std::string& xml) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        root.reset(createWidget(document.RootElement()->Value()));
        if (root) root->loadXml("", document.RootElement());
        return root.get();
    }
    // Walks down from the root, one name for each part of the path. For "small/mana" the first
    // turn finds "small" and moves the start to 6, and the second finds no further slash, looks up
    // "mana" and stops. A missing name ends the walk with null.
    Widget* at(const std::string& path) {
        Widget* w = root.get();
        std::size_t start = 0;
        while (w && start <= path.size()) {
            const std::size_t cut = path.find('/', start);
            w = w->findChild(path.substr(start, cut == std::string::npos ? std::string::npos : cut - start), false);
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
        return w;
    }
    // A path that leads nowhere, or to something other than a label, gives "(none)", so a failed
    // check prints a readable value instead of crashing.
    std::string text(const std::string& path) {
        Label* label = dynamic_cast<Label*>(at(path));
        return label ? label->getText() : "(none)";
    }
    // A path that leads nowhere counts as not shown.
    bool shown(const std::string& path) {
        Widget* w = at(path);
        return w && w->isVisible();
    }
    // Builds a pack without going through the registry's own packs. Amounts are taken as they are,
    // including -1. The items point to commodities of the registry, so the pack must not outlive
    // it.
    BonusPack pack(std::initializer_list<std::pair<const char*, int>> items, const std::string& packText = "") {
        BonusPack made;
        made.name = "test_pack";
        made.text = packText;
        for (const auto& item : items) {
            BonusPackItem entry;
            entry.commodity = registry.get(item.first);
            entry.amount = item.second;
            made.items.push_back(entry);
        }
        return made;
    }
    // Tells an image that the manager has no entry for, -1, from one that it knows but nobody uses
    // at the moment, 0.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images->findEntry(name, false, 0, &state, &count)) return -1;
        return static_cast<int>(count);
    }

    ImageManager* images = nullptr;
    std::unique_ptr<Widget> root;
};

TEST_F(CommodityWidgetsTest, APackFillsTheSmallOrTheBigPartOfItsLayout) {
    struct Case {
        const char* what;
        BonusPack contents;
        std::vector<const char*> visible, hidden;
        std::vector<std::pair<const char*, const char*>> texts;
    };
    // One item goes to "small" and several go to "big". Mana is written into the text with a plus
    // sign, or as "?" for -1, and other goods go to a commodity widget. With mana and one hint,
    // the hint takes "bonus2" and "bonus1" is hidden. A pack with its own text shows that text in
    // place of its goods.
    const Case cases[] = {
        {"100 mana", pack({{"mana", 100}}), {"small", "small/mana"}, {"big", "small/bonus"},
         {{"small/mana", "+100"}}},
        {"mana of -1", pack({{"mana", -1}}), {"small"}, {"big", "small/bonus"}, {{"small/mana", "?"}}},
        {"one hint", pack({{"hint1", 3}}), {"small", "small/bonus"}, {"big", "small/mana"},
         {{"small/bonus/amount", "3"}}},
        {"a text", pack({{"hint1", 3}}, "PACK_TEXT"), {"small", "small/mana"}, {"small/bonus"},
         {{"small/mana", "PACK_TEXT"}}},
        {"mana and a hint", pack({{"mana", 250}, {"hint1", 2}}), {"big", "big/bonus2"}, {"small", "big/bonus1"},
         {{"big/mana", "+250"}, {"big/bonus2/amount", "2"}}},
        {"two goods", pack({{"hint1", 2}, {"key", 1}}), {"big", "big/bonus1", "big/bonus2"}, {"small", "big/mana"},
         {{"big/bonus1/amount", "2"}, {"big/bonus2/amount", "1"}}},
    };
    for (const Case& c : cases) {
        // The layout is loaded anew for each case, as filling it hides parts that the next case
        // may need.
        load(kPackLayout);
        showBonusPackContents(root.get(), &c.contents, true);
        EXPECT_TRUE(root->isVisible()) << c.what;
        for (const char* path : c.visible) EXPECT_TRUE(shown(path)) << c.what << ": " << path;
        for (const char* path : c.hidden) EXPECT_FALSE(shown(path)) << c.what << ": " << path;
        for (const auto& t : c.texts) EXPECT_EQ(text(t.first), t.second) << c.what << ": " << t.first;
        // The text is shown as it stands and not looked up as a translation key, even when it
        // comes from the pack.
        EXPECT_FALSE(at("small/mana") && dynamic_cast<Label*>(at("small/mana"))->isLocalized()) << c.what;
    }
    // The tree is still the one of the last case, two goods, so the second widget holds the key.
    CommodityWidget* second = findCommodityWidget(root.get(), "bonus2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getCommodity(), registry.get("key"));
    // A child with this name exists, but it is a plain widget, and the search accepts commodity
    // widgets only.
    EXPECT_EQ(findCommodityWidget(root.get(), "small"), nullptr);
}

TEST_F(CommodityWidgetsTest, AnEmptyPackHidesTheWidgetOrOnlyItsParts) {
    const BonusPack empty = pack({});
    load(kPackLayout);
    // With true as the last argument, an empty pack hides the whole layout.
    showBonusPackContents(root.get(), &empty, true);
    EXPECT_FALSE(root->isVisible());

    load(kPackLayout);
    // A null pack is treated like an empty one. With false the layout and its "small" part stay
    // visible and just their contents are hidden.
    showBonusPackContents(root.get(), nullptr, false);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(shown("small"));
    EXPECT_FALSE(shown("small/mana"));
    EXPECT_FALSE(shown("small/bonus"));
    EXPECT_FALSE(shown("big"));
}

TEST_F(CommodityWidgetsTest, ManaAmountsAndTheDoubledManaBadge) {
    // the mana of a CommodityWidget rather than a text
    load("<Widget name='p'><Widget name='inner'><CommodityWidget name='mana'><Text name='amount'/></CommodityWidget>"
         "</Widget></Widget>");
    // The target sits two levels below the root and is still found. A commodity widget shows the
    // bare number, 100, whereas a mana text would show "+100".
    showManaAmount(root.get(), 100);
    CommodityWidget* mana = findCommodityWidget(root.get(), "mana");
    ASSERT_NE(mana, nullptr);
    EXPECT_EQ(mana->getCommodity(), registry.get("mana"));
    EXPECT_EQ(mana->getAmount(), 100);
    EXPECT_EQ(text("inner/mana/amount"), "100");

    load(kPackLayout);
    // With false the layout itself is hidden, but its parts are still switched over to the badge
    // and the doubled amount is written into it.
    showDoubleManaBox(false, root.get(), 500);
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(shown("small"));
    EXPECT_FALSE(shown("big"));
    EXPECT_TRUE(shown("x2box"));
    EXPECT_EQ(text("x2box/x2mana"), "+500");
}

// The lights look for their amount among the direct children only.
TEST_F(CommodityWidgetsTest, TheAmountOfALightIsADirectChild) {
    struct Case {
        const char* commodity;
        const char* xml;
        const char* path;
        const char* amount;
    };
    // In the first row the amount lies inside a box, where a light does not look, so the "K" from
    // the XML remains. The second row has it as a direct child and gets 4. The third has the same
    // nesting as the first, but a hint searches deeper and finds it.
    const Case cases[] = {
        {"light1", "<CommodityWidget name='w'><Widget name='box'><Text name='amount' text='K'/></Widget></CommodityWidget>",
         "box/amount", "K"},
        {"light1", "<CommodityWidget name='w'><Text name='amount'/></CommodityWidget>", "amount", "4"},
        {"hint1", "<CommodityWidget name='w'><Widget name='box'><Text name='amount'/></Widget></CommodityWidget>",
         "box/amount", "4"},
    };
    for (const Case& c : cases) {
        CommodityWidget* widget = dynamic_cast<CommodityWidget*>(load(c.xml));
        ASSERT_NE(widget, nullptr);
        widget->setCommodity(registry.get(c.commodity));
        widget->setAmount(4);
        // The label is read after refresh(), which brings the commodity and the amount set above
        // into the children.
        widget->refresh();
        EXPECT_EQ(text(c.path), c.amount) << c.commodity << " " << c.xml;
    }
}

// The icon is taken from the image manager when shown and given back under the same name when
// the widget shows another commodity, is unloaded or goes.
TEST_F(CommodityWidgetsTest, TheIconIsGivenBackUnderTheNameItWasTakenWith) {
    CommodityWidget* widget =
        dynamic_cast<CommodityWidget*>(load("<CommodityWidget name='w'><Image name='img'/></CommodityWidget>"));
    ASSERT_NE(widget, nullptr);
    widget->setCommodity(registry.get("hint1"));
    widget->refresh();
    EXPECT_EQ(useCount("/shop/hint1.png"), 1);
    EXPECT_NE(Widget::findImage(widget, "img", false)->getImage(), nullptr);
    // Refreshing with the same commodity must not take the icon a second time, or one release
    // would leave it in use for good.
    widget->refresh();
    EXPECT_EQ(useCount("/shop/hint1.png"), 1);
    // After the next refresh the old icon is back at 0 and the new one at 1. The widget therefore
    // has to release under the name it took, not under that of the commodity it now holds.
    widget->setCommodity(registry.get("key"));
    widget->refresh();
    EXPECT_EQ(useCount("/shop/hint1.png"), 0);
    EXPECT_EQ(useCount("/shop/hint2.png"), 1);
    // Unloading gives the icon back and also clears the commodity and the picture, so the widget
    // needs a new commodity before it can show one again.
    widget->unload();
    EXPECT_EQ(useCount("/shop/hint2.png"), 0);
    EXPECT_EQ(widget->getCommodity(), nullptr);
    EXPECT_EQ(Widget::findImage(widget, "img", false)->getImage(), nullptr);

    widget->setCommodity(registry.get("mana"));
    widget->refresh();
    EXPECT_EQ(useCount("/shop/mana.png"), 1);
    // The tree is destroyed without an unload() this time, so the destructor has to give the icon
    // back.
    root.reset();
    EXPECT_EQ(useCount("/shop/mana.png"), 0);
}

}  // namespace
