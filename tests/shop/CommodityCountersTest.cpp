// The mana counter, commodity quantities and frame timers follow the commodities through the
// event bus; the counter's icon and glow stand by the number's measured width.
#include "shop/CommodityCounters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

// The fixture's clock returns this value, so a test makes time pass by adding seconds to it. It is
// 64 bits wide because one test moves it past 2^32.
int64_t gCountersNow = 1700000000;
int64_t commodityCountersClock() { return gCountersNow; }

const char* const kCountersCommodities =
    "<Commodities><Commodity name='mana'/><Commodity name='hint1'/><Commodity name='hint2'/>"
    "<Commodity name='dotted'/></Commodities>";

// Fixture with a world on the settable clock, a real font for measuring numbers, and widgets built
// from XML text. A test loads the commodities into the registry, loads widgets, calls prepare() on
// them, then changes amounts or the clock and reads the labels. The widgets belong to the fixture,
// so tests hold plain pointers that stay valid until TearDown().
class CommodityCountersTest : public gametest::GameWorldTest {
protected:
    // The classes are registered first, since load() creates widgets by their element name. The
    // clock is set back because tests move it and it outlives the fixture. With a base factor of 1
    // the expected positions can be worked out directly from the XML numbers.
    void SetUp() override {
        registerAllClasses();
        gCountersNow = 1700000000;
        setUpWorld(&commodityCountersClock);
        // The screen scale is shared by the whole process, so a copy is kept here before the
        // factor is changed, and TearDown() writes it back.
        savedScreen = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        GlyphIndexMap* map = new GlyphIndexMap();
        std::unique_ptr<FontManager> fonts(new FontManager());
        ASSERT_NE(fonts->createFont("body", std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf", 20, 24, map),
                  nullptr);
        map->release();
        // The app takes over the font manager here. width() later asks the app for the same "body"
        // font that the counter's label names.
        app.setFontManager(std::move(fonts));
    }
    // The widgets go first, while the world they were built in still stands. The base class takes
    // the world down last.
    void TearDown() override {
        widgets.clear();
        ScreenScale::instance() = savedScreen;
        GameWorldTest::TearDown();
    }
    // Builds the widget named by the root element and fills it from the XML. The result is null
    // when no widget is made or it is not a T, and a widget of the wrong type is destroyed on
    // return. Otherwise the fixture keeps ownership and the caller gets a borrowed pointer.
    template <class T>
    T* load(const std::string& xml) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        std::unique_ptr<Widget> widget(createWidget(document.RootElement()->Value()));
        T* typed = dynamic_cast<T*>(widget.get());
        if (!typed) return nullptr;
        typed->loadXml("", document.RootElement());
        widgets.push_back(std::move(widget));
        return typed;
    }
    // Measures the text in the counter's own font and drops the fraction, giving the whole-pixel
    // width that numberWidth() is compared with.
    int width(const std::string& text) {
        ScalingFont* font = app.getFontManager()->getFont("body");
        return static_cast<int>(ScalingFont::getTextWidth(text.c_str(), font, text.c_str() + text.size(), false));
    }
    Config& config() { return *app.getConfig(); }

    ScreenScale savedScreen;
    std::vector<std::unique_ptr<Widget>> widgets;
};

// The number's box runs from x 100 to 220, the icon is 24 wide and the glow 40. The tests'
// expected positions are built from these figures, so they have to change together.
std::string manaCounterXml(const char* anchor) {
    return std::string("<ManaWidget name='mana_counter' width='300' height='40'>"
                       "<Text name='value' x='100' y='4' width='120' height='30' font='body' color='ff102030' anchor='") +
           anchor +
           "'/><Image name='icon' x='0' y='6' width='24' height='24'/><Image name='glow' x='0' y='0' width='40'"
           " height='40'/></ManaWidget>";
}

TEST_F(CommodityCountersTest, TheManaCounterShowsTheAmountInItsColourWithTheIconBesideTheNumber) {
    registry.loadText(kCountersCommodities, "test");
    config().setUInt("initgame_params_mana", 2850);
    struct Case {
        const char* anchor;
        bool unlimited;
        int iconX;  // -1: computed from the number's width
    };
    // A left-anchored number starts at 100, so the icon ends one gap before that. A right-anchored
    // number starts at 220 less its width, so the icon's place depends on the digits. A centred
    // number leaves the icon at the x of 0 given in the XML.
    const Case cases[] = {
        {"W", false, 100 - ManaWidget::kIconGap - 24},
        {"NWs", false, 100 - ManaWidget::kIconGap - 24},
        {"E", false, -1},
        {"SE", true, -1},
        {"C", false, 0},
    };
    for (const Case& c : cases) {
        // Both settings are written for every case, so the unlimited mana of the "SE" row does not
        // carry over into the "C" row.
        config().setString("mana_unlimited_enable", c.unlimited ? "1" : "0");
        config().setString("mana_unlimited_purchased", c.unlimited ? "1" : "0");
        ManaWidget* counter = load<ManaWidget>(manaCounterXml(c.anchor));
        ASSERT_NE(counter, nullptr);
        counter->prepare();
        Label* value = Widget::findLabel(counter, "value", false);
        EXPECT_EQ(value->getText(), "{{color=ff102030}}2850{{/color}}") << c.anchor;
        EXPECT_FALSE(value->isLocalized());
        EXPECT_TRUE(value->isNoFormat());
        // the number shown, bought unlimited mana or not (placed for "666", the icon stood on a
        // four-digit amount's first digit)
        const int w = width("2850");
        // With a width of 0 the right-anchored positions would no longer depend on the number, and
        // the checks below would prove little.
        ASSERT_GT(w, 0);
        EXPECT_EQ(counter->numberWidth(value), w) << c.anchor;
        const int expectedIcon = c.iconX >= 0 ? c.iconX : 100 + 120 - w - ManaWidget::kIconGap - 24;
        EXPECT_EQ(Widget::findImage(counter, "icon", false)->getFrame().x, expectedIcon) << c.anchor;
        EXPECT_EQ(Widget::findImage(counter, "icon", false)->getFrame().y, 6) << c.anchor;
        // The glow is centred on the middle of a number that ends at 220. A width of 60 puts that
        // middle at 190 and the 40-wide glow at 170. The same place is expected for all the
        // anchors.
        EXPECT_EQ(Widget::findImage(counter, "glow", false)->getFrame().x, (100 + 120 - w / 2) - 20) << c.anchor;
        // The counter itself lives on in the fixture until TearDown(), so it is unloaded to stop
        // it following changes during the next case.
        counter->unload();
    }
}

TEST_F(CommodityCountersTest, CountersFollowEveryCommodityChangeUntilUnloaded) {
    registry.loadText(kCountersCommodities, "test");
    ManaWidget* counter = load<ManaWidget>(manaCounterXml("E"));
    CommodityQuantity* hints =
        load<CommodityQuantity>("<CommodityQuantity commodity='hint1'><Text name='value'/></CommodityQuantity>");
    CommodityQuantity* mana =
        load<CommodityQuantity>("<CommodityQuantity commodity='mana'><Text name='value'/></CommodityQuantity>");
    CommodityQuantity* unknown =
        load<CommodityQuantity>("<CommodityQuantity commodity='nothing'><Text name='value' text='K'/></CommodityQuantity>");
    for (Widget* w : std::vector<Widget*>{counter, hints, mana, unknown}) w->prepare();
    EXPECT_EQ(Widget::findLabel(hints, "value", false)->getText(), "0");

    // values written behind the widgets' backs show with the next change of any commodity
    config().setUInt("initgame_params_mana", 40);
    config().setUInt("initgame_params_hint1", 3);
    // None of the four widgets shows hint2, so the new texts prove that a change of one commodity
    // makes the others read their amounts again.
    registry.get("hint2")->add(1, false);
    EXPECT_EQ(Widget::findLabel(counter, "value", false)->getText(), "{{color=ff102030}}40{{/color}}");
    EXPECT_EQ(Widget::findLabel(hints, "value", false)->getText(), "3");
    EXPECT_EQ(Widget::findLabel(mana, "value", false)->getText(), "40");
    // The registry has no commodity called "nothing", so the label keeps the text from its XML.
    EXPECT_EQ(Widget::findLabel(unknown, "value", false)->getText(), "K");

    // The 10 are added as bought and stand beside the 40 free ones in the settings. The widgets
    // show the sum, 50.
    registry.get("mana")->add(10, true);
    EXPECT_EQ(counter->getShownAmount(), 50);
    EXPECT_EQ(Widget::findLabel(mana, "value", false)->getText(), "50");

    counter->unload();
    hints->unload();
    // This raises the stored hints from 3 to 4, but the unloaded widget no longer listens and its
    // label stays at 3.
    registry.get("hint1")->add(1, false);
    EXPECT_EQ(Widget::findLabel(hints, "value", false)->getText(), "3");
    EXPECT_EQ(counter->getShownAmount(), 50);
    // prepared again by "update_mana_widget" once subscribed again
    counter->prepare();
    // Writing the setting announces nothing by itself. The event posted next is what makes the
    // counter read the 7.
    config().setUInt("initgame_params_mana", 7);
    EventDispatcher::instance().post("update_mana_widget", nullptr);
    EXPECT_EQ(counter->getShownAmount(), 17);  // 7 free and the 10 bought
}

// A counter made while the registry had no mana yet binds to it when prepared.
TEST_F(CommodityCountersTest, ACounterMadeBeforeTheRegistryLoadedFindsTheManaWhenPrepared) {
    ManaWidget* counter = load<ManaWidget>(manaCounterXml("E"));
    EXPECT_EQ(counter->getMana(), nullptr);
    registry.loadText(kCountersCommodities, "test");
    // The amount is in place before prepare(), which therefore has to find the mana and write the
    // label in one go.
    config().setUInt("initgame_params_mana", 12);
    counter->prepare();
    EXPECT_EQ(counter->getMana(), registry.get("mana"));
    EXPECT_EQ(Widget::findLabel(counter, "value", false)->getText(), "{{color=ff102030}}12{{/color}}");
}

TEST_F(CommodityCountersTest, AFrameTimerCountsDownWhileTheFrameRunsAndHidesWhenItExpires) {
    registry.loadText(kCountersCommodities, "test");
    // The hint1 timer has the same event and layout as the other one, but its commodity is not a
    // timed frame, so it must never start.
    FrameItemTimer* notAFrame = load<FrameItemTimer>(
        "<FrameItemTimer commodity='hint1' event='commodity_cgf_changed'><Text name='time'/></FrameItemTimer>");
    FrameItemTimer* timer = load<FrameItemTimer>(
        "<FrameItemTimer commodity='dotted' event='commodity_cgf_changed'><Text name='time' color='ff00ff00'/></FrameItemTimer>");
    notAFrame->prepare();
    timer->prepare();
    Label* time = Widget::findLabel(timer, "time", false);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(time->isVisible());

    // bought: the commodity's change starts the timer
    registry.get("dotted")->add(1, true);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(time->isVisible());
    // The frame length passed to update() stays at 16 throughout. What is left is worked out from
    // the clock, which the test moves by hand.
    double frame = 16;
    gCountersNow += 600;
    timer->update(frame);
    // The frame runs for 3600 s, so 3000 are left after 600. The colour in the expected text is
    // the one given in the label's XML.
    EXPECT_EQ(time->getText(), formatDuration(kShortTimeFormat, 3000, 0xff00ff00u));
    EXPECT_TRUE(time->isVisible());

    // another commodity's change is not the frame's: it changes nothing
    registry.get("hint1")->add(1, false);
    notAFrame->update(frame);
    EXPECT_FALSE(notAFrame->isActive());
    EXPECT_FALSE(Widget::findLabel(notAFrame, "time", false)->isVisible());

    // 600 and 3000 make exactly 3600. With nothing left the timer already counts as expired.
    gCountersNow += 3000;
    timer->update(frame);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(time->isVisible());
}

// A frame's stamps are whole seconds: bought before 2^32 s (February 2106) it counts down past
// that second for the whole hour it was bought for, and then its timer hides.
TEST_F(CommodityCountersTest, AFrameTimerCountsDownAcrossTheEndOf32BitSeconds) {
    registry.loadText(kCountersCommodities, "test");
    // The shift is done in 64 bits, as shifting a 32-bit 1 by 32 is undefined. The purchase falls
    // 600 s before 2^32, so its end lies 3000 s after it and would read as just 3000 if cut to 32
    // bits.
    gCountersNow = (int64_t(1) << 32) - 600;
    FrameItemTimer* timer = load<FrameItemTimer>(
        "<FrameItemTimer commodity='dotted' event='commodity_cgf_changed'><Text name='time'/></FrameItemTimer>");
    timer->prepare();
    registry.get("dotted")->add(1, true);
    ASSERT_TRUE(timer->isActive());
    Label* time = Widget::findLabel(timer, "time", false);
    double frame = 16;
    gCountersNow += 700;
    timer->update(frame);
    EXPECT_TRUE(timer->isActive()) << "past 2^32 s, with 2900 s left";
    EXPECT_TRUE(time->isVisible());
    // 700 and 2901 make 3601, one second more than the hour.
    gCountersNow += 2901;
    timer->update(frame);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(time->isVisible());
}

}  // namespace
