// The play menus end to end, in each window shape: the program started as the README says,
// real X clicks from the main menu to the play menu, its main-game entry and the first
// episode's play button, which starts main_game_1 on the play page "Groups" (its save
// written); in the landscape shapes the back key (the play page's pause button) returns to
// the play menu with the main-game menu still shown and its item highlighted.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "TempDir.h"
#include "WidgetTree.h"

namespace {

using std::chrono::seconds;

void pause(int ms) { waitGameMs(ms); }

struct Shape {
    const char* name;
    int width, height;
    bool portrait;
};

// The test's name and gtest's listing show the shape's name.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

const Shape kShapes[] = {{"Wide", 1366, 768, false}, {"FourThree", 1024, 768, false}, {"Portrait", 432, 768, true}};

// The program in a folder of its own, in the shape's window.
class MenuSession : public OwnedReagentSession {
public:
    explicit MenuSession(const Shape& shape) : OwnedReagentSession("1", "run", shape.width, shape.height) {}
    std::string mainSave() { return decodedMainSave(folder().dir); }
    std::string file(const std::string& name) { return folder().dir.file(name); }
};

// From the start page to the play menu: its one button there.
::testing::AssertionResult openPlayMenuFromMainMenu(MenuSession& s) {
    if (!pressOnMainMenu(s.id(), "to_play_menu"))
        return ::testing::AssertionFailure() << "no play-menu button on the main menu\n" << s.log();
    if (!s.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << s.log();
    return ::testing::AssertionSuccess();
}

// Whether the item button is drawn in its "selected" picture (green) rather than the plain one
// (blue): a probe inside its frame, left of its text.
bool drawnSelected(MenuSession& s, const TreeNode& item) {
    FIBITMAP* image = grabWindow(s.id(), s.file("menu.png"));
    if (!image) return false;
    const Rgb c = pixelAt(image, item.x + item.w / 12, item.centreY());
    FreeImage_Unload(image);
    return c.g > c.b + 40;
}

class ReagentPlayMenu : public ::testing::TestWithParam<Shape> {};

TEST_P(ReagentPlayMenu, FromTheMainMenuThroughThePlayMenuToTheFirstEpisodeAndBack) {
    const Shape& shape = GetParam();
    MenuSession s(shape);
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(openPlayMenuFromMainMenu(s));

    // the main-game entry, then the first episode's play button
    if (shape.portrait) {
        // the entries fly in one after another, some after a wait at their starting point,
        // where a steady place does not yet mean the end of the flight
        pause(1500);
        ASSERT_TRUE(s.clickWhenShown("PlayMenu", "main_game")) << s.log();
        ASSERT_TRUE(s.waitForPage("MainGameMenu", 1)) << s.log();
        ASSERT_TRUE(s.clickUntilPage("MainGameMenu", "play", "main_game_1", "Groups")) << s.log();
    } else {
        ASSERT_TRUE(s.clickWhenShown("PlayMenu", "item_MainGameMenu")) << s.log();
        ASSERT_TRUE(s.clickUntilPage("PlayMenu", "play", "main_game_1", "Groups")) << s.log();
    }
    EXPECT_NE(s.mainSave().find("main_game_1"), std::string::npos) << "the episode is current and saved";
    if (shape.portrait) return;

    // the back key presses the pause button: back to the play menu, the same menu on the right
    pause(1500);
    s.key("Escape");
    ASSERT_TRUE(s.waitForPage("PlayMenu", 2)) << s.log();
    // the page comes back through a transition: wait until the remembered menu is on the right
    // and its item is drawn highlighted
    WidgetTree t;
    GameDeadline end(seconds(10));
    int item = -1;
    bool shown = false, selected = false;
    do {
        pause(300);
        t = s.tree();
        item = t.find("item_MainGameMenu");
        const int right = t.find("right");
        shown = right >= 0 && t.find("MainGameMenu", right) >= 0;
        selected = item >= 0 && t.nodes[static_cast<size_t>(item)].seen() &&
                   drawnSelected(s, t.nodes[static_cast<size_t>(item)]);
    } while (!(shown && selected) && !end.passed());
    ASSERT_GE(item, 0);
    EXPECT_TRUE(shown) << "the main-game menu is shown on the right";
    EXPECT_TRUE(selected) << "its item is highlighted";
    const int quests = t.find("item_QuestsMenu");
    ASSERT_GE(quests, 0);
    EXPECT_FALSE(drawnSelected(s, t.nodes[static_cast<size_t>(quests)]));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReagentPlayMenu, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
