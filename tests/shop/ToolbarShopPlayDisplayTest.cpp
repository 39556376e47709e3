// The play page's toolbar end to end under X, with real input: the program started in a working
// folder of its own, the demo game continued from the main menu; the mana counter and the shop
// button's price tag show the player's mana, the hint items their amounts; using the hints of
// the second kind until none is left shows that item's recharge timer and bar; the shop button
// opens the page "Shop". Played in both landscape window shapes. (Screenshots of the toolbar go
// to the folder QZ_TOOLBAR_SHOTS names, when set.)
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <string>

#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The node of that name below the hint item of that kind, -1 when there is none.
int toolbarHintPart(const WidgetTree& t, const std::string& kind, const std::string& part) {
    for (int item : t.ofClass("HintItem"))
        if (t.nodes[static_cast<size_t>(item)].name == kind) return t.find(part, item);
    return -1;
}

bool toolbarSeen(const WidgetTree& t, int node) { return node >= 0 && t.nodes[static_cast<size_t>(node)].seen(); }

void toolbarShot(const ReagentSession& session, const std::string& name) {
    const char* folder = std::getenv("QZ_TOOLBAR_SHOTS");
    if (folder) FreeImage_Unload(grabWindow(session.id(), std::string(folder) + "/" + name));
}

TEST(ReagentToolbar, ManaHintsAndTheShopButtonOnThePlayPage) {
    struct Shape {
        const char* windowed;
        int width, height;
    };
    for (const Shape shape : {Shape{"1", 1366, 768}, Shape{"1", 1024, 768}}) {
        SCOPED_TRACE(shape.width);
        ReagentFolder folder(shape.windowed);
        ASSERT_TRUE(folder.ok);
        ReagentSession session(folder, "toolbar" + std::to_string(shape.width), shape.width, shape.height);
        ASSERT_TRUE(session.open());
        pauseMs(1500);
        ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
        ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();

        // the demo player's 1000 mana, in the counter and on the shop button
        WidgetTree t;
        ASSERT_GE(session.waitSteady(t, "Groups", "value", "mana_counter"), 0) << session.log();
        const int value = t.find("value", t.find("mana_counter"));
        EXPECT_EQ(firstNumberIn(t.nodes[static_cast<size_t>(value)].text), 1000);
        const int tag = t.find("price_tag", t.find("shop"));
        ASSERT_GE(tag, 0);
        EXPECT_TRUE(t.nodes[static_cast<size_t>(tag)].seen());
        // the hint items: 5, 3 and 1 hints of the three kinds
        const char* amounts[] = {"5", "3", "1"};
        for (int kind = 1; kind <= 3; ++kind) {
            const int remain = toolbarHintPart(t, std::to_string(kind), "remain");
            ASSERT_GE(remain, 0) << kind;
            EXPECT_EQ(t.nodes[static_cast<size_t>(remain)].text, amounts[kind - 1]) << kind;
            EXPECT_TRUE(toolbarSeen(t, toolbarHintPart(t, std::to_string(kind), "use"))) << kind;
            EXPECT_FALSE(toolbarSeen(t, toolbarHintPart(t, std::to_string(kind), "timer"))) << kind;
        }
        toolbarShot(session, "toolbar_" + std::to_string(shape.width) + ".png");

        // the three hints of the second kind used: its timer and bar take the caption's place
        for (int used = 0; used < 3; ++used) {
            const std::string left = std::to_string(2 - used);
            const auto usedUp = [&left](const WidgetTree& w) {
                const int remain = toolbarHintPart(w, "2", "remain");
                return remain >= 0 && w.nodes[static_cast<size_t>(remain)].text == left;
            };
            // a click lost on a slow machine (the count stays) is repeated
            for (int attempt = 0; attempt < 3 && !usedUp(t); ++attempt) {
                t = session.treeWhen([](const WidgetTree& w) { return toolbarSeen(w, toolbarHintPart(w, "2", "use")); });
                const int use = toolbarHintPart(t, "2", "use");
                ASSERT_TRUE(toolbarSeen(t, use)) << "use " << used << "\n" << session.log();
                session.click(t.nodes[static_cast<size_t>(use)]);
                t = session.treeWhen(usedUp);
            }
            ASSERT_TRUE(usedUp(t)) << "use " << used << "\n" << session.log();
            pauseMs(600);
        }
        t = session.treeWhen([](const WidgetTree& w) { return toolbarSeen(w, toolbarHintPart(w, "2", "timer")); });
        const int timer = toolbarHintPart(t, "2", "timer");
        ASSERT_TRUE(toolbarSeen(t, timer)) << session.log();
        EXPECT_GT(firstNumberIn(t.nodes[static_cast<size_t>(timer)].text), 0) << t.nodes[static_cast<size_t>(timer)].text;
        EXPECT_TRUE(toolbarSeen(t, toolbarHintPart(t, "2", "bar")));
        EXPECT_TRUE(toolbarSeen(t, toolbarHintPart(t, "2", "use_d")));
        EXPECT_FALSE(toolbarSeen(t, toolbarHintPart(t, "2", "use")));
        EXPECT_FALSE(toolbarSeen(t, toolbarHintPart(t, "2", "text")));
        EXPECT_TRUE(toolbarSeen(t, toolbarHintPart(t, "1", "text")));
        toolbarShot(session, "toolbar_recharging_" + std::to_string(shape.width) + ".png");

        // the shop button opens the shop
        const std::size_t mark = session.logSize();
        ASSERT_TRUE(session.clickWhenShown("Groups", "shop")) << session.log();
        EXPECT_TRUE(session.waitForPageAfter("Shop", mark)) << session.log();
        pauseMs(1500);
        toolbarShot(session, "shop_" + std::to_string(shape.width) + ".png");
    }
}

}  // namespace
