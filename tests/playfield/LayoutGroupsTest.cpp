/*
 * Checks the portrait play screen LayoutGroups at two levels: its text helpers on plain strings,
 * and the live screen driven by taps, commands, events and hand-fed frame times. In the live tests
 * prepare() queues the appear transition, a step of 0 ms starts it and further steps finish it;
 * only then does the screen report its field state and react to taps. The first fixture sets up
 * the demo game, and its tests build bare screens as locals. The second loads the whole page from
 * its layout file and activates it, because the notification pop-up is a child that the page file
 * brings in.
 */
#include "playfield/LayoutGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/MessageLists.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/NotificationWidget.h"
#include "game/Notifications.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "desktop/SteamDevice.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImage.h"
#include "playfield/PortraitArrangement.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

TEST(LayoutGroupsText, ReactionBackgroundPutsThePrefixBeforeTheFileName) {
    EXPECT_EQ(LayoutGroups::reactionBackgroundFor("bkg/forest.png"), "bkg/reaction_forest.png");
    EXPECT_EQ(LayoutGroups::reactionBackgroundFor("a/b/c.png"), "a/b/reaction_c.png");
    // A name without a slash comes back unchanged, so the prefix is added only where a folder part
    // precedes the file name.
    EXPECT_EQ(LayoutGroups::reactionBackgroundFor("forest.png"), "forest.png");
    EXPECT_EQ(LayoutGroups::reactionBackgroundFor(""), "");
}

TEST(LayoutGroupsText, InitialRectanglesReadWholeRowsOnly) {
    // Five rows go in and two come out. The quotes let a name contain a comma; "weather" is
    // dropped for the non-numeric x, "short" for having two numbers instead of four, and "trail"
    // because its height is nan. A bad row is skipped on its own and does not end the reading.
    const auto rows = LayoutGroups::parseInitialRects(
        "basics,10,20,30,40\n\"land, far\",1.5,2,3,4\nweather,x,1,2,3\nshort,1,2\ntrail,1,2,3,nan\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "basics");
    EXPECT_EQ(rows[0].second, ofRectangle(10, 20, 30, 40));
    EXPECT_EQ(rows[1].first, "land, far");
    EXPECT_EQ(rows[1].second, ofRectangle(1.5f, 2, 3, 4));
    EXPECT_TRUE(LayoutGroups::parseInitialRects("").empty());
}

// Each test creates its LayoutGroups as a local, so the screen is destroyed before TearDown runs
// and before the fixture's pictures, folder and device go.
class LayoutGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadDemoGame(demo, saves.path());
        Device::setInstance(&device);
        game = startDemoMainGame(demo);
    }
    // The global instance points at this fixture's own member, so it has to be cleared before that
    // member is destroyed.
    void TearDown() override { Device::setInstance(nullptr); }
    // Hands update() a local variable holding the frame time. A step of 0 starts queued work
    // without moving it forward; 250 ms is long enough to finish any single transition in these
    // tests.
    void step(LayoutGroups& screen, double ms) {
        double e = ms;
        screen.update(e);
    }
    // Press and release happen at the same point with no update between them, so the screen sees
    // neither movement nor elapsed time.
    void tap(LayoutGroups& screen, const ofPoint& p) {
        screen.touchDown(p);
        screen.touchUp(p);
    }
    static ofPoint centre(const ofRectangle& r) { return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f); }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    Game* game = nullptr;
};

TEST_F(LayoutGroupsTest, AppearsFromBesideTheScreenAndTapsOpenTwoPanels) {
    ASSERT_NE(game, nullptr);
    LayoutGroups screen;
    // The message has to be in the list before prepare(), which reads it. It names a group that
    // does not exist, so one rectangle is stored but no picture starts from it, and the start
    // frames below still equal the plain fly-in arrangement.
    demo.app.getMessageLists().add("GROUPS_INITIAL", "nosuchgroup,1,2,3,4");
    screen.prepare();
    EXPECT_EQ(screen.getInitialRects().size(), 1u);
    // This screen has no child named "field", so the field falls back to the whole bounds.
    EXPECT_EQ(screen.getFieldRect(), screen.getBounds());
    ASSERT_NE(screen.findChild("groupsdrawer", true), nullptr);

    std::set<std::string> groups;
    ASSERT_TRUE(screen.getOpenedGroups(groups));
    ASSERT_FALSE(groups.empty());
    const int n = static_cast<int>(groups.size());
    EXPECT_EQ(screen.countOpenedGroups(), n);

    // the first update runs the queued appear: the pictures start outside the screen
    step(screen, 0);
    EXPECT_TRUE(screen.isTransitionRunning());
    EXPECT_EQ(screen.getState(), LayoutGroups::StateClosed);
    // The expected frames come from the arrangement functions, given the same count, field and
    // picture size; index 0 belongs to the first entry of the picture map.
    const std::vector<ofRectangle> start =
        portraitFlyIn(n, screen.getFieldRect(), ofRectangle(0, 0, 1366, 768), GroupImage::standardSize());
    const std::vector<ofRectangle> end = portraitFullGrid(n, screen.getFieldRect(), GroupImage::standardSize());
    ASSERT_EQ(screen.getGroupPictures().size(), static_cast<size_t>(n));
    EXPECT_EQ(screen.getGroupPictures().begin()->second->getFrame(), start[0]);

    // halfway: halfway between the two arrangements; touches are ignored meanwhile
    step(screen, 100);
    const ofRectangle mid = screen.getGroupPictures().begin()->second->getFrame();
    // The appear takes 200 ms, so 100 ms gives the factor 0.5. With a start x of -200 and an end x
    // of 100 the picture would stand at -200 + 0.5 * 300 = -50.
    EXPECT_FLOAT_EQ(mid.x, start[0].x + 0.5f * (end[0].x - start[0].x));
    tap(screen, centre(mid));
    // The state changes when a transition ends, not when it begins, so it still reads closed here
    // although the pictures are already on their way.
    EXPECT_EQ(screen.getState(), LayoutGroups::StateClosed);
    EXPECT_FALSE(screen.handleCommand("2groups", {}));

    step(screen, 100);
    EXPECT_FALSE(screen.isTransitionRunning());
    EXPECT_EQ(screen.getState(), LayoutGroups::StateField);
    EXPECT_EQ(screen.getGroupPictures().begin()->second->getFrame(), end[0]);
    EXPECT_FALSE(screen.handleCommand("2groups", {}));  // nothing open

    // tap the first group: one panel opens on the side of the tap
    const std::string first = screen.getGroupPictures().begin()->first;
    tap(screen, centre(screen.getGroupPictures().begin()->second->getFrame()));
    ASSERT_TRUE(screen.isTransitionRunning());
    step(screen, 250);
    // Which side opens depends on where the tapped picture lies in the field, so both are
    // accepted, and the panel and its expected places are then chosen from the side that was
    // reached.
    const int one = screen.getState();
    ASSERT_TRUE(one == LayoutGroups::StateLeft || one == LayoutGroups::StateRight);
    const GroupPanel& open = one == LayoutGroups::StateLeft ? screen.getLeftPanel() : screen.getRightPanel();
    EXPECT_EQ(open.picture()->getGroup(), first);
    EXPECT_FLOAT_EQ(open.picture()->getAlpha(), 1.0f);
    const PortraitPanelPlaces places = portraitPanel(static_cast<int>(open.size()), screen.getFieldRect(),
                                                     PlayfieldModule::of(demo.app).getElementImagesManager()->maxFrameSize,
                                                     one == LayoutGroups::StateLeft);
    EXPECT_EQ(open.picture()->getFrame(), places.group);
    for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_EQ(open.pictureAt(static_cast<int>(i))->getFrame().x, places.elements[i].x) << i;
        EXPECT_EQ(open.pictureAt(static_cast<int>(i))->getFrame().y, places.elements[i].y) << i;
        EXPECT_FLOAT_EQ(open.pictureAt(static_cast<int>(i))->transform().getScale().x, 1.0f) << i;
    }

    // tap a group picture of the side grid: the second panel opens, both panel pictures shown
    ASSERT_FALSE(screen.getGroupPictures().empty());
    // The remaining pictures have moved to the side grid, so the frame is read again here; a
    // position kept from the full grid would miss.
    tap(screen, centre(screen.getGroupPictures().rbegin()->second->getFrame()));
    step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateBoth);
    EXPECT_TRUE(screen.getGroupPictures().empty());
    EXPECT_TRUE(screen.getLeftPanel().showsGroup());
    EXPECT_TRUE(screen.getRightPanel().showsGroup());
    EXPECT_FLOAT_EQ(screen.getLeftPanel().picture()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(screen.getRightPanel().picture()->getAlpha(), 1.0f);

    // closing both returns to the field; "back" leaves and answers false
    EXPECT_TRUE(screen.handleCommand("2groups", {}));
    step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateField);
    EXPECT_FALSE(screen.getLeftPanel().showsGroup());
    EXPECT_EQ(screen.getGroupPictures().size(), static_cast<size_t>(n));
    // The false is no refusal: the screen does start to leave, as the closed state after the next
    // step shows.
    EXPECT_FALSE(screen.handleCommand("back", {}));
    step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateClosed);
    EXPECT_TRUE(screen.getGroupPictures().empty());
    screen.unload();
    // The drawer was added by prepare(), not by a layout file, so unload() has to take it out
    // again.
    EXPECT_EQ(screen.findChild("groupsdrawer", true), nullptr);
}

TEST_F(LayoutGroupsTest, ANextEpisodeThatSendsTheScreenBackLetsItLeave) {
    ASSERT_NE(game, nullptr);
    LayoutGroups screen;
    screen.prepare();
    step(screen, 0);
    step(screen, 250);
    ASSERT_EQ(screen.getState(), LayoutGroups::StateField);
    // the next button of a quest sends "back", then announces the next episode
    EXPECT_FALSE(screen.handleCommand("back", {}));
    // Posted before any update has run, so the leave requested by "back" is still pending when the
    // announcement arrives. The announcement must not replace it with a new appear.
    EventDispatcher::instance().post("e_next_episode_after", nullptr);
    step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateClosed) << "the screen was built again instead of leaving";
    EXPECT_TRUE(screen.getGroupPictures().empty());
    // on a screen that stays, the announcement builds it again
    LayoutGroups staying;
    staying.prepare();
    step(staying, 0);
    step(staying, 250);
    ASSERT_EQ(staying.getState(), LayoutGroups::StateField);
    EventDispatcher::instance().post("e_next_episode_after", nullptr);
    // Building the screen again queues a fresh appear, which needs the same two steps as after
    // prepare(): one to start it, one to finish it.
    step(staying, 0);
    step(staying, 250);
    EXPECT_EQ(staying.getState(), LayoutGroups::StateField);
    EXPECT_FALSE(staying.getGroupPictures().empty());
    screen.unload();
    staying.unload();
}

TEST_F(LayoutGroupsTest, PicturesOnTheFieldRunTheirPressEffectsWithTheFrameTime) {
    ASSERT_NE(game, nullptr);
    LayoutGroups screen;
    screen.prepare();
    step(screen, 0);
    step(screen, 250);
    ASSERT_EQ(screen.getState(), LayoutGroups::StateField);
    GroupImage* picture = screen.getGroupPictures().begin()->second;
    // The press goes straight to the picture and not through the screen, so no group opens and the
    // picture stays on the field while its effect runs.
    picture->touchDown(centre(picture->getFrame()));
    for (int i = 0; i < 3; ++i) step(screen, 20);
    // the press effect sinks the picture only when the screen's updates carry time
    EXPECT_LT(picture->getPressScale().x, 1.0f);
    // Cancelling ends the press without a release, so it does not count as a tap.
    picture->touchCancelled(centre(picture->getFrame()));
}

TEST_F(LayoutGroupsTest, OpenEventsAndRequestedGroupsStepThroughTheStates) {
    LayoutGroups screen;
    screen.prepare();
    step(screen, 0);
    step(screen, 250);
    ASSERT_EQ(screen.getState(), LayoutGroups::StateField);
    const std::string g = screen.getGroupPictures().begin()->first;

    const std::vector<std::string> tooShort{g};
    // The event needs two parameters, group and side. With the group alone it is left unconsumed
    // and starts nothing.
    Event ignored("e_open_group", nullptr, &tooShort);
    EXPECT_FALSE(screen.onEvent(&ignored));
    EXPECT_FALSE(screen.isTransitionRunning());
    const std::vector<std::string> right{g, "right"};
    Event open("e_open_group", nullptr, &right);
    // onEvent() is called directly so that its answer can be checked: true means the event was
    // taken. The side comes from the parameter here, not from the picture's position as with a
    // tap.
    EXPECT_TRUE(screen.onEvent(&open));
    step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateRight);
    EXPECT_EQ(screen.getRightPanel().picture()->getGroup(), g);
    EXPECT_TRUE(screen.handleCommand("2groups", {}));
    step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateField);

    // the same group asked for twice: it ends shown on both sides, then the request is done
    screen.requestGroups(g, g);
    // A request for two groups takes more than one transition, each following the last. The limit
    // of 6 steps keeps a request that never settles from hanging the test.
    for (int i = 0; i < 6 && screen.isTransitionRunning(); ++i) step(screen, 250);
    EXPECT_EQ(screen.getState(), LayoutGroups::StateBoth);
    EXPECT_EQ(screen.getLeftPanel().picture()->getGroup(), g);
    EXPECT_EQ(screen.getRightPanel().picture()->getGroup(), g);
    // Both request slots are emptied once fulfilled; a name left behind would mean that the
    // request is still being worked on.
    EXPECT_EQ(screen.getRequestedGroup(0), "");
    EXPECT_EQ(screen.getRequestedGroup(1), "");
    screen.unload();
}

// The demo's portrait play page from its layout file, prepared and activated as a page switch
// leaves it.
class PortraitPlayPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The portrait folder and picture variants are set before the demo game is loaded, so that
        // loading already works with them.
        demo.app.setAspectFolder("768x1366");
        demo.images->setVariant(0, {"768x1366", 1.0f});
        demo.images->setVariant(1, {"1366x768", 1.0f});
        loadDemoGame(demo, saves.path());
        Device::setInstance(&device);
        ASSERT_NE(startDemoMainGame(demo), nullptr);
        page.reset(new LayoutGroups);
        page->loadXmlFile("groups_portrait.xml");
        ASSERT_TRUE(page->isXmlLoaded());
        page->prepare();
        page->activate();
    }
    void TearDown() override {
        // A failed assertion in SetUp leaves it early, yet TearDown still runs, so the page may be
        // null here. The device instance is cleared last because the page is taken down while it
        // is still set.
        if (page) {
            page->deactivate();
            page->unload();
            page.reset();
        }
        Device::setInstance(nullptr);
    }
    void frame() {
        double e = 16;
        page->update(e);
    }

    ScopedScreen screen{768, 1366};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    std::unique_ptr<LayoutGroups> page;
};

// The next game builds the page again: a page on screen comes back as a page switch leaves it,
// active, so a notification reaches its pop-up; a page already leaving is not made active.
TEST_F(PortraitPlayPage, TheNextGameLeavesThePageAsANormalEntryDoes) {
    auto* popup = dynamic_cast<NotificationWidget*>(page->findChild("notification", true));
    ASSERT_NE(popup, nullptr);
    NotificationMng* notifications = NotificationMng::instance();
    ASSERT_NE(notifications, nullptr);
    struct Case {
        bool onScreen;
        bool activeAfter;
    };
    // The order of the cases matters: the second deactivates the page that the first left active,
    // and nothing activates it again afterwards.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.onScreen ? "page on screen" : "page leaving");
        if (!c.onScreen) page->deactivate();
        EXPECT_FALSE(EventDispatcher::instance().post("e_next_episode_after", nullptr));
        EXPECT_EQ(page->isActive(), c.activeAfter);
        EXPECT_EQ(popup->isActive(), c.activeAfter);
        // An inactive page runs no pop-ups, so the notification is tried only in the on-screen
        // case.
        if (!c.onScreen) continue;
        notifications->add(new NotificationInfo("NEXT_GAME_NOTE", "", "", ""));
        // the page allows pop-ups half a second after it is prepared
        int frames = 0;
        // Half a second is about 32 frames of 16 ms; the limit of 200 frames, 3.2 seconds, leaves
        // ample room and still ends the loop if no pop-up ever comes.
        while (!popup->getCurrent() && frames < 200) {
            frame();
            ++frames;
        }
        EXPECT_NE(popup->getCurrent(), nullptr) << "no pop-up after " << frames << " frames of 16 ms; pop-ups "
                                                << (popup->canShowPopups() ? "allowed" : "not allowed")
                                                << ", widget " << (popup->isActive() ? "active" : "inactive");
    }
}

}  // namespace
