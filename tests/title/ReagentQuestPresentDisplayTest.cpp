// The quest's present, end to end in each window shape and both languages: the demo quest
// opened for mana and started, the play page tells of the two hints it gives in its notification
// pop-up, and the pop-up leaves what the page shows in sight: none of its drawn parts over the
// drawn lines of a text of the page (the status bar's counters, the quest's goal), an element
// picture's caption or a bar (the light's). The program runs held on the test clock, each
// listing asked for through the hold file and every wait counted in frames.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "WidgetTree.h"

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // more than two pixels in common both ways (a neighbour's edge, a font's side bearings
    // are not over it)
    bool meets(const Box& o) const {
        const int across = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        const int down = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        return across > 2 && down > 2;
    }
    std::string text() const { return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h); }
};

std::string pathOf(const WidgetTree& t, int node) {
    std::string path;
    for (int at = node; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
        path = t.nodes[static_cast<size_t>(at)].name + (path.empty() ? "" : "/" + path);
    return path;
}

bool seenWithParents(const WidgetTree& t, int node) {
    if (!t.nodes[static_cast<size_t>(node)].seen() || t.nodes[static_cast<size_t>(node)].alpha < 0.5f) return false;
    for (int at = t.nodes[static_cast<size_t>(node)].parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
        if (!t.nodes[static_cast<size_t>(at)].shown) return false;
    return true;
}

// The notification pop-up of the page, when it is seen whole (faded in); -1 otherwise.
int seenPopUp(const WidgetTree& t) {
    const int widget = t.find("notification");
    const int popup = widget < 0 ? -1 : t.find("popup", widget);
    const int msg = popup < 0 ? -1 : t.find("msg", popup);
    if (msg < 0 || !seenWithParents(t, popup) || t.nodes[static_cast<size_t>(popup)].alpha < 0.99f ||
        t.nodes[static_cast<size_t>(msg)].text.empty())
        return -1;
    return popup;
}

// What of the page lies under a drawn part of the pop-up: "path: what" lines.
std::vector<std::string> coveredByPopUp(const WidgetTree& t, int popup) {
    std::vector<std::pair<int, Box>> parts;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (!t.isUnder(static_cast<int>(i), popup) || !seenWithParents(t, static_cast<int>(i))) continue;
        if (n.hasInk && !n.text.empty())
            parts.emplace_back(static_cast<int>(i), Box{n.inkX, n.inkY, n.inkW, n.inkH});
        else if (n.className.find("Button") != std::string::npos || n.className.find("Image") != std::string::npos)
            parts.emplace_back(static_cast<int>(i), Box{n.x, n.y, n.w, n.h});
    }
    std::vector<std::string> covered;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        const int node = static_cast<int>(i);
        if (node == popup || t.isUnder(node, popup) || !seenWithParents(t, node)) continue;
        // what a player reads: a text's drawn lines, an element picture's caption, a bar (its
        // own pictures are the bar's)
        Box read;
        std::string what;
        if (n.className.find("ProgressBar") != std::string::npos) {
            read = Box{n.x, n.y, n.w, n.h};
            what = "bar at " + read.text();
        } else if (n.hasInk && !n.text.empty()) {
            read = Box{n.inkX, n.inkY, n.inkW, n.inkH};
            what = "text \"" + n.text + "\" drawn at " + read.text();
        } else if (n.hasCaption) {
            read = Box{n.caption.x, n.caption.y, n.caption.w, n.caption.h};
            what = "caption at " + read.text();
        }
        if (read.empty()) continue;
        for (const auto& [part, box] : parts)
            if (box.meets(read)) {
                covered.push_back(pathOf(t, node) + ": " + what + " under " + pathOf(t, part) + " " + box.text());
                break;
            }
    }
    return covered;
}

class QuestPresent {
public:
    QuestPresent(int width, int height, const std::string& language) : width_(width), folder_("1") {
        const std::string player = folder_.dir.file("temp/default");
        std::filesystem::create_directories(player);
        // the quest's price in mana and more; the language the player chose
        std::ofstream(player + "/config.txt") << "initgame_params_mana 200\n"
                                              << (language == "EN" ? "" : "options_language " + language + "\n");
        hold_ = folder_.dir.file("hold.txt");
        std::ofstream(hold_) << "0\n";
        ScopedEnvironment held("QZ_TEST_CLOCK_HOLD", hold_);
        session_.reset(new ReagentSession(folder_, "quest_" + language, width, height));
    }

    ::testing::AssertionResult start() {
        if (!folder_.ok) return ::testing::AssertionFailure() << "no folder";
        return session_->openHeld(hold_);
    }

    // The named widget (below `under`, when given) once seen and at rest over two frames,
    // clicked; false when it does not come within the frames.
    bool press(const std::string& name, const std::string& under = "", int frames = 300) {
        int lastX = -1, lastY = -1;
        for (int i = 0; i < frames; ++i) {
            last_ = session_->heldFrameTree(hold_);
            if (!session_->running()) return false;
            const int top = under.empty() ? -1 : last_.find(under);
            if (!under.empty() && top < 0) continue;
            int node = -1;
            for (size_t j = 0; j < last_.nodes.size() && node < 0; ++j)
                if (last_.nodes[j].name == name && last_.isUnder(static_cast<int>(j), top) &&
                    seenWithParents(last_, static_cast<int>(j)) && last_.nodes[j].enabled)
                    node = static_cast<int>(j);
            if (node < 0) {
                lastX = lastY = -1;
                continue;
            }
            const TreeNode& n = last_.nodes[static_cast<size_t>(node)];
            if (n.x == lastX && n.y == lastY) return session_->heldClick(hold_, n);
            lastX = n.x;
            lastY = n.y;
        }
        return false;
    }

    // The listing of the first frame that shows the pop-up whole, within the frames; an empty
    // one when none does.
    WidgetTree popUpShown(int frames) {
        for (int i = 0; i < frames; ++i) {
            last_ = session_->heldFrameTree(hold_);
            if (!session_->running()) break;
            if (seenPopUp(last_) >= 0) return last_;
        }
        return WidgetTree();
    }

    ::testing::AssertionResult openTheQuest() {
        if (!press("play") || !press("to_play_menu")) return ::testing::AssertionFailure() << "no play menu button\n" << session_->log();
        // the landscape play menu shows the quests in its right part; the portrait one opens
        // their page
        if (!press(width_ < 768 ? "quests" : "item_QuestsMenu")) return ::testing::AssertionFailure() << "no quests entry\n" << session_->log();
        if (!press("unlock", "quest_lost")) return ::testing::AssertionFailure() << "no unlock button\n" << session_->log();
        if (!press("left")) return ::testing::AssertionFailure() << "no yes in the offer\n" << session_->log();
        if (!press("play", "quest_lost")) return ::testing::AssertionFailure() << "no play button\n" << session_->log();
        return ::testing::AssertionSuccess();
    }

    void release() { session_->release(hold_); }

private:
    int width_;
    ReagentFolder folder_;
    std::string hold_;
    std::unique_ptr<ReagentSession> session_;
    WidgetTree last_;
};

void presentLeavesThePageInSight(int width, int height) {
    for (const std::string language : {"EN", "RU"}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + language);
        QuestPresent run(width, height, language);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(run.openTheQuest());
        // the pop-up comes within a few seconds of the page (frames of a tenth of a second)
        const WidgetTree shown = run.popUpShown(200);
        ASSERT_EQ(shown.page, "Groups") << "the quest's play page shows no present";
        const int popup = seenPopUp(shown);
        ASSERT_GE(popup, 0);
        for (const std::string& covered : coveredByPopUp(shown, popup)) ADD_FAILURE() << covered;
        run.release();
    }
}

TEST(ReagentQuestPresent, ThePopUpLeavesThePageInSight) { presentLeavesThePageInSight(1366, 768); }
TEST(ReagentQuestPresentFourThree, ThePopUpLeavesThePageInSight) { presentLeavesThePageInSight(1024, 768); }
TEST(ReagentQuestPresentPortrait, ThePopUpLeavesThePageInSight) { presentLeavesThePageInSight(432, 768); }

}  // namespace
