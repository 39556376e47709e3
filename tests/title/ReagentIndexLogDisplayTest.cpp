// The alphabet index and the log end to end under X, with real input: in a landscape window the
// search pane's index is turned with the wheel and "fire" is dragged out of it onto "earth" of
// the group opened in the other pane; the reaction plays, and back on the play page the log
// pane's newest entry shows earth, fire and lava. In a portrait window the alphabet page opens
// from the play page's toolbar, a tap on "fire" comes back with its group open and fire chosen
// (a tap on water then reacts), the log button's badge counts the new notification, and the log
// page lists the reaction.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "utils/Base64.h"
#include "XDriver.h"

namespace {

using std::chrono::seconds;

// The log pane's background (data/aspect/*/groups_landscape.xml) and the badge's red
// (tools/art/make_group_badges.py).
const Rgb kLogBackground{0x2C, 0x50, 0x44};
const Rgb kBadgeRed{230, 40, 40};

// The program in a folder of its own, in a window of the size.
class IndexLogSession : public OwnedReagentSession {
public:
    IndexLogSession(int width, int height, const ReagentFolderPreparation& prepare = nullptr)
        : OwnedReagentSession("1", "run", width, height, prepare) {}

    // A press, a slow move in steps and a release, as a hand drags.
    void drag(int x1, int y1, int x2, int y2) {
        pointerTo(id(), x1, y1);
        xdriver::buttonDown(1);
        pauseMs(300);
        for (int i = 1; i <= 12; ++i) {
            pointerTo(id(), x1 + (x2 - x1) * i / 12, y1 + (y2 - y1) * i / 12);
            pauseMs(60);
        }
        pauseMs(300);
        xdriver::buttonUp(1);
    }
    void wheel(int x, int y, int clicks) {
        pointerTo(id(), x, y);
        for (int i = 0; i < (clicks < 0 ? -clicks : clicks); ++i) {
            xdriver::click(clicks > 0 ? 5 : 4);
            pauseMs(60);
        }
    }
    Rgb pixel(int x, int y) {
        FIBITMAP* shot = grabWindow(id(), folder().dir.file("shot.png"));
        if (!shot) return Rgb{-1, -1, -1};
        const Rgb colour = pixelAt(shot, x, y);
        FreeImage_Unload(shot);
        return colour;
    }
};

// The element pictures of the last reaction row of the tree, in listing order.
std::vector<std::string> lastLogRow(const WidgetTree& t, std::vector<TreeNode>* pictures = nullptr) {
    const std::vector<int> rows = t.ofClass("ReactionLogItem");
    std::vector<std::string> names;
    if (rows.empty()) return names;
    for (int node : t.ofClass("ElementImage", rows.back())) {
        const TreeNode& n = t.nodes[static_cast<size_t>(node)];
        if (!n.seen()) continue;
        names.push_back(n.name);
        if (pictures) pictures->push_back(n);
    }
    return names;
}

TEST(ReagentIndexLog, AnElementDraggedOutOfTheIndexReactsAndTheLogPaneShowsTheReaction) {
    IndexLogSession session(1366, 768);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
    ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
    pauseMs(2000);
    const DesignFit fit = fitDesign(session.id(), 1366, 768, 768);
    // the left pane's search button opens the index; the right pane's group "basics" opens
    tapAt(session.id(), fit, 52, 44);
    int x = 0, y = 0;
    ASSERT_TRUE(session.settledCentre("Groups", "fire", "search", x, y)) << session.log();
    const WidgetTree before = session.tree();
    const int header = before.ofClass("AlphabetLine", before.find("search")).front();
    const int headerY = before.nodes[static_cast<size_t>(header)].y;
    session.wheel(fit.x(300), fit.y(400), 3);
    pauseMs(1500);
    const WidgetTree scrolled = session.tree();
    const int moved = scrolled.ofClass("AlphabetLine", scrolled.find("search")).front();
    EXPECT_LT(scrolled.nodes[static_cast<size_t>(moved)].y, headerY) << "the wheel turns the index";
    session.wheel(fit.x(300), fit.y(400), -3);
    pauseMs(1500);

    tapAt(session.id(), fit, 1018, 383);
    int ex = 0, ey = 0;
    ASSERT_TRUE(session.settledCentre("Groups", "earth1", "right", ex, ey)) << session.log();
    ASSERT_TRUE(session.settledCentre("Groups", "fire", "search", x, y)) << session.log();
    session.drag(x, y, ex, ey);
    ASSERT_TRUE(session.waitForPage("Reaction", 1)) << session.log();
    ASSERT_TRUE(session.waitForPage("ReactionResult", 1)) << session.log();
    pauseMs(2500);
    tapAt(session.id(), fit, 683, 500);
    ASSERT_TRUE(session.waitForPage("Groups", 2)) << session.log();
    pauseMs(2000);

    // the toolbar's log button shows the log in the right pane
    tapAt(session.id(), fit, 1266, 728);
    // the pane scrolls its newest row into view: the row's pictures are looked at once two
    // listings in a row give them the same places
    std::vector<TreeNode> pictures, earlier;
    std::vector<std::string> row;
    const auto samePlaces = [](const std::vector<TreeNode>& a, const std::vector<TreeNode>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
        return true;
    };
    GameDeadline end(seconds(15));
    while (!end.passed()) {
        pauseMs(500);
        earlier = pictures;
        pictures.clear();
        row = lastLogRow(session.tree(), &pictures);
        if (row.size() == 3 && samePlaces(pictures, earlier)) break;
    }
    ASSERT_EQ(row, (std::vector<std::string>{"earth", "fire", "lava"})) << session.log();
    pauseMs(1000);
    for (const TreeNode& picture : pictures) {
        // the middle of the picture: each element's subject covers it
        const Rgb seen = session.pixel(picture.centreX(), picture.centreY());
        EXPECT_FALSE(nearColour(seen, kLogBackground, 12))
            << picture.name << " at " << picture.centreX() << "," << picture.y << ": " << colourText(seen);
    }
    EXPECT_FALSE(nearColour(session.pixel(pictures[2].x + pictures[2].w + 20, pictures[2].centreY()), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(nearColour(session.pixel(pictures[2].x + pictures[2].w + 40, pictures[2].centreY()), kLogBackground, 12))
        << "the row ends at its result";
}

// One notification in the log, not yet seen there (the desktop device keeps the file in Base64).
void indexLogSaveNotification(ReagentFolder& folder) {
    folder.dir.write("temp/default/notifications_save.xml",
                     base64Encode("<Notifications><NewInLogCount>1</NewInLogCount><Notification>"
                                  "<Msg>STATUS_WELCOME</Msg><Icon></Icon><Shown>1</Shown><Time>0</Time>"
                                  "</Notification></Notifications>"));
}

TEST(ReagentIndexLog, ThePortraitAlphabetPageChoosesAnElementAndTheLogPageListsTheReaction) {
    IndexLogSession session(432, 768, &indexLogSaveNotification);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
    ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
    pauseMs(2000);
    const DesignFit fit = fitDesign(session.id(), 768, 1366, 768);
    // the saved notification is new in the log: the log button's badge shows it
    int bx = 0, by = 0;
    ASSERT_TRUE(session.settledCentre("Groups", "badge", "log", bx, by)) << session.log();
    bx -= 5;  // beside the badge's centre dot
    EXPECT_TRUE(nearColour(session.pixel(bx, by), kBadgeRed, 40)) << colourText(session.pixel(bx, by));

    int x = 0, y = 0;
    ASSERT_TRUE(session.settledCentre("Groups", "search", "toolbar", x, y)) << session.log();
    clickAt(session.id(), x, y);
    ASSERT_TRUE(session.waitForPage("Alphabet", 1)) << session.log();
    ASSERT_TRUE(session.settledCentre("Alphabet", "fire", "search", x, y)) << session.log();
    clickAt(session.id(), x, y);
    ASSERT_TRUE(session.waitForPage("Groups", 2)) << session.log();
    // the group of fire is open with fire chosen: a tap on water combines the two
    ASSERT_TRUE(session.settledCentre("Groups", "water", "", x, y)) << session.log();
    pauseMs(1000);
    clickAt(session.id(), x, y);
    ASSERT_TRUE(session.waitForPage("Reaction", 1)) << session.log();
    ASSERT_TRUE(session.waitForPage("ReactionResult", 1)) << session.log();
    pauseMs(2500);
    tapAt(session.id(), fit, 384, 683);
    ASSERT_TRUE(session.waitForPage("Groups", 3)) << session.log();

    ASSERT_TRUE(session.settledCentre("Groups", "log", "toolbar", x, y)) << session.log();
    clickAt(session.id(), x, y);
    ASSERT_TRUE(session.waitForPage("ReactionLog", 1)) << session.log();
    pauseMs(1500);
    const WidgetTree t = session.tree();
    EXPECT_EQ(lastLogRow(t), (std::vector<std::string>{"fire", "water", "steam"}));
    EXPECT_FALSE(t.ofClass("NotificationLogItem").empty());
    // seen: the badge is gone once the play page is back
    ASSERT_TRUE(session.settledCentre("ReactionLog", "back", "", x, y)) << session.log();
    clickAt(session.id(), x, y);
    ASSERT_TRUE(session.waitForPage("Groups", 4)) << session.log();
    pauseMs(1500);
    EXPECT_FALSE(nearColour(session.pixel(bx, by), kBadgeRed, 40)) << colourText(session.pixel(bx, by));
}

}  // namespace
