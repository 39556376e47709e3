// The quests end to end under X, with real input: the quest button opens the board with the
// demo quests; accepting the hunt turns its button into a skip with a price and hides the
// others'; the head-up display shows the hunt's picture; fights and walking finish the hunt
// and the completion dialog shows what it paid; closing it lists the hunt again; the save
// holds the experience with the reward, and the reward is still there after a restart.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "RPGTutorialArrows.h"
#include "ReagentSession.h"
#include "WidgetTree.h"

namespace {

// The node named `name` below the widget `owner`; -1 without one.
int questE2eFind(const WidgetTree& t, const std::string& owner, const std::string& name) {
    const int at = t.find(owner);
    return at < 0 ? -1 : t.find(name, at);
}

bool questE2eSeen(const WidgetTree& t, const std::string& owner, const std::string& name) {
    const int i = owner.empty() ? t.find(name) : questE2eFind(t, owner, name);
    return i >= 0 && t.nodes[static_cast<std::size_t>(i)].seen();
}

std::string questE2eText(const WidgetTree& t, const std::string& owner, const std::string& name) {
    const int i = owner.empty() ? t.find(name) : questE2eFind(t, owner, name);
    return i < 0 ? std::string("?") : t.nodes[static_cast<std::size_t>(i)].text;
}

::testing::AssertionResult questE2eEnter(ReagentSession& run, bool portrait = false) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu\n" << run.log();
    // the portrait play menu has a button of its own for the mini games
    if (portrait ? !run.clickUntilPage("", "minigames", "", "MiniGamesMenu")
                 : !run.clickWhenShown("", "item_MiniGamesMenu"))
        return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "quest_button") < 0)
        return ::testing::AssertionFailure() << "no quest button\n" << run.log();
    pauseMs(800);
    return ::testing::AssertionSuccess();
}

// The board's list, once its entries show.
::testing::AssertionResult questE2eOpenBoard(ReagentSession& run) {
    if (!run.clickUntilShown("RPGGame", "quest_button", "", "scroll_field"))
        return ::testing::AssertionFailure() << "no board\n" << run.log();
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "hunt", "scroll_field") < 0)
        return ::testing::AssertionFailure() << "no hunt on the board\n" << run.log();
    return ::testing::AssertionSuccess();
}

// The goal lines in a text whose count does not match its word ("1 more leagues", "3 more
// enemy"); empty when every one matches.
std::string questE2eWrongForms(const std::string& text) {
    std::string wrong;
    const std::regex goal("([0-9]+) more (league|enem)(s|y|ies)?\\b");
    for (std::sregex_iterator it(text.begin(), text.end(), goal), end; it != end; ++it) {
        const bool one = (*it)[1].str() == "1";
        const std::string ending = (*it)[3].str();
        const bool singular = (*it)[2].str() == "league" ? ending.empty() : ending == "y";
        if (one != singular) wrong += (wrong.empty() ? "" : "; ") + it->str();
    }
    return wrong;
}

// The hunt's picture (tools/art/make_rpg_quest_art.py): a green disc behind a sword.
bool questE2eIsHuntGreen(const Rgb& c) { return nearColour(c, {120, 150, 90}, 14); }

// The hunt's green pixels in the quest display's picture, the listing and the window's picture
// of one held frame; -1 when there is no picture.
int questE2eHuntPixels(ReagentSession& run) {
    FIBITMAP* shot = nullptr;
    const WidgetTree t = run.heldShot(run.folder().dir.file("quest_picture.png"), shot);
    if (!shot) return -1;
    const int at = questE2eFind(t, "quest_control", "quest_image");
    if (at < 0) {
        FreeImage_Unload(shot);
        return -1;
    }
    const TreeNode& picture = t.nodes[static_cast<std::size_t>(at)];
    int found = 0;
    for (int y = picture.y; y < picture.y + picture.h; y += 2)
        for (int x = picture.x; x < picture.x + picture.w; x += 2) found += questE2eIsHuntGreen(pixelAt(shot, x, y)) ? 1 : 0;
    FreeImage_Unload(shot);
    return found;
}

std::string questE2eDecodedSave(ReagentFolder& folder) {
    return runCommand("base64 -d '" + folder.dir.file("temp/default/rpg_save.xml") + "' 2>/dev/null");
}

// The hero's experience in the decoded save ("<experience val=N/>" of his logic); -1 without.
int questE2eSavedExperience(const std::string& save) {
    std::smatch match;
    if (!std::regex_search(save, match, std::regex("<heroLogic[^>]*>[\\s\\S]*?<experience val=\"([0-9]+)\""))) return -1;
    return std::stoi(match[1]);
}

// The gold the configuration keeps (stored in Base64); -1 without it.
int questE2eSavedGold(ReagentFolder& folder) {
    const std::string text = runCommand("base64 -d '" + folder.dir.file("temp/default/config.txt") + "' 2>/dev/null");
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("initgame_params_gold ([0-9]+)"))) return -1;
    return std::stoi(match[1]);
}

// The bottles of that type (1 mana, 2 health) in the decoded save; -1 without them.
int questE2eSavedBottles(const std::string& save, int type) {
    std::smatch match;
    if (!std::regex_search(save, match, std::regex("<item val=\"([0-9]+)\" type=\"" + std::to_string(type) + "\"")))
        return -1;
    return std::stoi(match[1]);
}

// What the replay of the time away at a start took, as its summary in the save says (kept
// there until its box is closed): the gold paid in taverns and the bottles drunk. A start
// replays the time away when 10 s of the game's time or more went by since the save (the
// menus clicked through slowly on a loaded machine); its summary then stands over the world.
struct QuestE2eAway {
    int paid = 0;
    int bottles = 0;
};
QuestE2eAway questE2eAway(const std::string& save) {
    QuestE2eAway away;
    std::smatch element;
    if (!std::regex_search(save, element, std::regex("<away [^>]*>"))) return away;
    const std::string text = element.str();
    auto counter = [&](const char* name) {
        std::smatch match;
        return std::regex_search(text, match, std::regex(std::string(" ") + name + "=\"([0-9]+)\""))
                   ? std::stoi(match[1])
                   : 0;
    };
    away.paid = counter("paid");
    away.bottles = counter("bottles");
    return away;
}

// The world's listing once `done` holds for it, the summary of the time away closed first
// when it stands over the world (it takes every tap until its button is pressed).
WidgetTree questE2ePastAwayBox(ReagentSession& run, const std::function<bool(const WidgetTree&)>& done) {
    WidgetTree t;
    for (int attempt = 0; attempt < 3; ++attempt) {
        t = run.treeWhen([&](const WidgetTree& tree) { return rpgBoxOverWorldButton(tree) >= 0 || done(tree); });
        const int button = rpgBoxOverWorldButton(t);
        if (button < 0) break;
        run.click(t.nodes[static_cast<std::size_t>(button)]);
        run.treeWhen([](const WidgetTree& tree) { return rpgBoxOverWorldButton(tree) < 0; }, std::chrono::seconds(8));
    }
    return t;
}

// The world of the hunt's second start once its test has passed: a game whose shop was never
// opened, in the world at 1366 x 768, which the badges' test plays on instead of a start of its
// own (run alone, that test starts the game itself).
struct QuestE2eWorld {
    std::unique_ptr<ReagentFolder> folder;
    std::unique_ptr<ReagentSession> run;
};
std::unique_ptr<QuestE2eWorld> g_questE2eWorld;

TEST(RPGQuestEndToEnd, AHuntIsAcceptedPlayedPaidAndKept) {
    auto ownedFolder = std::make_unique<ReagentFolder>("1");
    ReagentFolder& folder = *ownedFolder;
    ASSERT_TRUE(folder.ok);
    int paidExperience = 0, paidGold = 0, paidHealth = 0, paidMana = 0;
    {
        ReagentSession run(folder, "quests");
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(questE2eEnter(run));
        WidgetTree t = run.tree();
        EXPECT_FALSE(questE2eSeen(t, "", "quest_control")) << "no quest yet";
        EXPECT_TRUE(questE2eSeen(t, "quest_button", "quest_badge")) << "the badge asks for a quest";

        ASSERT_TRUE(questE2eOpenBoard(run));
        t = run.tree();
        for (const char* id : {"hunt", "hunt_kind", "treasure"}) {
            EXPECT_TRUE(questE2eSeen(t, "scroll_field", id)) << id;
            EXPECT_TRUE(questE2eSeen(t, id, "button")) << id << " offers to accept";
            EXPECT_EQ(questE2eWrongForms(questE2eText(t, id, "description")), "") << id;
        }
        // accept the hunt: its button becomes the skip with a price, the others go
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "button", "hunt")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) { return firstNumberIn(questE2eText(tree, "hunt", "button_text")) > 0; });
        EXPECT_GT(firstNumberIn(questE2eText(t, "hunt", "button_text")), 0) << questE2eText(t, "hunt", "button_text");
        EXPECT_FALSE(questE2eSeen(t, "hunt_kind", "button"));
        EXPECT_FALSE(questE2eSeen(t, "treasure", "button"));

        // closed, the board leaves the quest on the display with the hunt's picture
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "close_button")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) {
            return !questE2eSeen(tree, "", "scroll_field") && questE2eSeen(tree, "quest_control", "quest_image");
        });
        ASSERT_TRUE(questE2eSeen(t, "quest_control", "quest_image")) << run.log();
        EXPECT_FALSE(questE2eSeen(t, "quest_button", "quest_badge"));
        // looked at a few times: the board's darkening may still be fading away
        int green = 0;
        for (int look = 0; look < 6 && green <= 20; ++look) {
            if (look > 0) pauseMs(300);
            green = questE2eHuntPixels(run);
        }
        EXPECT_GT(green, 20) << "the hunt's picture";

        // fights and a walk finish the hunt: the boost keeps the hero running
        // (the goal on the display counts down in its number's form)
        bool done = false;
        GameDeadline until(std::chrono::seconds(240));
        while (!done && !until.passed()) {
            run.clickWhenShown("RPGGame", "btn", "boost");
            t = run.treeWhen([](const WidgetTree& tree) { return questE2eSeen(tree, "", "xp_value"); },
                             std::chrono::seconds(8));
            done = questE2eSeen(t, "", "xp_value");
            if (!done && questE2eSeen(t, "", "quest_control"))
                EXPECT_EQ(questE2eWrongForms(questE2eText(t, "quest_control", "goal")), "");
        }
        ASSERT_TRUE(done) << "the hunt did not complete\n" << run.log();
        t = run.tree();
        paidExperience = firstNumberIn(questE2eText(t, "", "xp_value"));
        const int dialog = t.find("xp_value");
        const int box = dialog < 0 ? -1 : t.nodes[static_cast<std::size_t>(dialog)].parent;
        auto shownValue = [&](const char* group, const char* value) {
            const int g = t.find(group, box);
            if (g < 0 || !t.nodes[static_cast<std::size_t>(g)].seen()) return 0;
            return std::max(0, firstNumberIn(questE2eText(t, group, value)));
        };
        paidGold = shownValue("money", "money_value");
        paidHealth = shownValue("redbottle", "redbottle_value");
        paidMana = shownValue("bluebottle", "bluebottle_value");
        EXPECT_GT(paidExperience, 0);
        EXPECT_GT(paidGold + paidHealth + paidMana, 0) << "gold or bottles were paid";
        // the game stands while the dialog shows: the display holds what was paid (not
        // more than the gold before the hunt plus the reward: a tavern on the way takes gold)
        EXPECT_GE(firstNumberIn(questE2eText(t, "purse", "text")), paidGold);
        EXPECT_GE(firstNumberIn(questE2eText(t, "health_count", "text")), paidHealth);
        EXPECT_GE(firstNumberIn(questE2eText(t, "mana_count", "text")), paidMana);

        // its button says what comes next: the board with the next quest
        const int caption = box < 0 ? -1 : t.find("button_text", box);
        ASSERT_GE(caption, 0) << run.log();
        EXPECT_EQ(t.nodes[static_cast<std::size_t>(caption)].text, "Next quest");
        // closing the dialog lists the hunt again on a new board
        ASSERT_TRUE(run.clickWhenShown("", "button", "")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) {
            return !questE2eSeen(tree, "", "xp_value") && questE2eSeen(tree, "scroll_field", "hunt");
        });
        ASSERT_TRUE(questE2eSeen(t, "scroll_field", "hunt")) << run.log();
        EXPECT_TRUE(questE2eSeen(t, "hunt", "button"));
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "close_button")) << run.log();
        run.treeWhen([](const WidgetTree& tree) { return !questE2eSeen(tree, "", "scroll_field"); });
        const std::size_t before = run.logSize();
        run.key("Escape");
        ASSERT_TRUE(run.waitForPageAfter("PlayMenu", before)) << run.log();
        pauseMs(500);
    }
    // the save holds the experience with the reward, the configuration the gold and the save
    // the bottles (the hero walked on for a moment after the board closed: a chest or a bottle
    // may have added to them)
    const std::string save = questE2eDecodedSave(folder);
    EXPECT_GE(questE2eSavedExperience(save), paidExperience) << save;
    const int savedGold = questE2eSavedGold(folder);
    const int savedMana = questE2eSavedBottles(save, 1), savedHealth = questE2eSavedBottles(save, 2);
    EXPECT_GE(savedGold, paidGold);
    EXPECT_GE(savedHealth, paidHealth) << save;
    EXPECT_GE(savedMana, paidMana) << save;

    // a new start: the reward is still there
    auto owned = std::make_unique<ReagentSession>(folder, "again");
    ReagentSession& again = *owned;
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(questE2eEnter(again));
    const WidgetTree t = again.treeWhen([](const WidgetTree& tree) { return questE2eText(tree, "purse", "text") != "?"; });
    // (the hero is on his way again: a chest or a bottle on the road may add to them; a
    // replay of the time away may have taken what its summary says: a tavern's bill, the
    // bottles a beaten hero drank)
    const std::string replayed = questE2eDecodedSave(folder);
    const QuestE2eAway away = questE2eAway(replayed);
    EXPECT_GE(firstNumberIn(questE2eText(t, "purse", "text")), savedGold - away.paid) << replayed;
    EXPECT_GE(firstNumberIn(questE2eText(t, "health_count", "text")), savedHealth - away.bottles) << replayed;
    EXPECT_GE(firstNumberIn(questE2eText(t, "mana_count", "text")), savedMana - away.bottles) << replayed;
    EXPECT_FALSE(questE2eSeen(t, "", "quest_control")) << "no quest runs";
    if (!HasFailure()) g_questE2eWorld.reset(new QuestE2eWorld{std::move(ownedFolder), std::move(owned)});
}

}  // namespace

namespace {

// The badges of new items: the shop button wears one while new items wait; in the shop each
// filter button whose group has new items wears one, and choosing the group takes it away.
TEST(RPGQuestEndToEnd, BadgesShowNewItemsUntilTheirGroupIsSeen) {
    std::unique_ptr<QuestE2eWorld> world = std::move(g_questE2eWorld);
    if (!world || !world->run->running()) {
        world.reset(new QuestE2eWorld{std::make_unique<ReagentFolder>("1"), nullptr});
        ASSERT_TRUE(world->folder->ok);
        world->run = std::make_unique<ReagentSession>(*world->folder, "badges");
        ASSERT_TRUE(world->run->open());
        ASSERT_TRUE(questE2eEnter(*world->run));
    }
    ReagentSession& run = *world->run;
    WidgetTree t = questE2ePastAwayBox(run, [](const WidgetTree& tree) { return questE2eSeen(tree, "shop", "shop_badge"); });
    ASSERT_TRUE(questE2eSeen(t, "shop", "shop_badge")) << "a game whose shop was never opened has new items";
    ASSERT_TRUE(run.clickUntilPage("RPGGame", "shop", "", "RPGShop")) << run.log();
    const char* const groups[] = {"helmet", "armor", "shield", "sword"};
    std::string other;
    t = run.treeWhen([&](const WidgetTree& tree) {
        for (const char* group : groups)
            if (questE2eSeen(tree, std::string("filter_") + group, std::string("filter_") + group + "_badge")) return true;
        return false;
    });
    for (const char* group : groups)
        if (other.empty() && questE2eSeen(t, std::string("filter_") + group, std::string("filter_") + group + "_badge"))
            other = group;
    ASSERT_FALSE(other.empty()) << "no filter wears a badge\n" << run.log();
    // choosing the group sees its items: its badge goes (the choice is made again when a
    // loaded machine lost the click)
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(run.clickWhenShown("RPGShop", "filter_" + other)) << run.log();
        t = run.treeWhen([&](const WidgetTree& tree) {
            return !questE2eSeen(tree, "filter_" + other, "filter_" + other + "_badge");
        });
        if (!questE2eSeen(t, "filter_" + other, "filter_" + other + "_badge")) break;
    }
    EXPECT_FALSE(questE2eSeen(t, "filter_" + other, "filter_" + other + "_badge")) << other;
}

}  // namespace

namespace {

// Every entry of the board and its button lie inside the window, in the narrow landscape and
// the portrait window too; accepting shows the quest display there.
TEST(RPGQuestEndToEnd, TheBoardFitsTheOtherWindowShapes) {
    struct Shape {
        int width, height;
        const char* name;
    } shapes[] = {{1024, 768, "narrow"}, {432, 768, "portrait"}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ReagentSession run(folder, shape.name, shape.width, shape.height);
        ASSERT_TRUE(run.open());
        ASSERT_TRUE(questE2eEnter(run, shape.width < shape.height));
        ASSERT_TRUE(questE2eOpenBoard(run));
        WidgetTree t = run.tree();
        int w = shape.width, h = shape.height;
        readWindowSize(run.id(), w, h);
        for (const char* id : {"hunt", "hunt_kind", "treasure"}) {
            const int entry = t.find(id, t.find("scroll_field"));
            ASSERT_GE(entry, 0) << id;
            const int button = t.find("button", entry);
            ASSERT_GE(button, 0) << id;
            for (int node : {entry, button}) {
                const TreeNode& n = t.nodes[static_cast<std::size_t>(node)];
                EXPECT_TRUE(n.seen()) << id << " " << n.name;
                EXPECT_GE(n.x, 0) << id << " " << n.name;
                EXPECT_LE(n.x + n.w, w) << id << " " << n.name;
            }
        }
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "button", "hunt")) << run.log();
        run.treeWhen([](const WidgetTree& tree) { return firstNumberIn(questE2eText(tree, "hunt", "button_text")) > 0; });
        ASSERT_TRUE(run.clickWhenShown("RPGGame", "close_button")) << run.log();
        t = run.treeWhen([](const WidgetTree& tree) { return questE2eSeen(tree, "quest_control", "quest_image"); });
        EXPECT_TRUE(questE2eSeen(t, "quest_control", "quest_image")) << run.log();
    }
}

}  // namespace
