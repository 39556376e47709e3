// The portrait play menu: where its entries fly in from and when, the chosen entry of the
// message list "PLAY_MENU", the fly-out, and its two commands.
#include "screens/PlayMenu.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "app/Application.h"
#include "app/MessageLists.h"
#include "effects/EffectorWidgetMove.h"
#include "core/CommandHandler.h"
#include "gui/JButton.h"
#include "gui/XmlDocumentCache.h"
#include "MenuWorld.h"

namespace {

// Three entries: main game at y 0, quests at y 384, puzzles at y 600.
const char* const kPage =
    "<Layout><Widget name='content_widget' width='768' height='768'>"
    "<Widget name='widget_main_game' x='100' y='0' width='400' height='100'>"
    "<Button name='main_game' width='400' height='100'/></Widget>"
    "<Widget name='widget_quests' x='100' y='384' width='400' height='100'>"
    "<Button name='quests' width='400' height='100'/></Widget>"
    "<Widget name='widget_puzzles' x='100' y='600' width='400' height='100'>"
    "<Button name='puzzles' width='400' height='100'/></Widget>"
    "</Widget></Layout>";

struct Move {
    ofPoint from, to;
    double delayMs = 0, durationMs = 0;
};

using menutest::Journal;

class PlayMenuTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        useDemoPictures();  // the buttons find their press effects
    }
    void TearDown() override {
        page.unload();
        page.removeAllChildren();
        tearDownMenus();
    }
    void load() {
        TiXmlDocument document;
        document.Parse(kPage);
        page.loadXml("", document.RootElement());
    }
    // The moves of the effector group by the name of the entry they move.
    std::map<std::string, Move> moves() {
        std::map<std::string, Move> out;
        for (const EffectorEntry& entry : page.getEffectors().entries) {
            EffectorWidgetMove* move = dynamic_cast<EffectorWidgetMove*>(entry.effector);
            if (!move || !move->target) continue;
            out[move->target->getName()] = Move{move->from, move->to, move->delay, move->duration};
        }
        return out;
    }
    JButton* button(const std::string& name) { return dynamic_cast<JButton*>(page.findChild(name, true)); }

    ScopedScreen screen{768, 768};
    PlayMenu page;
};

TEST_F(PlayMenuTest, FirstVisitFliesEveryEntryInFromAboveTheLowestFirst) {
    load();
    page.prepare();
    std::map<std::string, Move> m = moves();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m["widget_main_game"].from, ofPoint(100, -300));
    EXPECT_EQ(m["widget_main_game"].to, ofPoint(100, 0));
    EXPECT_NEAR(m["widget_main_game"].delayMs, (1.0 - 100.0 / 768.0) * 700.0, 0.5);  // about 609 ms
    EXPECT_NEAR(m["widget_main_game"].durationMs, 100.0, 0.01);
    EXPECT_EQ(m["widget_puzzles"].from, ofPoint(100, -300));
    EXPECT_LT(m["widget_puzzles"].delayMs, m["widget_quests"].delayMs);
    EXPECT_LT(m["widget_quests"].delayMs, m["widget_main_game"].delayMs);
    EXPECT_EQ(page.findChild("widget_quests", true)->getPosition(), ofPoint(100, -300)) << "put at its start";

    // the moves run and end at home
    for (int i = 0; i < 30; ++i) {
        double step = 50;
        page.update(step);
    }
    EXPECT_TRUE(page.getEffectors().empty());
    EXPECT_EQ(page.findChild("widget_puzzles", true)->getPosition(), ofPoint(100, 600));
}

TEST_F(PlayMenuTest, TheChosenEntryComesBackFromTheCornerAndTheOthersFromItsSides) {
    struct Case {
        const char* message;
        bool chosen;
    };
    // a one-row CSV names the quests; two rows, or none, are ignored
    const Case cases[] = {{"quests", true}, {"\"quests\",extra", true}, {"quests\nmain_game", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        page.unload();
        page.removeAllChildren();
        if (*c.message) app.getMessageLists().add(PlayMenu::kChosenList, c.message);
        load();
        page.prepare();
        EXPECT_FALSE(app.getMessageLists().hasMessages(PlayMenu::kChosenList)) << "the text is taken";
        std::map<std::string, Move> m = moves();
        ASSERT_EQ(m.size(), 3u);
        if (!c.chosen) {
            EXPECT_EQ(m["widget_quests"].from, ofPoint(100, -300));
            continue;
        }
        EXPECT_EQ(m["widget_quests"].from, ofPoint(0, 0));
        EXPECT_NEAR(m["widget_quests"].delayMs, 100.0, 0.01);
        // 384 above the chosen entry: from above after 384 * 0.7 / 768 + 0.1 = 0.45 s
        EXPECT_EQ(m["widget_main_game"].from, ofPoint(100, -300));
        EXPECT_NEAR(m["widget_main_game"].delayMs, 450.0, 0.5);
        // below it: from under the screen
        EXPECT_EQ(m["widget_puzzles"].from, ofPoint(100, 868));
        EXPECT_NEAR(m["widget_puzzles"].delayMs, (216.0 * 0.7 / 768.0 + 0.1) * 1000.0, 0.5);
    }
}

TEST_F(PlayMenuTest, AClickFliesTheEntriesOutExceptOnTheMainGame) {
    load();
    page.prepare();
    page.getEffectors().clear();
    // the menu is the delegate of the content's buttons
    page.buttonClicked(button("main_game"));
    EXPECT_TRUE(page.getEffectors().empty()) << "the main game does not fly out";

    page.buttonClicked(button("quests"));
    std::map<std::string, Move> m = moves();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m["widget_quests"].to, ofPoint(0, 0));
    EXPECT_EQ(m["widget_main_game"].to, ofPoint(100, -100));
    EXPECT_EQ(m["widget_puzzles"].to, ofPoint(100, 868));
    EXPECT_EQ(m["widget_puzzles"].delayMs, 0.0);
    EXPECT_EQ(page.findChild("widget_puzzles", true)->getPosition(), ofPoint(100, 600)) << "starts at home";

    page.unload();
    EXPECT_TRUE(page.getEffectors().empty()) << "unload drops the running moves";
}

TEST_F(PlayMenuTest, MainGameOpensThePageWhenUnlockedElseStartsIt) {
    startFlow(false);
    EXPECT_TRUE(page.handleCommand("main_game", {"MainGameMenu"}));
    EXPECT_EQ(commands.take(), (Journal{"play_episode main_game_1  1"}));
    game("main_game_1")->unlock();
    EXPECT_TRUE(page.handleCommand("main_game", {"MainGameMenu", "crossfade"}));
    EXPECT_EQ(commands.take(), (Journal{"layout MainGameMenu crossfade"}));

    // "play_episode" hands on what it got; without a game, or with an unknown one, nothing
    EXPECT_TRUE(page.handleCommand("play_episode", {"quest_a", "crossfade", "1"}));
    EXPECT_EQ(commands.take(), (Journal{"play_episode quest_a crossfade 1"}));
    EXPECT_TRUE(page.handleCommand("play_episode", {}));
    EXPECT_TRUE(page.handleCommand("play_episode", {"no_such_game"}));
    EXPECT_TRUE(commands.take().empty());
    EXPECT_FALSE(page.handleCommand("other", {}));
}

}  // namespace
