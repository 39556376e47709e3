/*
 * Runs an animator inside a small widget page and checks where its victims stand and whether they
 * are visible. The fixture reads the game flow first; a test then builds the page from XML text,
 * which also fills the raw pointers into the tree that page owns. Commands reach the animator
 * through CommandHandler under the XML's handler name, or by a direct handleCommand call.
 * Simulated 50 ms frames then carry the slides forward, so a position is checked after enough
 * frames for delay and duration together.
 */
#include "screens/ResetBtnAnimator.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "game/GameFlow.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "game/GameModule.h"

namespace {

class ResetBtnAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.app.setDocumentRoot(dir.path());
        GameModule::of(demo.app).getGameFlow().init(demo.app.resourcePath("tessel_zorvan.xml"));
    }
    // A page with the buttons "open" (of the unlocked main_game_1) at (100, 100) and
    // "locked" (of a game that does not exist) at (300, 100), and the animator.
    void build(const std::string& animatorAttributes, const std::string& extraVictim = "") {
        // The offsets give the hidden places: open goes from (100, 100) to (100, 300), locked from
        // (300, 100) to (250, 100). The first victim leaves out delayHide to show that it falls
        // back to delayShow, while the second gives 0 to show that an explicit zero is kept. The
        // victim "missing" names no widget on the page, yet it still counts in getVictims().
        const std::string xml =
            "<Widget name='page' width='1000' height='700'>"
            "<Widget name='open' x='100' y='100' width='50' height='50'/>"
            "<Widget name='box'><Widget name='locked' x='300' y='100' width='50' height='50'/></Widget>"
            "<ResetBtnAnim name='anim' handler='reset_anim'" + animatorAttributes + ">"
            "<Victim name='open' name_episode='main_game_1' offset_y='200' duration='1' delayShow='0.5'/>"
            "<Victim name='locked' name_episode='no_such_game' offset_x='-50' delayShow='0.5' delayHide='0'/>"
            "<Victim name='missing' name_episode='main_game_1'/>" + extraVictim +
            "</ResetBtnAnim></Widget>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        page.reset(createWidget("Widget"));
        page->loadXml("", document.RootElement());
        page->prepare();
        page->activate();
        animator = dynamic_cast<ResetBtnAnimator*>(page->findChild("anim", false));
        open = page->findChild("open", true);
        locked = page->findChild("locked", true);
    }
    // Rounds up to whole 50 ms frames: run(400) makes 8 updates.
    void run(double ms) {
        for (double t = 0; t < ms; t += 50) {
            double step = 50;
            page->update(step);
        }
    }
    // The first test also calls this itself between two pages. The pointer stays set afterwards,
    // so a build must follow, or the framework's own call would deactivate and unload the same
    // page again.
    void TearDown() override {
        if (page) {
            page->deactivate();
            page->unload();
        }
    }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    DemoImages demo;
    // Declared after demo and screen, so it is destroyed before them. The three pointers below
    // belong to this tree and are stale once it is replaced, until build sets them again.
    std::unique_ptr<Widget> page;
    ResetBtnAnimator* animator = nullptr;
    Widget* open = nullptr;
    Widget* locked = nullptr;
};

TEST_F(ResetBtnAnimatorTest, VictimsStartHiddenAtTheirOffsetOrShownWhereTheyStand) {
    build("");
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->isShown());
    EXPECT_EQ(open->getPosition(), ofPoint(100, 300, 0));
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(locked->getPosition(), ofPoint(250, 100, 0));
    ASSERT_EQ(animator->getVictims().size(), 3u);
    EXPECT_FLOAT_EQ(animator->getVictims()[0].delayHide, 0.5f) << "the show delay when none is given";
    EXPECT_FLOAT_EQ(animator->getVictims()[1].delayHide, 0.0f);
    TearDown();

    build(" showStartup='1'");
    EXPECT_TRUE(animator->isShown());
    EXPECT_EQ(open->getPosition(), ofPoint(100, 100, 0));
    EXPECT_TRUE(open->isVisible());
}

TEST_F(ResetBtnAnimatorTest, ToggleSlidesUnlockedVictimsOnceAndIgnoresCommandsWhileRunning) {
    build("");
    EXPECT_TRUE(CommandHandler::dispatch(Command("toggle", {}, "reset_anim")));
    EXPECT_TRUE(animator->handleCommand("toggle", {})) << "answered, but ignored while sliding";
    EXPECT_TRUE(animator->isShown());
    EXPECT_FALSE(animator->handleCommand("other", {}));
    // 400 ms is still inside the 0.5 s show delay. The next run brings the total to 2400 ms, past
    // the 1.5 s that delay and slide take together.
    run(400);
    EXPECT_FALSE(open->isVisible()) << "appears after its delay";
    run(2000);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->getPosition(), ofPoint(100, 100, 0));
    // the victim of a game that is not there stays where the first placement put it
    EXPECT_EQ(locked->getPosition(), ofPoint(250, 100, 0));
    EXPECT_FALSE(locked->isVisible());

    EXPECT_TRUE(animator->handleCommand("show", {}));
    EXPECT_TRUE(animator->getEffectors().isFinished()) << "already shown: nothing starts";
    EXPECT_TRUE(animator->handleCommand("hide", {}));
    run(2500);
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(open->getPosition(), ofPoint(100, 300, 0));
}

TEST_F(ResetBtnAnimatorTest, TheHandlerLeavesWhenDeactivated) {
    build("");
    // The handler name was registered while the page was active, so the same dispatch that
    // succeeds in the toggle test must now find nobody to answer.
    page->deactivate();
    EXPECT_FALSE(CommandHandler::dispatch(Command("toggle", {}, "reset_anim")));
    EXPECT_FALSE(animator->isShown());
}

}  // namespace
