// The head-up display's values: refreshing at preparation and on the bound event only, the
// bottle, level, skill point and experience texts, the experience bar, and the purse's flash
// shared by every purse on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "RPGActorWorld.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "title/TitleRegistry.h"
#include "rpg/RPGUIEvent.h"
#include "rpg/RpgRegistry.h"
#include "shop/FlashColor.h"
#include "utils/StringUtils.h"

namespace {

using namespace rpg;

// Widgets are built from small XML layouts through the class factory and driven by hand: a test
// changes the hero, a bottle or the gold, posts an event or runs a frame, then reads the label
// back. The flash state belongs to RPGPurse itself and outlives each widget, so it is reset on
// both sides of a test.
class RPGHudValuesFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        rpgactors::ActorWorldTest::SetUp();
        // The factory finds a class by its tag name, so both registrations must come before the
        // first hudLayout call.
        registerAllClasses();
        registerRpgClasses();
        initHero();
        RPGPurse::resetFlash();
    }
    void TearDown() override {
        // The widgets go first, while the world and the event bus they are bound to still stand;
        // the base fixture takes those down last.
        widgets_.clear();
        RPGPurse::resetFlash();
        rpgactors::ActorWorldTest::TearDown();
    }
    // A widget made by the class factory from a small layout, loaded and prepared.
    template <class W = Widget>
    W& hudLayout(const std::string& xml) {
        // The document dies when this function returns, so a widget can keep no pointer into its
        // XML after loading.
        TiXmlDocument document;
        document.Parse(xml.c_str());
        TiXmlElement* root = document.RootElement();
        Widget* widget = createWidget(root->Value());
        EXPECT_NE(widget, nullptr) << root->Value();
        // Ownership passes to the list before loading. The returned reference stays good when the
        // list grows, since only the owning pointers move.
        widgets_.emplace_back(widget);
        widget->loadXml("", root);
        widget->prepare();
        W* typed = dynamic_cast<W*>(widget);
        EXPECT_NE(typed, nullptr);
        return *typed;
    }
    static std::string hudText(Widget& widget, const std::string& name) {
        // A missing label gives "(none)", which no layout here uses as text, so it can't be
        // mistaken for an empty label.
        Label* label = Widget::findLabel(&widget, name, true);
        return label ? label->getText() : std::string("(none)");
    }
    // The widget must have a label named "text"; the result of the search is used unchecked.
    static uint32_t hudColor(Widget& widget) { return Widget::findLabel(&widget, "text", true)->getTextColor(); }
    static void hudPost(const std::string& name) { EventDispatcher::instance().post(name, nullptr); }
    static void hudFrame(const std::vector<Widget*>& widgets, double ms) {
        for (Widget* widget : widgets) {
            // Each widget gets its own copy of the frame's time, so nothing an update does to it
            // reaches the next widget in the list.
            double elapsed = ms;
            widget->update(elapsed);
        }
    }

    // The entries stand in order of creation, which lets a test destroy its first widget through
    // front(); the emptied slot is harmless to the clearing in TearDown.
    std::vector<std::unique_ptr<Widget>> widgets_;
};

TEST_F(RPGHudValuesFixture, ValuesRefreshAtPreparationAndOnTheirEventOnly) {
    // The change is applied after preparation, so "before" is what prepare() read and "after" is
    // what the event brought. The 5.9 of the first bottle must show as "5": the count is cut, not
    // rounded.
    struct Case {
        const char* layout;
        void (*change)();
        const char* before;
        const char* after;
    } cases[] = {
        {R"(<RPGLevel event="e_level"><Text name="text" text="?"/></RPGLevel>)",
         [] { hero().getLevel().setValue(4); }, "0", "4"},
        {R"(<RPGSkillPoint event="e_points"><Text name="text" text="?"/></RPGSkillPoint>)",
         [] { hero().getSkillPoints().setValue(7); }, "3", "7"},
        {R"(<RPGItemWidget event="e_mana" type="1"><Text name="text" text="?"/></RPGItemWidget>)",
         [] { game().getBottle(1)->setValue(5.9); }, "1", "5"},
        {R"(<RPGItemWidget event="e_health" type="2"><Text name="text" text="?"/></RPGItemWidget>)",
         [] { game().getBottle(2)->setValue(2); }, "0", "2"},
    };
    // The values are put back for each row because the hero and the bottles are shared by all
    // rows; the earlier widgets also stay alive, but listen to other events.
    for (const Case& c : cases) {
        hero().getLevel().setValue(0);
        hero().getSkillPoints().setValue(3);
        game().getBottle(1)->setValue(1);
        game().getBottle(2)->setValue(0);
        Widget& widget = hudLayout(c.layout);
        const std::string event = dynamic_cast<RPGUIEvent&>(widget).getBoundEvent();
        EXPECT_EQ(hudText(widget, "text"), c.before) << c.layout;
        c.change();
        // A frame and a foreign event both pass after the change, so neither update() nor the
        // posting of just anything may refresh the text.
        hudFrame({&widget}, 16);
        hudPost("e_unrelated");
        EXPECT_EQ(hudText(widget, "text"), c.before) << "not polled: " << c.layout;
        hudPost(event);
        EXPECT_EQ(hudText(widget, "text"), c.after) << c.layout;
    }
}

TEST_F(RPGHudValuesFixture, WithoutAnEventTheValueIsShownOnceAndAMissingBottleKeepsTheLayoutsText) {
    hero().getLevel().setValue(2);
    Widget& level = hudLayout(R"(<RPGLevel><Text name="text" text="?"/></RPGLevel>)");
    EXPECT_EQ(hudText(level, "text"), "2");
    hero().getLevel().setValue(3);
    // With no event in the layout, neither a nameless event nor a level event sent by name may
    // reach the widget, so the 2 read at preparation stays although the level is now 3.
    hudPost("");
    hudPost("e_rpg_change_level");
    EXPECT_EQ(hudText(level, "text"), "2");

    // Bottles 1 and 2 exist; these numbers lie on either side of them. Neither preparation nor the
    // event may overwrite the "x".
    for (const char* type : {"0", "3", "-1"}) {
        Widget& bottle = hudLayout(std::string(R"(<RPGItemWidget event="e_b" type=")") + type +
                                   R"("><Text name="text" text="x"/></RPGItemWidget>)");
        hudPost("e_b");
        EXPECT_EQ(hudText(bottle, "text"), "x") << type;
    }
    // a child of the wrong class is not used
    Widget& wrong = hudLayout(R"(<RPGSkillPoint event="e_p"><Image name="text"/></RPGSkillPoint>)");
    hudPost("e_p");
    EXPECT_EQ(hudText(wrong, "text"), "(none)");
}

TEST_F(RPGHudValuesFixture, TwoWidgetsOnOneEventBothRefreshAndTheEventGoesOn) {
    Widget& a = hudLayout(R"(<RPGLevel event="e_shared"><Text name="text"/></RPGLevel>)");
    Widget& b = hudLayout(R"(<RPGSkillPoint event="e_shared"><Text name="text"/></RPGSkillPoint>)");
    // The log subscribes after both widgets, so it hears the event only if neither of them stops
    // it.
    rpgactors::ActorEventLog after({"e_shared"});
    hero().getLevel().setValue(6);
    hero().getSkillPoints().setValue(9);
    hudPost("e_shared");
    EXPECT_EQ(hudText(a, "text"), "6");
    EXPECT_EQ(hudText(b, "text"), "9");
    EXPECT_EQ(after.seen.size(), 1u) << "a listener after them still hears it";

    // unloaded, a widget leaves the bus
    a.unload();
    // The level drops from 6 to 1, so a handler still bound would show "1". The widget object
    // itself lives on and can still be read.
    hero().getLevel().setValue(1);
    hudPost("e_shared");
    EXPECT_EQ(hudText(a, "text"), "6");
}

TEST_F(RPGHudValuesFixture, ExperienceShowsItsShareOfTheLevel) {
    // The label shows total experience over the level's upper threshold, while the bar shows the
    // share within the level. Level 1 runs from 100 to 300, so 140 gives (140 - 100) / 200 = 0.2;
    // level 2 runs from 300 to 600, so 450 gives 0.5.
    struct Case {
        int level;
        int experience;
        const char* text;
        bool barShown;
        double bar;
    } cases[] = {
        {1, 140, "140/300", true, 0.2},
        {0, 50, "50/100", true, 0.5},
        {0, 0, "0/100", true, 0.0},
        {2, 450, "450/600", true, 0.5},
        {Experience::kMaxLevel, 999999, nullptr, false, 0},
        {Experience::kMaxLevel + 3, 5, nullptr, false, 0},
    };
    auto& widget = hudLayout<RPGExperience>(
        R"(<RPGExperience event="e_exp"><ProgressBarWidget name="bar"/><Text name="exp"/></RPGExperience>)");
    auto* bar = dynamic_cast<ProgressBarWidget*>(widget.findChild("bar", true));
    for (const Case& c : cases) {
        // the hero's level follows his experience: the level is set after it
        hero().getExperience().setValue(c.experience);
        hero().getLevel().setValue(c.level);
        hudPost("e_exp");
        // From the last level on the label keeps the threshold of kMaxLevel, even for a level
        // three above it, and the bar is hidden.
        const std::string last = std::to_string(c.experience) + "/" +
                                 std::to_string(hero().getExperience().getThreshold(Experience::kMaxLevel));
        EXPECT_EQ(hudText(widget, "exp"), c.text ? c.text : last) << c.level;
        EXPECT_EQ(bar->isVisible(), c.barShown) << c.level;
        if (c.barShown) EXPECT_NEAR(bar->getValue(), c.bar, 1e-9) << c.level;
    }
    // the bar comes back below the last level
    hero().getExperience().setValue(200);
    hero().getLevel().setValue(1);
    hudPost("e_exp");
    EXPECT_TRUE(bar->isVisible());
    // (200 - 100) / (300 - 100) is 0.5 again.
    EXPECT_NEAR(bar->getValue(), 0.5, 1e-9);

    // without its bar the widget shows nothing, not even the label
    Widget& bare = hudLayout(R"(<RPGExperience event="e_exp"><Text name="exp" text="-"/></RPGExperience>)");
    hudPost("e_exp");
    EXPECT_EQ(hudText(bare, "exp"), "-");
}

// The flash colour is a property of the label, not of the purse, and is written alpha first like
// the text colour.
const char* const kHudPurse =
    R"(<RPGPurse event="e_money"><Text name="text" color="ffffffff" text="?">)"
    R"(<Properties><Property key="flash_color">ff0000ff</Property></Properties></Text></RPGPurse>)";

TEST_F(RPGHudValuesFixture, ThePurseFlashesFromTheFlashColourToItsOwnForOneAndAHalfSeconds) {
    Widget& purse = hudLayout(kHudPurse);
    const uint32_t base = 0xFFFFFFFFu;
    const uint32_t flash = 0xFF0000FFu;
    hudPost("e_added_gold");
    // One swing from the flash colour to the base and back takes 1000 ms, so the 1500 ms end on
    // the base: flash at 0, base at 500, flash at 1000, base at 1500. The frame of 0 ms shows that
    // the first colour is set without waiting for time to pass.
    struct Step {
        double ms;
        uint32_t color;
    } steps[] = {
        {0, flash},
        {250, lerpColor(flash, base, 0.5f)},
        {250, base},
        {250, lerpColor(base, flash, 0.5f)},
        {250, flash},
        {250, lerpColor(flash, base, 0.5f)},
        {250, base},
    };
    double at = 0;
    for (const Step& s : steps) {
        at += s.ms;
        hudFrame({&purse}, s.ms);
        EXPECT_EQ(hudColor(purse), s.color) << at << " ms";
    }
    EXPECT_FALSE(RPGPurse::flash().active);
    hudFrame({&purse}, 250);
    EXPECT_EQ(hudColor(purse), base);

    // a new gain during a flash starts it again
    hudPost("e_added_gold");
    // The second gain comes at 400 ms and sets the time back to zero, so the end is counted from
    // there: still active after 1499 ms, over one millisecond later.
    hudFrame({&purse}, 400);
    hudPost("e_added_gold");
    hudFrame({&purse}, 0);
    EXPECT_EQ(hudColor(purse), flash);
    hudFrame({&purse}, 1499);
    EXPECT_TRUE(RPGPurse::flash().active);
    hudFrame({&purse}, 1);
    EXPECT_EQ(hudColor(purse), base);
}

TEST_F(RPGHudValuesFixture, WithoutAFlashColourThePurseFlashesGreen) {
    Widget& purse = hudLayout(R"(<RPGPurse><Text name="text" color="ff000000"/></RPGPurse>)");
    hudPost("e_added_gold");
    hudFrame({&purse}, 0);
    EXPECT_EQ(hudColor(purse), RPGPurse::kDefaultFlashColor);
    EXPECT_EQ(RPGPurse::kDefaultFlashColor, 0xFF27C700u);
}

TEST_F(RPGHudValuesFixture, TheFlashDoesNotReadTheAmount) {
    registry.get("gold")->add(10, false);
    Widget& purse = hudLayout(kHudPurse);
    EXPECT_EQ(hudText(purse, "text"), "10");
    registry.get("gold")->add(25, false);
    hudPost("e_added_gold");
    hudFrame({&purse}, 16);
    EXPECT_TRUE(RPGPurse::flash().active);
    // The event of the gain starts the flash but is not the purse's bound event, so the text waits
    // for e_money and then goes from 10 to 35.
    EXPECT_EQ(hudText(purse, "text"), "10");
    hudPost("e_money");
    EXPECT_EQ(hudText(purse, "text"), "35");
}

TEST_F(RPGHudValuesFixture, TwoPursesFlashTogetherForOneAndAHalfSeconds) {
    Widget& a = hudLayout(kHudPurse);
    Widget& b = hudLayout(
        R"(<RPGPurse event="e_money"><Text name="text" color="ff808080"/></RPGPurse>)");
    // the flash colour is the program's one (the last purse prepared had none: green); the
    // base is each purse's own
    const uint32_t green = RPGPurse::kDefaultFlashColor;
    hudPost("e_added_gold");
    // The time is shared but must advance once a frame, not once for each purse: three frames of
    // 250 ms with two purses are 750 ms. Counted twice they would be 1500 and the flash would be
    // over.
    for (int i = 0; i < 3; ++i) hudFrame({&a, &b}, 250);
    EXPECT_EQ(hudColor(a), lerpColor(0xFFFFFFFFu, green, 0.5f)) << "750 ms, not 1500";
    EXPECT_EQ(hudColor(b), lerpColor(0xFF808080u, green, 0.5f));
    for (int i = 0; i < 2; ++i) hudFrame({&a, &b}, 250);
    EXPECT_TRUE(RPGPurse::flash().active) << "1250 ms";
    for (int i = 0; i < 2; ++i) hudFrame({&a, &b}, 125);
    EXPECT_FALSE(RPGPurse::flash().active);
    EXPECT_EQ(hudColor(a), 0xFFFFFFFFu);
    EXPECT_EQ(hudColor(b), 0xFF808080u);

    // when the purse that kept the time goes, the other one keeps it
    a.unload();
    // The first slot holds purse a, so the reference a must not be used from here on. Six frames
    // of 250 ms then have to end the flash with b alone advancing it.
    widgets_.front().reset();
    hudPost("e_added_gold");
    for (int i = 0; i < 6; ++i) hudFrame({&b}, 250);
    EXPECT_FALSE(RPGPurse::flash().active);
    EXPECT_EQ(hudColor(b), 0xFF808080u);
}

TEST_F(RPGHudValuesFixture, APursePreparedAgainKeepsItsFirstBaseColour) {
    auto& purse = hudLayout<RPGPurse>(kHudPurse);
    EXPECT_EQ(purse.getBaseColor(), 0xFFFFFFFFu);
    Label* label = Widget::findLabel(&purse, "text", true);
    hudPost("e_added_gold");
    hudFrame({&purse}, 100);
    EXPECT_NE(label->getTextColor(), 0xFFFFFFFFu) << "caught mid-flash";
    // Preparing again in mid-flash finds a blended colour in the label. Taking that as the base
    // would leave the purse tinted for good, so the first base has to survive.
    purse.unload();
    purse.prepare();
    EXPECT_EQ(purse.getBaseColor(), 0xFFFFFFFFu);
    EXPECT_EQ(purse.getOr("init", ""), "1");
    // Four frames of 500 ms pass the 1500 ms end wherever the flash stood when the purse was
    // unloaded.
    for (int i = 0; i < 4; ++i) hudFrame({&purse}, 500);
    EXPECT_EQ(label->getTextColor(), 0xFFFFFFFFu);
}

}  // namespace
