// The demo game's landscape play page drawn into a real window: both panes appear, the left
// one with an opened group's element grid (placeholders in their cells), the right one with
// the closed groups' pictures in their group colours.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoGameDisplayFixture.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "gui/FontManager.h"
#include "gui/Label.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/StatusBarWidgets.h"
#include "playfield/PlayfieldModule.h"

namespace {

using namespace demotest;

// Colours of the page (data/aspect/1366x768/groups_landscape.xml), of
// tools/art/make_landscape_art.py and of the demo group pictures (groups/groups.xml).
const Rgb kPageBackground{20, 28, 43};
const Rgb kRightPane{74, 46, 72};
const Rgb kEmptyCell{70, 78, 96};
const Rgb kEmptyCellMark{190, 200, 220};
const Rgb kGroupFrame{47, 82, 114};
const Rgb kBasics{220, 80, 60};
const Rgb kWeather{240, 140, 60};

class LandscapePageDisplay : public DemoGameDisplay {
protected:
    static void SetUpTestSuite() { gltest::openWindow("LandscapePageDisplayTest", kW, kH); }

    void TearDown() override {
        if (page) {
            page->deactivate();
            page->unload();
            page.reset();
        }
        DemoGameDisplay::TearDown();
    }

    void frame() {
        double elapsed = 16;
        page->update(elapsed);
    }
    void draw() { drawAlone(page.get()); }

    std::unique_ptr<Widget> page;
};

TEST_F(LandscapePageDisplay, BothPanesAreDrawnWithTheirGrids) {
    page.reset(new Widget("Groups"));
    page->setXmlFile("groups_landscape.xml");
    page->prepare();
    page->activate();
    auto* game = dynamic_cast<GroupLandscapeGameWidget*>(page->findChild("game", true));
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 30 && (i < 2 || game->isBusy()); ++i) frame();
    // the left side opens "weather": five placeholders, then steam
    game->queueGroupRequest(true, "weather", false, "");
    for (int i = 0; i < 60 && (game->isBusy() || !game->requests().empty()); ++i) frame();
    ASSERT_TRUE(game->requests().empty());
    draw();

    expectColourNear(at(5, 5), kPageBackground, 4, 5, 5, "the page behind the panes");
    // left pane: the first cell's placeholder (cell 0 at 20 + 16, 84 + 128)
    // (its grey beside the question mark, and the mark's dot on the middle column)
    expectColourNear(at(50, 252), kEmptyCell, 6, 50, 252, "left pane: a cell of an element not found yet");
    expectColourNear(at(76, 274), kEmptyCellMark, 12, 76, 274, "left pane: the question mark of that cell");
    expectColourNear(at(60, 660), kGroupFrame, 4, 60, 660, "left pane: the element grid's frame");
    // right pane: its background, and the two closed groups centred in its grid
    expectColourNear(at(698, 89), kRightPane, 4, 698, 89, "right pane: background");
    expectColourNear(at(910, 334), kBasics, 12, 910, 334, "right pane: the group basics");
    expectColourNear(at(1030, 334), kWeather, 12, 1030, 334, "right pane: the group weather");
    // the left pane shows no closed groups any more, the right one no element grid
    EXPECT_FALSE(nearColour(at(237, 334), kBasics, 12));
}

// The status bar along the bottom of the page shows the counters of the current game in the
// player's language, drawn over its own strip.
TEST_F(LandscapePageDisplay, TheStatusBarShowsItsCounters) {
    Localization localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    localization.setLanguage("EN", characters);
    Localization::setInstance(&localization);
    GlyphIndexMap* glyphs = new GlyphIndexMap();
    std::unique_ptr<FontManager> fonts(new FontManager());
    ASSERT_NE(fonts->createFont("bold_24", std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans-Bold.ttf", 24, 30,
                                glyphs),
              nullptr);
    glyphs->release();
    app.setFontManager(std::move(fonts));

    page.reset(new Widget("Groups"));
    page->setXmlFile("groups_landscape.xml");
    page->prepare();
    page->activate();
    for (int i = 0; i < 30; ++i) frame();
    auto* elements = dynamic_cast<StatusBarElements*>(page->findChild("status_bar_elements", true));
    auto* groups = dynamic_cast<StatusBarGroups*>(page->findChild("status_groups", true));
    auto* progress = dynamic_cast<StatusBarProgress*>(page->findChild("status_progress", true));
    ASSERT_TRUE(elements && groups && progress);
    // the current game's own count, as every page shows it
    const GameFlow::ElementCounts counts = flow->countGameElements("main_game_1");
    ASSERT_GT(counts.second, 0u);
    EXPECT_EQ(elements->getValueLabel()->getText(),
              "Elements: {{color=fff0e6c8}}" + std::to_string(counts.first) + "{{/color}} / " +
                  std::to_string(counts.second));
    EXPECT_EQ(groups->getFound(), flow->getCurrentGame()->getOpenedGroups().size());
    EXPECT_EQ(Widget::findLabel(progress, "value", true)->getText().rfind("Progress: ", 0), 0u);
    draw();

    expectColourNear(at(100, 16), Rgb{17, 25, 39}, 6, 100, 16, "the status bar's strip");
    // the counters' text: light pixels inside each counter's box
    auto lit = [this](int x0, int x1) {
        for (int y = 22; y < 62; ++y)
            for (int x = x0; x < x1; ++x)
                if (nearColour(at(x, y), Rgb{240, 230, 200}, 40)) return true;
        return false;
    };
    EXPECT_TRUE(lit(110, 440)) << "elements counter";
    EXPECT_TRUE(lit(440, 710)) << "groups counter";
    EXPECT_TRUE(lit(710, 980)) << "progress counter";
    EXPECT_TRUE(lit(1150, 1260)) << "light steps";
    // the light: full, in steps of the configured increment, no infinity sign for limited light
    auto* light = dynamic_cast<StatusBarPentagram*>(page->findChild("status_light", true));
    ASSERT_NE(light, nullptr);
    const uint32_t steps = app.getConfig()->getUInt("lightpower_max_power") / flow->getLightIncrement();
    EXPECT_EQ(Widget::findLabel(light, "pentagram_stat", true)->getText(),
              std::to_string(steps) + "/" + std::to_string(steps));
    EXPECT_FALSE(light->findChild("label_infinity", true)->isVisible());
    Localization::setInstance(nullptr);
}

}  // namespace
