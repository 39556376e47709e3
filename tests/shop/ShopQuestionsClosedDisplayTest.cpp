// The shop's purchase questions closed without buying, end to end under X with real input: the
// program started in a working folder of its own, the shop opened from the main menu, "Buy"
// on the sale card and its question ("Buy this sale pack?") closed with its cross, then with
// Escape; after each, "Buy" on every mana card of the bank (200, 450, 1000, 3000) and on the
// starter kit still asks its own question, which is closed in turn with Escape, "Cancel" or
// the cross; and "Buy" on the element hints still asks after them. In the window shapes the
// players met it in.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The text of the box's question once it is seen, the box's node in `box`; "" when no
// question comes.
std::string questionShown(ReagentSession& session, WidgetTree& t, int& box) {
    box = -1;
    t = session.treeWhen([&box](const WidgetTree& tree) {
        const int message = tree.find("message");
        if (message < 0 || !tree.nodes[static_cast<size_t>(message)].seen()) return false;
        box = tree.ancestorOfClass(message, "JMessageBox");
        if (box < 0) {
            const int field = tree.nodes[static_cast<size_t>(message)].parent;
            box = field < 0 ? -1 : tree.nodes[static_cast<size_t>(field)].parent;
        }
        return box >= 0;
    });
    const int message = t.find("message");
    return box >= 0 && message >= 0 ? t.nodes[static_cast<size_t>(message)].text : std::string();
}

// The node found by names, each below the one before (the bank's cards are named after their
// products, as is the sale card's own entry: "products", "inapp2", "buy_btn"); -1 when one is
// missing.
int findPath(const WidgetTree& t, const std::vector<std::string>& path) {
    int node = -1;
    for (const std::string& name : path) {
        node = t.find(name, node);
        if (node < 0) return -1;
    }
    return node;
}

// Presses the button at the path on the shop once it is seen and steady, until a question is
// seen (a press lost while the page settles is repeated); false when none comes.
bool pressUntilAsked(ReagentSession& session, const std::vector<std::string>& path) {
    const auto asked = [](const WidgetTree& t) {
        const int message = t.find("message");
        return message >= 0 && t.nodes[static_cast<size_t>(message)].seen();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        int button = -1, lastX = -1, lastY = -1;
        const WidgetTree t = session.treeWhen([&](const WidgetTree& tree) {
            button = tree.page == "Shop" ? findPath(tree, path) : -1;
            if (button < 0 || !tree.nodes[static_cast<size_t>(button)].seen()) return false;
            const TreeNode& n = tree.nodes[static_cast<size_t>(button)];
            const bool steady = n.x == lastX && n.y == lastY;
            lastX = n.x;
            lastY = n.y;
            return steady;
        });
        if (button < 0 || !t.nodes[static_cast<size_t>(button)].seen()) return false;
        session.click(t.nodes[static_cast<size_t>(button)]);
        if (asked(session.treeWhen(asked, std::chrono::seconds(8)))) return true;
    }
    return false;
}

enum class Closing { Cross, Escape, Cancel };

const char* closingName(Closing way) {
    return way == Closing::Cross ? "cross" : way == Closing::Escape ? "Escape" : "Cancel";
}

// Closes the question on screen the given way and waits until it has gone; false when a
// button to press is missing or the box stays.
bool closeQuestion(ReagentSession& session, const WidgetTree& t, int box, Closing way) {
    // the box takes input once its entrance is over
    pauseMs(600);
    if (way == Closing::Escape) {
        session.key("Escape");
    } else {
        const int button = t.find(way == Closing::Cross ? "close" : "right", box);
        if (button < 0 || !t.nodes[static_cast<size_t>(button)].seen()) return false;
        session.click(t.nodes[static_cast<size_t>(button)]);
    }
    const WidgetTree after = session.treeWhen([](const WidgetTree& tree) {
        const int message = tree.find("message");
        return message < 0 || !tree.nodes[static_cast<size_t>(message)].seen();
    });
    const int message = after.find("message");
    return message < 0 || !after.nodes[static_cast<size_t>(message)].seen();
}

struct Entry {
    std::vector<std::string> button;
    const char* question;  // how the question starts
};

void everyBuyStillAsks(ReagentSession& session) {
    const Entry entries[] = {{{"products", "inapp1", "buy_btn"}, "Buy 200 mana for "},
                             {{"products", "inapp2", "buy_btn"}, "Buy 500 mana for "},  // its bonus counted in
                             {{"products", "inapp3", "buy_btn"}, "Buy 1000 mana for "},
                             {{"products", "inapp4", "buy_btn"}, "Buy 3000 mana for "},
                             {{"kit_control", "inappStarterKit", "buy_btn"}, "Buy "},
                             {{"scroll_field", "hint1", "buy"}, "Buy element hints?"}};
    const Closing ways[] = {Closing::Escape, Closing::Cancel, Closing::Cross};
    int turn = 0;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.button[1]);
        ASSERT_TRUE(pressUntilAsked(session, entry.button)) << session.log();
        WidgetTree t;
        int box = -1;
        const std::string question = questionShown(session, t, box);
        EXPECT_EQ(question.compare(0, std::string(entry.question).size(), entry.question), 0) << question;
        // the mana cards' and the kit's questions have no cross: Escape and "Cancel" close them
        Closing way = ways[turn++ % 3];
        const int cross = t.find("close", box);
        if (way == Closing::Cross && (cross < 0 || !t.nodes[static_cast<size_t>(cross)].seen())) way = Closing::Escape;
        SCOPED_TRACE(closingName(way));
        ASSERT_TRUE(closeQuestion(session, t, box, way)) << session.log();
    }
}

}  // namespace

TEST(ShopQuestionsClosed, EveryBuyButtonAsksAfterTheSaleQuestionWasClosed) {
    struct Shape {
        const char* name;
        int width, height;
    };
    for (const Shape& shape : {Shape{"1024x768", 1024, 768}, Shape{"768x1366", 432, 768}}) {
        SCOPED_TRACE(shape.name);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ReagentSession session(folder, std::string("closed_") + shape.name, shape.width, shape.height);
        ASSERT_TRUE(session.open());
        ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
        ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
        for (const Closing way : {Closing::Cross, Closing::Escape}) {
            SCOPED_TRACE(std::string("the sale question closed with ") + closingName(way));
            ASSERT_TRUE(pressUntilAsked(session, {"sale", "buy"})) << session.log();
            WidgetTree t;
            int box = -1;
            ASSERT_EQ(questionShown(session, t, box), "Buy this sale pack?") << session.log();
            ASSERT_TRUE(closeQuestion(session, t, box, way)) << session.log();
            everyBuyStillAsks(session);
        }
    }
}
