// The credits page and the first episode's teaser end to end, in the landscape window, with
// real X input and the program's own widget listing (--widget-tree, written on F12).
//
// Credits: from the main menu to "Credits"; left alone, the credit shown in "stage" is
// replaced again and again (a reaction, then a stage of names, then the next reaction); a
// click on it replaces it at once; below it the banners of the catalogue's games show. The
// credits are looked at frame by frame through the test clock's hold file.
//
// Teaser: from a save in which "energy" is found, the player drags energy onto fire and makes
// the sun; after the result page the teaser "Teaser" plays (its title fades in), each click
// starts its next stage (its caption changes), and its last stage leads back to the play page "Groups" of the second
// episode. From there "Menu" and Escape lead back to the main menu, as they would have before the
// teaser, and never to the teaser again. A restart in the same folder does not show the teaser
// again.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "WidgetTree.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

void pause(int ms) { waitGameMs(ms); }

// The "page X" lines of the log.
std::vector<std::string> pagesOf(const std::string& log) {
    std::vector<std::string> pages;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 14, "reagent: page ") == 0) pages.push_back(line.substr(14));
    return pages;
}

std::string joinedPages(const std::vector<std::string>& pages) {
    std::string out = "pages:";
    for (const std::string& page : pages) out += " " + page;
    return out;
}

bool seenNode(const WidgetTree& t, const std::string& name) {
    const int node = t.find(name);
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen();
}

// The one place that leads from the main menu to the credits page: its credits button.
void openCreditsFromMainMenu(ReagentSession& p) {
    for (int attempt = 0; attempt < 15; ++attempt) {
        const WidgetTree menu = p.tree();
        if (menu.page == "Credits") return;
        if (menu.page == "MainMenu") pressOnMainMenu(p.id(), "to_credits");
        if (waitForText(p.logPath(), "reagent: page Credits", seconds(2))) return;
    }
}

// The credit widget in the credits page's stage: "Reaction" or "credits_stage" with the text
// of its first name, "" when there is none.
std::string creditShown(const WidgetTree& t) {
    const int stage = t.find("stage");
    if (stage < 0) return "";
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (n.parent != stage) continue;
        if (n.className == "Credits::Reaction") return "reaction";
        if (n.className == "Credits::Stage") {
            const int first = t.find("name1", static_cast<int>(i));
            return "stage " + (first >= 0 ? t.nodes[static_cast<size_t>(first)].text : std::string());
        }
    }
    return "";
}

TEST(ReagentCredits, TheCreditsLoopByThemselvesAndAClickSkipsTheOneShown) {
    ReagentFolder folder("1");
    // the program runs by itself to the credits page (no hold file yet), then is looked at
    // frame by frame: a credit shown for a second (a few frames) is seen on any machine
    const std::string hold = folder.dir.file("hold.txt");
    ScopedEnvironment stepped("QZ_TEST_CLOCK_HOLD", hold);
    ReagentSession p(folder, "credits");
    ASSERT_TRUE(p.open());
    openCreditsFromMainMenu(p);
    ASSERT_TRUE(waitForText(p.logPath(), "reagent: page Credits", seconds(5))) << p.log();
    ASSERT_TRUE(p.holdAt(hold, p.heldFrame() + 1)) << p.log();
    const auto frames = [](int ms) { return ms / gameclock::kStepMs + 1; };

    // left alone: reaction, stage, reaction, stage ... (1 s and 5 s each)
    std::vector<std::string> shown;
    WidgetTree t;
    for (int frame = 0; frame < frames(16000) && shown.size() < 4; ++frame) {
        t = p.heldFrameTree(hold);
        const std::string now = creditShown(t);
        if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
    }
    ASSERT_GE(shown.size(), 4u) << "the credits did not move on by themselves";
    EXPECT_EQ(shown[0].compare(0, 5, "stage") == 0 || shown[0] == "reaction", true);
    // the two credits of the file take turns (the testers' one is left out), each after a reaction
    bool team = false, craft = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string& s = shown[i];
        team = team || s == "stage Game design: the puzzle bench";
        craft = craft || s == "stage Pictures: the pixel kiln";
        EXPECT_NE(s, "stage Testing: the night shift");
        if (i > 0) EXPECT_TRUE(s == "reaction" || shown[i - 1] == "reaction") << s << " right after " << shown[i - 1];
    }
    EXPECT_TRUE(team || craft);

    // a click on a stage of names replaces it at once
    for (int frame = 0; frame < frames(8000) && creditShown(t).compare(0, 5, "stage") != 0; ++frame)
        t = p.heldFrameTree(hold);
    const std::string before = creditShown(t);
    ASSERT_EQ(before.compare(0, 5, "stage"), 0);
    const int frame = t.find("frame", t.find("stage"));
    ASSERT_GE(frame, 0);
    ASSERT_TRUE(p.heldClick(hold, t.nodes[static_cast<size_t>(frame)]));
    const uint64_t clicked = p.heldFrame();
    for (int step = 0; step < frames(8000) && creditShown(t) == before; ++step) t = p.heldFrameTree(hold);
    EXPECT_EQ(creditShown(t), "reaction");
    EXPECT_LE(p.heldFrame() - clicked, static_cast<uint64_t>(frames(3000)))
        << "the next credit came later than 3 s of the game's time after the click";
    p.release(hold);
    EXPECT_TRUE(seenNode(t, "product_id"));

    // the catalogue's banners below: each game's picture, its links and its platforms
    ASSERT_TRUE(seenNode(t, "game_banners"));
    for (const char* game : {"uni_game1", "uni_game2"}) {
        SCOPED_TRACE(game);
        const int banner = t.find(game, t.find("game_banners"));
        ASSERT_GE(banner, 0);
        EXPECT_EQ(t.nodes[static_cast<size_t>(banner)].className, "UniverseGameWidget");
        const int picture = t.find("baner_img", banner);
        ASSERT_GE(picture, 0);
        EXPECT_TRUE(t.nodes[static_cast<size_t>(picture)].seen());
        const int link = t.find("but1_img", banner);
        ASSERT_GE(link, 0);
        EXPECT_TRUE(t.nodes[static_cast<size_t>(link)].seen());
        const int platform = t.find("pl0", banner);
        ASSERT_GE(platform, 0);
        EXPECT_TRUE(t.nodes[static_cast<size_t>(platform)].seen());
    }
}

// --- the teaser after the sun ------------------------------------------------------------------

// A save of the first episode with the four start elements and "energy": energy and fire give
// the sun.
class SunFolder : public ReagentFolder {
public:
    SunFolder() : ReagentFolder("1") {
        std::string elements;
        for (const char* name : {"water", "fire", "earth", "air"})
            elements += std::string("<Element name=\"") + name + "\" count=\"1\" initial=\"1\" discovered=\"1\"/>";
        elements += "<Element name=\"energy\" count=\"1\" initial=\"0\" discovered=\"1\"/>";
        dir.write("plain_save.xml", "<Save completed=\"0\" save_version=\"2\" episode_version=\"2\"><ElementList>" +
                                        elements + "</ElementList><Unlocked value=\"1\"/></Save>");
        runCommand("mkdir -p '" + dir.path() + "/temp/default' && base64 -w0 '" + dir.file("plain_save.xml") +
                   "' > '" + dir.path() + "/temp/default/episode1_save.xml'");
    }
};

// The element picture of a landscape pane ("left" or "right"), -1 when it does not show.
int paneElement(const WidgetTree& t, const std::string& pane, const std::string& element) {
    const int paneNode = t.find(pane, t.find("game"));
    if (paneNode < 0) return -1;
    for (int i : t.ofClass("ElementImage", paneNode)) {
        const TreeNode& n = t.nodes[static_cast<size_t>(i)];
        if (n.seen() && elementOfPictureName(n.name) == element &&
            t.ancestorOfClass(i, "GroupLandscapeWidgetElements") >= 0)
            return i;
    }
    return -1;
}

// Opens the group in the pane by a click on its closed picture.
void openGroup(ReagentSession& p, const std::string& pane, const std::string& group, const std::string& element) {
    WidgetTree t = p.treeWhen([&](const WidgetTree& now) {
        return now.find(group, now.find("groups", now.find(pane, now.find("game")))) >= 0;
    });
    const int closed = t.find(group, t.find("groups", t.find(pane, t.find("game"))));
    ASSERT_GE(closed, 0) << "no closed group " << group << " in " << pane;
    p.click(t.nodes[static_cast<size_t>(closed)]);
    t = p.treeWhen([&](const WidgetTree& now) { return paneElement(now, pane, element) >= 0; });
    ASSERT_GE(paneElement(t, pane, element), 0) << element << " not shown in " << pane;
}

// Leaves the play page as a player would: its "Menu" button (byMenu) or Escape, the groups
// shown in the panes closed first where "Menu" is hidden by them. Whether the main menu came
// within six tries; the play page coming back (to leave it again) counts as a try.
bool leavePlayPage(ReagentSession& p, bool byMenu) {
    const std::size_t mark = p.logSize();
    for (int attempt = 0; attempt < 6; ++attempt) {
        const WidgetTree t = p.tree();
        if (t.page == "MainMenu") return true;
        if (t.page == "Groups") {
            const int menu = t.find("pause", t.find("toolbar"));
            if (byMenu && menu >= 0 && t.nodes[static_cast<size_t>(menu)].seen())
                p.click(t.nodes[static_cast<size_t>(menu)]);
            else
                p.key("Escape");
        }
        if (p.waitForPageAfter("MainMenu", mark, seconds(4))) return true;
    }
    return false;
}

std::string captionOf(const WidgetTree& t) {
    const int caption = t.find("teaser_text");
    return caption >= 0 ? t.nodes[static_cast<size_t>(caption)].text : std::string();
}

TEST(ReagentTeaser, TheSunLeadsThroughTheTeaserToTheSecondEpisodeOnce) {
    SunFolder folder;
    {
        ReagentSession p(folder, "first");
        ASSERT_TRUE(p.open());
        bool playing = false;
        for (int attempt = 0; attempt < 15 && !playing; ++attempt) {
            if (p.tree().page == "MainMenu") pressOnMainMenu(p.id(), "continue");
            playing = waitForText(p.logPath(), "reagent: page Groups", seconds(2));
        }
        ASSERT_TRUE(playing) << p.log();
        pause(1500);
        ASSERT_NO_FATAL_FAILURE(openGroup(p, "left", "energy", "energy"));
        ASSERT_NO_FATAL_FAILURE(openGroup(p, "right", "basics", "fire"));
        pause(800);
        WidgetTree t = p.tree();
        const int from = paneElement(t, "left", "energy"), to = paneElement(t, "right", "fire");
        ASSERT_TRUE(from >= 0 && to >= 0);
        p.drag(t.nodes[static_cast<size_t>(from)], t.nodes[static_cast<size_t>(to)]);

        // the result page, then a click on it: the teaser
        t = p.treeWhen([](const WidgetTree& now) { return now.page == "ReactionResult"; }, seconds(20));
        ASSERT_EQ(t.page, "ReactionResult") << p.log();
        pause(1500);
        p.click(1366 / 2, 768 * 2 / 3);
        t = p.treeWhen([](const WidgetTree& now) { return now.page == "Teaser"; }, seconds(10));
        ASSERT_EQ(t.page, "Teaser") << p.log();
        EXPECT_TRUE(waitForText(p.logPath(), "reagent: page Teaser", seconds(2)));
        // the title fades in over the first stage
        t = p.treeWhen([](const WidgetTree& now) {
            const int title = now.find("teaser_title");
            return title >= 0 && now.nodes[static_cast<size_t>(title)].alpha > 0.95f;
        }, seconds(5));
        ASSERT_GE(t.find("teaser_title"), 0);
        EXPECT_EQ(t.nodes[static_cast<size_t>(t.find("teaser_title"))].text, "The Sun Rises");
        EXPECT_GT(t.nodes[static_cast<size_t>(t.find("teaser_title"))].alpha, 0.95f);

        // each click starts the next stage; the last one returns to the game
        std::vector<std::string> captions;
        GameDeadline end(seconds(40));
        while (!end.passed()) {
            t = p.tree();
            if (t.page == "Groups") break;
            const std::string caption = captionOf(t);
            if (t.page == "Teaser" && !caption.empty() && (captions.empty() || captions.back() != caption)) {
                captions.push_back(caption);
                p.click(1366 / 2, 768 / 3);
            }
            pause(300);
        }
        EXPECT_EQ(t.page, "Groups") << p.log();
        ASSERT_GE(captions.size(), 3u);
        EXPECT_EQ(captions.front(), "A light is born in your lab...");
        const std::vector<std::string> pages = pagesOf(p.log());
        const auto teaser = std::find(pages.begin(), pages.end(), "Teaser");
        ASSERT_NE(teaser, pages.end());
        EXPECT_EQ(pages.back(), "Groups");
        // the second episode is current: the main save names it as the episode to go on with
        EXPECT_NE(decodedMainSave(folder.dir).find("main_game_2"), std::string::npos) << decodedMainSave(folder.dir);

        // the teaser is passed: "Menu" leads where it led before the teaser (the main menu,
        // which started the game), twice over, and Escape does so as well; the teaser never
        // plays again
        const std::size_t played = p.logSize();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const std::size_t mark = p.logSize();
            ASSERT_TRUE(leavePlayPage(p, round < 2)) << joinedPages(pagesOf(p.log().substr(mark)));
            const std::vector<std::string> pages = pagesOf(p.log().substr(mark));
            EXPECT_EQ(pages, std::vector<std::string>{"MainMenu"}) << joinedPages(pages);
            if (round == 2) break;
            bool back = false;
            for (int attempt = 0; attempt < 15 && !back; ++attempt) {
                if (p.tree().page == "MainMenu") pressOnMainMenu(p.id(), "continue");
                back = p.waitForPageAfter("Groups", mark, seconds(2));
            }
            ASSERT_TRUE(back) << p.log().substr(mark);
            pause(1500);
        }
        const std::vector<std::string> since = pagesOf(p.log().substr(played));
        EXPECT_EQ(std::find(since.begin(), since.end(), "Teaser"), since.end());
        p.close();
    }
    {
        // a restart goes straight to the play page of the second episode, with no teaser
        ReagentSession again(folder, "second");
        ASSERT_TRUE(again.open());
        bool playing = false;
        for (int attempt = 0; attempt < 15 && !playing; ++attempt) {
            if (again.tree().page == "MainMenu") pressOnMainMenu(again.id(), "continue");
            playing = waitForText(again.logPath(), "reagent: page Groups", seconds(2));
        }
        ASSERT_TRUE(playing) << again.log();
        pause(1500);
        const std::vector<std::string> pages = pagesOf(again.log());
        EXPECT_EQ(std::find(pages.begin(), pages.end(), "Teaser"), pages.end());
    }
}

}  // namespace
