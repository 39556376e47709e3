// Opening the locked demo quest for mana, end to end: the program started as the README says
// with mana in its settings, real X clicks from the main menu to the quests menu, the quest's
// unlock button, the offer box with its price, yes; the quest's play button appears, the quest
// starts on its play page and the settings hold the mana less the price. A second start keeps
// both. With too little mana the offer ends in "Not enough mana." and nothing changes.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "TempDir.h"
#include "WidgetTree.h"

namespace {

using std::chrono::seconds;

// The price of the quest in data/config.txt ("price_unlock_quest").
const int kQuestPrice = 60;

// One start of the program in the folder, in a 1366 x 768 window.
class UnlockRun : public ReagentSession {
public:
    UnlockRun(ReagentFolder& folder, const std::string& name) : ReagentSession(folder, name) {}
    // Clicks the named widget (below `under`, when given) once it is shown and steady.
    bool click(const std::string& name, const std::string& under = "") { return clickWhenShown("", name, under); }
    using ReagentSession::click;

    // Play, the play menu and its quests entry: the quests menu on the right.
    ::testing::AssertionResult openQuests() {
        if (!pressOnMainMenu(id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
        if (!waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << log();
        if (!click("item_QuestsMenu")) return ::testing::AssertionFailure() << "no quests entry\n" << log();
        return ::testing::AssertionSuccess();
    }
};

// The player's settings before the first start (stored Base64-encoded, as the program keeps them).
void writeUnlockSettings(ReagentFolder& folder, int mana) {
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    runCommand("printf 'initgame_params_mana " + std::to_string(mana) + "\\n' | base64 -w0 > '" +
               folder.dir.file("temp/default/config.txt") + "'");
}

// The mana the settings file holds; -1 when it does not say.
int storedMana(ReagentFolder& folder) {
    const std::string text = runCommand("base64 -d '" + folder.dir.file("temp/default/config.txt") +
                                        "' 2>/dev/null | sed -n 's/^initgame_params_mana //p'");
    return text.empty() ? -1 : std::stoi(text);
}

// Whether the quest's part is seen in the listing.
bool questPartSeen(UnlockRun& run, const std::string& part) {
    const WidgetTree t = run.tree();
    const int quest = t.find("quest_lost");
    const int node = quest >= 0 ? t.find(part, quest) : -1;
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen();
}

TEST(ReagentUnlock, TheLockedQuestIsOpenedForManaAndStaysOpen) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    writeUnlockSettings(folder, 200);
    {
        UnlockRun run(folder, "first");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(run.openQuests());
        ASSERT_TRUE(run.click("unlock", "quest_lost")) << "the locked quest offers its unlock\n" << run.log();

        // the offer: its text and its price, then yes
        WidgetTree offer;
        ASSERT_GE(run.waitSteady(offer, "", "price"), 0) << run.log();
        const int message = offer.find("message");
        ASSERT_GE(message, 0);
        EXPECT_NE(offer.nodes[static_cast<size_t>(message)].text.find("The Lost Trail is still closed"),
                  std::string::npos);
        ASSERT_TRUE(run.click("left")) << run.log();

        // the play button appears and starts the quest
        ASSERT_TRUE(run.click("play", "quest_lost")) << "the quest's play button\n" << run.log();
        ASSERT_TRUE(run.waitForPage("Groups", 1)) << run.log();
        pauseMs(1000);
        EXPECT_EQ(storedMana(folder), 200 - kQuestPrice);
    }
    {
        UnlockRun again(folder, "second");
        ASSERT_TRUE(again.open());
        ASSERT_TRUE(again.openQuests());
        WidgetTree t;
        EXPECT_GE(again.waitSteady(t, "", "play", "quest_lost"), 0) << "still unlocked\n" << again.log();
        EXPECT_FALSE(questPartSeen(again, "unlock"));
        EXPECT_EQ(storedMana(folder), 200 - kQuestPrice) << "taken once";
    }
}

TEST(ReagentUnlock, TooLittleManaIsToldAndChangesNothing) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    writeUnlockSettings(folder, 10);
    UnlockRun run(folder, "short");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.openQuests());
    ASSERT_TRUE(run.click("unlock", "quest_lost")) << run.log();
    ASSERT_TRUE(run.click("left")) << "yes to the offer\n" << run.log();

    // the notice replaces the offer
    bool told = false;
    GameDeadline end(seconds(20));
    while (!told && !end.passed()) {
        const WidgetTree t = run.tree();
        const int message = t.find("message");
        told = message >= 0 && t.nodes[static_cast<size_t>(message)].seen() &&
               t.nodes[static_cast<size_t>(message)].text == "Not enough mana.";
        if (!told) pauseMs(250);
    }
    EXPECT_TRUE(told) << run.log();
    ASSERT_TRUE(run.click("middle")) << run.log();
    pauseMs(1000);
    EXPECT_TRUE(questPartSeen(run, "unlock")) << "still locked";
    EXPECT_FALSE(questPartSeen(run, "play"));
    EXPECT_EQ(storedMana(folder), 10);
}

}  // namespace
