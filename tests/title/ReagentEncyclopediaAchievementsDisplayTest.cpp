// The encyclopedia and the achievements page end to end under X, with real input: after a
// reaction (a prepared save: steam discovered, one achievement earned) the encyclopedia opens
// from the main menu's page "play", a tap on steam in its index shows steam's header and its
// quotes, and back on the main menu the achievements page counts the earned achievement.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

using std::chrono::seconds;

// The main game's save after steam was made from water and fire, and the achievements' state
// with "Lucky streak" earned, both as the desktop device stores them (Base64).
void encyclopediaPrepareSaves(ReagentFolder& folder) {
    const std::string save =
        "<Save completed=\"0\" save_version=\"2\" episode_version=\"2\"><ElementList>"
        "<Element name=\"water\" initial=\"1\" discovered=\"1\"/><Element name=\"fire\" initial=\"1\" discovered=\"1\"/>"
        "<Element name=\"earth\" initial=\"1\" discovered=\"1\"/><Element name=\"air\" initial=\"1\" discovered=\"1\"/>"
        "<Element name=\"steam\" count=\"1\" discovered=\"1\"/></ElementList>"
        "<Unlocked value=\"1\"/><CanOpened value=\"1\"/></Save>";
    const std::string state =
        "<Achievements><Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"701332\" dt=\"0\"/>"
        "</Achievements>";
    folder.dir.write("temp/default/episode1_save.xml", base64Encode(save));
    folder.dir.write("temp/default/achievements_save.xml", base64Encode(state));
}

// The program in a folder of its own with the saves above, in a window of the size.
class EncyclopediaSession : public OwnedReagentSession {
public:
    EncyclopediaSession(int width, int height)
        : OwnedReagentSession("1", "run", width, height, &encyclopediaPrepareSaves) {}
};

// The texts of the seen labels named `name` in the quote widgets below `under`.
std::vector<std::string> encyclopediaTexts(const WidgetTree& t, const std::string& name, const std::string& under) {
    std::vector<std::string> out;
    const int view = t.find(under);
    if (view < 0) return out;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (n.name != name || !n.seen() || n.parent < 0 || !t.isUnder(static_cast<int>(i), view)) continue;
        if (t.nodes[static_cast<size_t>(n.parent)].name == "quote") out.push_back(n.text);
    }
    return out;
}

TEST(ReagentEncyclopediaAchievements, TheIndexShowsADiscoveryWithItsQuotesAndTheAchievementsCountTheEarnedOne) {
    EncyclopediaSession session(1366, 768);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_encyclopedia"));
    int x = 0, y = 0;
    std::vector<std::string> quotes;
    WidgetTree shown;
    // a click lost while the page still takes its place (a slow machine) is repeated
    for (int attempt = 0; attempt < 3 && quotes.size() != 2; ++attempt) {
        ASSERT_TRUE(session.settledCentre("Encyclopedia", "steam", "search", x, y)) << session.log();
        clickAt(session.id(), x, y);
        GameDeadline end(seconds(8));
        while (!end.passed()) {
            pauseMs(500);
            shown = session.tree();
            quotes = encyclopediaTexts(shown, "quote", "element_info");
            if (quotes.size() == 2) break;
        }
    }
    const int header = shown.find("header", shown.find("element_info"));
    ASSERT_GE(header, 0) << session.log();
    const int element = shown.find("element", header);
    ASSERT_GE(element, 0);
    EXPECT_TRUE(shown.nodes[static_cast<size_t>(element)].seen());
    EXPECT_GE(shown.find("group", header), 0);
    ASSERT_EQ(quotes, (std::vector<std::string>{"Steam is water in a hurry.",
                                                "Catch the steam in a pot and it will lift the lid for you."}));
    EXPECT_EQ(encyclopediaTexts(shown, "author", "element_info"),
              (std::vector<std::string>{"Lab notebook", "Kitchen lore"}));

    ASSERT_TRUE(session.settledCentre("Encyclopedia", "back_text", "back", x, y)) << session.log();
    clickAt(session.id(), x, y);
    pauseMs(1500);
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_achievements"));
    int done = -1;
    std::string text;
    GameDeadline until(seconds(15));
    while (!until.passed()) {
        pauseMs(500);
        const WidgetTree t = session.tree();
        const int label = t.page == "Achievements" ? t.find("achi_percent") : -1;
        if (label < 0) continue;
        text = t.nodes[static_cast<size_t>(label)].text;
        done = firstNumberIn(text);
        if (done >= 0) break;
    }
    EXPECT_EQ(done, 1) << text << "\n" << session.log();
}

}  // namespace
