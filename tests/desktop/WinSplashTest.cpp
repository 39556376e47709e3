// The start-up splash driven frame by frame with made-up frame times: its slides and their
// times, the loading thread started after the last slide, the minimum display time counted
// from the last slide change together with an empty set-up queue, "e_begin_loading" for a
// splash without slides (and ignored once loading has started), and a page of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "ofUtils.h"
#include "desktop/WinSplash.h"
#include "tinyxml.h"

namespace {

void beginLoading() {
    JEvent event(WinSplash::kBeginLoading, nullptr, std::string());
    EventDispatcher::instance().dispatch(&event);
}

class WinSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        WinSplash::registerClass();
        dir.write("aspect/1366x768/layouts.xml", "<Layouts><Layout name=\"MainMenu\" xml=\"page.xml\"/></Layouts>");
        dir.write("aspect/1366x768/page.xml", "<Layout/>");
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.file("temp"));
        app.setAspectFolder("1366x768");
        Application::setInstance(&app);
        app.loadLayouts("layouts.xml");
        // the queued set-up steps run whole in one frame however slow the machine: the frames
        // here count fake time, the step budget real time
        app.setSetupBudgetMs(0);
    }
    void TearDown() override {
        splash.reset();
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }
    void make(const std::string& layoutXml = "<Layout/>") {
        splash.reset(new WinSplash());
        TiXmlDocument document;
        document.Parse(layoutXml.c_str());
        splash->loadXml(dir.path(), document.RootElement());
        splash->prepare();
    }
    // One frame as the platform application runs it: the splash, then the application, then
    // the drawing (`drawn` false: a frame whose update ran but that was never drawn).
    void frame(double ms, bool drawn = true) {
        double a = ms, b = ms;
        splash->update(a);
        app.update(b);
        if (drawn) splash->noteFrameDrawn();
    }
    bool slideShown(std::size_t i) const { return splash->getSlidePicture(i)->isVisible(); }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    Application app;
    std::unique_ptr<WinSplash> splash;
};

}  // namespace

TEST_F(WinSplashTest, SlidesKeepTheirTimesThenLoadingRunsAndTheSplashWaitsForItsMinimumTime) {
    dir.write("splash.xml",
              "<S><Splash path=\"a.png\" time=\"2\"/><Splash time=\"4\"/><Other path=\"x.png\"/>"
              "<Splash path=\"../../etc/passwd\"/><Splash path=\"b.png\" time=\"3\"/></S>");
    make("<Layout timeout=\"5\"/>");
    ASSERT_EQ(splash->getSlideCount(), 2u) << "no path, another element and a path leaving the folder are skipped";
    EXPECT_EQ(splash->getTimeoutMs(), 5000.0);
    EXPECT_EQ(splash->getPhase(), WinSplash::Slides);
    EXPECT_TRUE(slideShown(0));
    EXPECT_FALSE(slideShown(1));

    // the first frame draws the picture; its time counts from there
    frame(16);
    frame(1999);
    EXPECT_TRUE(slideShown(0));
    frame(1);
    EXPECT_FALSE(slideShown(0));
    EXPECT_TRUE(slideShown(1));
    frame(2999);
    EXPECT_TRUE(slideShown(1));
    frame(1);
    EXPECT_FALSE(slideShown(1));
    EXPECT_EQ(splash->getPhase(), WinSplash::Slides);
    EXPECT_FALSE(splash->hasLoadingStarted());
    frame(16);
    EXPECT_EQ(splash->getPhase(), WinSplash::StartLoading);
    frame(16);
    EXPECT_TRUE(splash->hasLoadingStarted());
    splash->waitForThread();
    EXPECT_EQ(splash->getPhase(), WinSplash::Loaded);
    EXPECT_TRUE(app.isLoaded());
    EXPECT_FALSE(app.isRunNow());

    // the set-up step requests the start page; the switch takes a few frames
    for (int i = 0; i < 3; ++i) frame(16);
    EXPECT_EQ(app.getCurrentLayoutName(), "MainMenu") << "the start page was made by the set-up step";
    // 80 ms since the last slide change: the splash stays until 5 s have passed
    frame(4900);
    EXPECT_TRUE(splash->isVisible());
    frame(20);
    EXPECT_FALSE(splash->isVisible());
}

TEST_F(WinSplashTest, EachPictureKeepsItsTimeFromItsFirstDrawnFrameHoweverSlowTheStart) {
    dir.write("splash.xml", "<S><Splash path=\"a.png\" time=\"1\"/><Splash path=\"b.png\" time=\"1\"/></S>");
    make("<Layout timeout=\"2\"/>");
    // a slow start: long updates before the first picture reached the screen
    frame(5000, false);
    frame(3000, false);
    EXPECT_TRUE(slideShown(0)) << "undrawn time is no display time";
    frame(4000);  // the update of the first drawn frame
    EXPECT_TRUE(slideShown(0));
    frame(999);
    EXPECT_TRUE(slideShown(0));
    // the frame that changes the picture is slow to draw: the second picture keeps its
    // second from its first drawing
    frame(1, false);
    EXPECT_TRUE(slideShown(1)) << "the first picture was on the screen for its second";
    frame(2500);
    EXPECT_TRUE(slideShown(1));
    frame(999);
    EXPECT_TRUE(slideShown(1));
    frame(1);
    EXPECT_FALSE(slideShown(1));
    EXPECT_EQ(splash->getPhase(), WinSplash::Slides);
    frame(16);
    EXPECT_EQ(splash->getPhase(), WinSplash::StartLoading);
}

TEST_F(WinSplashTest, UnderTheTestClockTheUpdateThatStartsLoadingWaitsForIt) {
    make("<Layout timeout=\"0\"/>");
    beginLoading();
    ofEnableTestClock(100, 1798761600);
    double ms = 100;
    splash->update(ms);
    const int phase = splash->getPhase();
    ofDisableTestClock();
    EXPECT_TRUE(splash->hasLoadingStarted());
    EXPECT_EQ(phase, WinSplash::Loaded) << "loading ended within the update that started it";
    EXPECT_TRUE(app.isLoaded());
    app.update(ms);
    splash->update(ms);
    EXPECT_FALSE(splash->isVisible());
}

TEST_F(WinSplashTest, TheSplashStaysWhileSetUpStepsAreQueued) {
    make("<Layout timeout=\"0\"/>");
    EXPECT_EQ(splash->getTimeoutMs(), 0.0);
    beginLoading();
    // only the splash runs until loading has finished, so the main menu step stays queued
    // however fast the loading thread is
    double ms = 16;
    splash->update(ms);
    splash->waitForThread();
    ASSERT_EQ(splash->getPhase(), WinSplash::Loaded);
    // the main menu step is still queued: the splash update comes first in the frame
    splash->update(ms);
    EXPECT_TRUE(splash->isVisible());
    app.update(ms);
    splash->update(ms);
    EXPECT_FALSE(splash->isVisible());
}

TEST_F(WinSplashTest, WithoutSlidesLoadingWaitsForTheEventWhichIsIgnoredOnceLoadingStarted) {
    make();
    EXPECT_EQ(splash->getSlideCount(), 0u);
    EXPECT_EQ(splash->getTimeoutMs(), 5000.0) << "no timeout attribute keeps 5 s";
    EXPECT_EQ(splash->getPhase(), WinSplash::Loading);
    for (int i = 0; i < 10; ++i) frame(1000);
    EXPECT_FALSE(splash->hasLoadingStarted());
    EXPECT_FALSE(app.isLoaded());

    beginLoading();
    EXPECT_EQ(splash->getPhase(), WinSplash::StartLoading);
    frame(16);
    EXPECT_TRUE(splash->hasLoadingStarted());
    splash->waitForThread();
    ASSERT_EQ(splash->getPhase(), WinSplash::Loaded);
    beginLoading();
    EXPECT_EQ(splash->getPhase(), WinSplash::Loaded) << "loading runs once";
    frame(5000);
    frame(16);
    EXPECT_FALSE(splash->isVisible());
}

TEST_F(WinSplashTest, APageWithItsOwnRootBypassesTheSlides) {
    dir.write("splash.xml", "<S><Splash path=\"a.png\" time=\"2\"/></S>");
    make("<Layout timeout=\"1.5\"><Widget name=\"root\"/></Layout>");
    EXPECT_EQ(splash->getTimeoutMs(), 1500.0);
    EXPECT_EQ(splash->getSlideCount(), 1u);
    EXPECT_EQ(splash->getPhase(), WinSplash::Loading);
    EXPECT_EQ(splash->getSlidePicture(0)->getParent(), nullptr) << "the slide is not put on the page";
}

TEST(WinSplashDemo, FramesRunWhileTheDemoDataLoadsAndEndOnTheMainMenu) {
    // the program's start on the demo data, frames back to back while the loading thread
    // runs (the case a thread checker looks at)
    WinSplash::registerClass();
    TempDir writable;
    ScopedScreen screen{1366, 768};
    Application app;
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    app.setDocumentRoot(writable.path());
    Application::setInstance(&app);
    app.setup();
    ASSERT_NE(app.getLayoutManager(), nullptr);
    Layout* splash = app.getLayoutManager()->getLayout("WinSplash");
    ASSERT_NE(splash, nullptr);
    splash->prepare();
    bool hidden = false;
    for (int i = 0; i < 2000000 && !hidden; ++i) {
        double a = 16, b = 16;
        splash->update(a);
        hidden = !splash->isVisible();
        app.update(b);
        dynamic_cast<WinSplash*>(splash)->noteFrameDrawn();
    }
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(app.isLoaded());
    dynamic_cast<WinSplash*>(splash)->waitForThread();
    splash->deactivate();
    app.getLayoutManager()->releaseLayout("WinSplash");
    for (int i = 0; i < 5; ++i) {
        double ms = 16;
        app.update(ms);
    }
    EXPECT_EQ(app.getCurrentLayoutName(), "MainMenu");
    CommandHandler::unregister("", &app);
    Application::setInstance(nullptr);
}
