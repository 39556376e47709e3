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

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "TempDir.h"
#include "WidgetTree.h"

namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Shape {
    const char* name;
    int width, height;
    bool portrait;
};

// The test's name and gtest's listing show the shape's name.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

const Shape kShapes[] = {{"Wide", 1366, 768, false}, {"FourThree", 1024, 768, false}, {"Portrait", 432, 768, true}};

// The program in a folder of its own, with its widget listing on F12.
class MenuSession {
public:
    explicit MenuSession(const Shape& shape)
        : folder_("1"),
          log_(folder_.dir.file("run.log")),
          treeFile_(folder_.dir.file("tree.txt")),
          child_(folder_.command("--windowed " + std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                 " --widget-tree '" + treeFile_ + "'"),
                 log_) {}

    ::testing::AssertionResult open() {
        if (!folder_.ok || !child_.started()) return ::testing::AssertionFailure() << "the program did not start";
        if (!waitForText(log_, "reagent: splash done", seconds(60)))
            return ::testing::AssertionFailure() << "no splash end\n" << readWholeFile(log_);
        id_ = findReagentWindow();
        if (id_.empty()) return ::testing::AssertionFailure() << "no window";
        runCommand("xdotool windowraise " + id_);
        return ::testing::AssertionSuccess();
    }

    WidgetTree tree() {
        const std::string mark = "reagent: widget tree " + std::to_string(++trees_) + "\n";
        runCommand("xdotool key --window " + id_ + " F12 2>/dev/null");
        if (!waitForText(log_, mark, seconds(10))) return WidgetTree();
        return WidgetTree::parse(readWholeFile(treeFile_));
    }

    // Waits until the page is current and the named widget (below `under`, when given) is
    // seen and has stopped moving; clicks its centre. False when that does not happen.
    bool clickWhenShown(const std::string& page, const std::string& name, const std::string& under = "") {
        const auto end = Clock::now() + seconds(20);
        int lastX = -1, lastY = -1;
        while (Clock::now() < end) {
            const WidgetTree t = tree();
            const int parent = under.empty() ? -1 : t.find(under);
            const int node = (under.empty() || parent >= 0) ? t.find(name, parent) : -1;
            if (t.page == page && node >= 0 && t.nodes[static_cast<size_t>(node)].seen()) {
                const TreeNode& n = t.nodes[static_cast<size_t>(node)];
                if (n.x == lastX && n.y == lastY) {
                    clickAt(id_, n.centreX(), n.centreY());
                    return true;
                }
                lastX = n.x;
                lastY = n.y;
            }
            pause(250);
        }
        return false;
    }

    // Clicks the widget as clickWhenShown does until the next page appears: a click that lands
    // while the page is still taking its place (a transition that ignores input) is repeated.
    bool clickUntilPage(const std::string& page, const std::string& name, const std::string& under,
                        const std::string& next) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!clickWhenShown(page, name, under)) return false;
            if (waitForPage(next, 1, seconds(5))) return true;
        }
        return false;
    }

    void key(const std::string& name) { runCommand("xdotool key --window " + id_ + " " + name + " 2>/dev/null"); }
    bool waitForPage(const std::string& page, int count, Clock::duration limit = seconds(20)) {
        const std::string line = "reagent: page " + page + "\n";
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            const std::string text = readWholeFile(log_);
            int seen = 0;
            for (std::string::size_type at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
                ++seen;
            if (seen >= count) return true;
            pause(200);
        }
        return false;
    }
    std::string log() const { return readWholeFile(log_); }
    std::string mainSave() const { return decodedMainSave(folder_.dir); }
    std::string file(const std::string& name) const { return folder_.dir.file(name); }
    const std::string& id() const { return id_; }

private:
    ReagentFolder folder_;
    std::string log_, treeFile_;
    ChildProcess child_;
    std::string id_;
    int trees_ = 0;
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
    const auto end = Clock::now() + seconds(10);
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
    } while (!(shown && selected) && Clock::now() < end);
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
