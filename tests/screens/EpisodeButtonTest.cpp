// Episode buttons: which parts show for a game's state, the kids mode, the progress part, the
// one main-chain episode that invites a click, and the element counts through the safe
// formatter.
#include "screens/EpisodeButton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>

#include "MenuWorld.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "effects/AnimationController.h"
#include "game/Game.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "utils/Utf8.h"

namespace {

// Buttons are loaded into one bare parent widget and read back through the names of their parts,
// so the XML in load() and the button's code have to agree on those names.
class EpisodeButtonTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        useDemoPictures();
        startFlow();
    }
    // The parent is a member and outlives this method, so it is emptied here, before
    // tearDownMenus() takes away the games and the application that its buttons work with.
    void TearDown() override {
        parent.deactivate();
        parent.unload();
        parent.removeAllChildren();
        tearDownMenus();
    }
    // Builds a button for the named game with each part the tests ask about. The attributes go
    // into the root tag as they are, for example "hide_progress='0'". Repeated calls in one test
    // add further buttons to the same parent unless the test removes them.
    EpisodeButton* load(const std::string& game, const std::string& attributes = "") {
        const std::string xml =
            "<EpisodeButton name='" + game + "' " + attributes + ">"
            "<Button name='play' width='100' height='40'><Text name='statsElements' width='100' height='20'/></Button>"
            "<Widget name='ready'/><Widget name='locked'/><Widget name='icon_locked'/><Widget name='icon'/>"
            "<Widget name='box'><Widget name='unloced_progress'/><Widget name='unloced_reset'/>"
            "<Widget name='icon_buy'/></Widget>"
            "<AnimController name='anim_click_me' autoPlay='0'><ActionChain><EfxWait duration='10'/></ActionChain>"
            "</AnimController></EpisodeButton>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        EpisodeButton* button = new EpisodeButton;
        button->loadXml("", document.RootElement());
        button->setOwned(true);
        parent.addChild(button, 0, true);
        button->prepare();
        return button;
    }
    // part name -> shown
    static std::map<std::string, bool> shown(EpisodeButton* button) {
        // The search goes through nested widgets too, since the progress, reset and buy parts sit
        // inside "box". The result is used unchecked, so a name added here must also be added to
        // the XML in load().
        std::map<std::string, bool> out;
        for (const char* name : {"play", "ready", "locked", "icon_locked", "icon", "unloced_progress", "unloced_reset",
                                 "icon_buy"})
            out[name] = !button->findChild(name, true)->isHidden();
        return out;
    }
    // The XML says autoPlay='0', so a playing chain was started by the button and not by the
    // loading of the controller.
    static bool clickMe(EpisodeButton* button) {
        return dynamic_cast<AnimationController*>(button->findChild("anim_click_me", true))->isPlaying();
    }

    Widget parent;
};

TEST_F(EpisodeButtonTest, ThePartsFollowTheGamesState) {
    struct Case {
        const char* name;
        bool unlock, complete, kids;
        std::map<std::string, bool> expected;
    };
    // The rows share one game and nothing locks it again, so the locked row has to come first. The
    // completed flag and the kids mode are written in both directions for each row and carry
    // nothing over.
    const Case cases[] = {
        {"locked", false, false, false,
         {{"play", false}, {"ready", false}, {"locked", true}, {"icon_locked", true}, {"icon", false},
          {"unloced_progress", false}, {"unloced_reset", false}, {"icon_buy", true}}},
        {"unlocked", true, false, false,
         {{"play", true}, {"ready", false}, {"locked", false}, {"icon_locked", false}, {"icon", true},
          {"unloced_progress", true}, {"unloced_reset", true}, {"icon_buy", true}}},
        {"completed", true, true, false,
         {{"play", true}, {"ready", true}, {"locked", false}, {"icon_locked", false}, {"icon", true},
          {"unloced_progress", false}, {"unloced_reset", true}, {"icon_buy", true}}},
        // an adult game in the kids mode shows its locked marks although unlocked
        {"adult in kids mode", true, false, true,
         {{"play", false}, {"ready", false}, {"locked", true}, {"icon_locked", true}, {"icon", false},
          {"unloced_progress", false}, {"unloced_reset", false}, {"icon_buy", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before load(), so that the button is built and prepared with this mode already in
        // force.
        app.getConfig()->setBool("options_kids_safe", c.kids);
        if (c.unlock) game("quest_b")->unlock();
        game("quest_b")->setComplete(c.complete);
        EpisodeButton* button = load("quest_b");
        EXPECT_EQ(shown(button), c.expected);
        // Expected in the locked row too, so building the button is enough to stamp the game as
        // seen at this program start; it need not be playable.
        EXPECT_EQ(game("quest_b")->getLastSeen(), Game::programStartTime());
        parent.removeChild(button);
    }
}

// Without the attribute a completed game hides its progress part; with hide_progress='0' the same
// game shows it. The game stays as it is for the three buttons, so the attribute alone makes the
// difference.
TEST_F(EpisodeButtonTest, HideProgressZeroKeepsTheProgressOfACompletedGame) {
    game("quest_a")->unlock();
    game("quest_a")->setComplete(true);
    EXPECT_TRUE(load("quest_a")->hidesProgress());
    EXPECT_FALSE(shown(load("quest_a"))["unloced_progress"]);
    EXPECT_TRUE(shown(load("quest_a", "hide_progress='0'"))["unloced_progress"]);
}

// Episodes 2 and 3 are both unlocked and unfinished, so only their order in the chain separates
// them. Episode 1 drops out because it is completed, and quest_a because it lies outside the
// chain.
TEST_F(EpisodeButtonTest, OnlyTheFirstPlayableUnfinishedMainEpisodeInvitesTheClick) {
    game("main_game_1")->setComplete(true);
    game("main_game_2")->unlock();
    game("main_game_3")->unlock();
    game("quest_a")->unlock();
    EXPECT_FALSE(clickMe(load("main_game_1")));
    EXPECT_TRUE(clickMe(load("main_game_2")));
    EXPECT_FALSE(clickMe(load("main_game_3")));
    EXPECT_FALSE(clickMe(load("quest_a"))) << "not of the main chain";
    // A name without a game still has to load and prepare, just without the invitation.
    EXPECT_FALSE(clickMe(load("no_such_game")));
}

TEST_F(EpisodeButtonTest, UnlockingAGameRefreshesTheButtonsShown) {
    // Loaded while the game is locked and never loaded again, so the change seen below can only
    // come from the button reacting to the unlock.
    EpisodeButton* button = load("main_game_2");
    EXPECT_TRUE(shown(button)["locked"]);
    game("main_game_2")->unlock();  // posts "e_game_unlocked"
    EXPECT_FALSE(shown(button)["locked"]);
    // No value is checked after this point. The unlock posts its event while the button is
    // deactivated, and the test passes if that runs through.
    button->deactivate();
    game("main_game_3")->unlock();
}

TEST_F(EpisodeButtonTest, TheElementCountsGoThroughTheSafeFormatter) {
    struct Case {
        const char* format;
        const char* shown;
    };
    // the game has opened its two start elements of three
    const Case cases[] = {{"Elements: %d / %d", "Elements: 2 / 3"},
                          {"%s of %d %n%x", "2 of 3 %n%x"},
                          {"no counts", "no counts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Each row overwrites the same file, so a new Localization is built per row after the file
        // is written.
        gametest::writeFile(dir.path() + "/loc/EN/interface.xml",
                            std::string("<Localization><String name='TITLE_EPISODE_ELEMENTS'>") + c.format +
                                "</String></Localization>");
        Localization strings(dir.path() + "/loc", "EN");
        utf8::CharacterSet characters;
        strings.setLanguage("EN", characters);
        // The instance points at an object local to this round. It is set just for the loading, in
        // which the label gets its text, and cleared before the object goes out of scope.
        Localization::setInstance(&strings);
        EpisodeButton* button = load("main_game_1");
        Localization::setInstance(nullptr);
        const Label* label = dynamic_cast<Label*>(button->findChild("statsElements", true));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.shown);
        parent.removeChild(button);
    }
}

TEST_F(EpisodeButtonTest, ATapOnALockedEntryClicksItsUnlockOffer) {
    // The locked round runs first because an unlock stays in force for the rest of the test.
    for (const bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked ? "unlocked" : "locked");
        if (unlocked) game("quest_a")->unlock();
        EpisodeButton* button = load("quest_a", "width='200' height='300'");
        auto* unlock = new JButton("unlock");
        // The offer covers y 200 to 250, so the tap at y 60 below misses it. The click can then
        // only come from the entry passing the tap on.
        unlock->setFrame(ofRectangle(0, 200, 200, 50));
        unlock->addClickCommand("unlock_offer", "quest_a", "");
        unlock->setOwned(true);
        button->findChild("locked", false)->addChild(unlock, 0, true);
        // Empties the journal, so that the comparison below sees only what the tap itself sent.
        commands.take();
        // a tap on the entry away from its buttons
        const bool taken = button->touchDown(ofPoint(100, 60));
        button->touchUp(ofPoint(100, 60));
        // An unlocked entry does not take a touch that hits none of its buttons, while a locked
        // one takes it for its offer.
        EXPECT_EQ(taken, !unlocked);
        const menutest::Journal expected = unlocked ? menutest::Journal() : menutest::Journal{"unlock_offer quest_a"};
        EXPECT_EQ(commands.take(), expected);
        // a tap outside the entry is not its
        EXPECT_FALSE(button->touchDown(ofPoint(100, 400)));
        parent.removeChild(button);
    }
}

}  // namespace
