// The Application's frame: what an update runs before and after loading and while set-up
// steps remain, the remote-configuration timer and the saving of changed settings, the
// overlay that takes input first, keys and further buttons routed like touches, and the
// roots of the writable paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "core/TimerListener.h"
#include "gui/Widget.h"

namespace {

// Writes what reaches it; takes every touch inside it.
class InputRecorder : public Widget {
public:
    bool touchDown(const ofPoint& point) override {
        seen.push_back("down");
        return isInside(toLocal(point));
    }
    bool touchesBegan(const TouchMap& touches) override {
        for (const auto& t : touches) seen.push_back("touches " + std::to_string(t.first));
        return true;
    }
    void keyPressed(int key) override { seen.push_back("key down " + std::to_string(key)); }
    void keyReleased(int key) override { seen.push_back("key up " + std::to_string(key)); }
    static std::vector<std::string> seen;
};
std::vector<std::string> InputRecorder::seen;

class CountingTimer : public TimerListener {
public:
    void onTimer(double&) override { ++fired; }
    int fired = 0;
};

unsigned g_fakeClock = 0;
// Every reading is 20 ms later than the one before: one step uses up the 14 ms budget.
unsigned slowClock() { return g_fakeClock += 20; }

class ApplicationFrame : public ::testing::Test {
protected:
    void SetUp() override {
        IM_REGISTER_CLASS("TestInputRecorder", InputRecorder);
        InputRecorder::seen.clear();
        dir.write("aspect/test/layouts.xml",
                  "<Layouts><Layout name=\"Menu\" xml=\"menu.xml\"/><Layout name=\"Other\" xml=\"menu.xml\"/></Layouts>");
        dir.write("aspect/test/menu.xml",
                  "<Layout><TestInputRecorder name=\"panel\" x=\"0\" y=\"0\" width=\"1366\" height=\"768\"/></Layout>");
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.file("temp"));
        app.setAspectFolder("test");
        Application::setInstance(&app);
        CommandHandler::registerHandler("", &app);
        app.loadLayouts("layouts.xml");
        app.changeLayout("Menu", "");
        frame();
        InputRecorder::seen.clear();
    }
    void TearDown() override {
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }
    void frame(double ms = 16) { app.update(ms); }

    // A plain widget on the overlay (as a shown dialog would be).
    Widget* putOnOverlay() {
        Widget* w = new InputRecorder();
        w->setFrame(ofRectangle(0, 0, 10, 10));
        app.getOverlay().setFrame(ofRectangle(0, 0, 1366, 768));
        app.getOverlay().addChild(w, 0, true);
        return w;
    }

    ScopedScreen screen{1366, 768};
    TempDir dir;
    Application app;
};

}  // namespace

TEST_F(ApplicationFrame, BeforeLoadingAndWhileSetUpStepsRemainOnlyTheFirstPartRuns) {
    CountingTimer timer;
    app.getScheduler().addTimer(&timer, 0.01f, -1);
    EXPECT_EQ(app.getSetupBudgetMs(), 14) << "the budget loading sets, from the start";

    // not loaded: the page controller runs (a switch completes), timers and play time do not
    app.changeLayout("Other", "");
    frame(100);
    frame(100);
    EXPECT_EQ(app.getCurrentLayoutName(), "Other");
    EXPECT_EQ(timer.fired, 0);
    EXPECT_EQ(app.getPlayTimeSeconds(), 0.0f);

    // loaded, but two steps queued on a clock where each step uses up the budget
    app.setLoaded(true);
    app.setClock(&slowClock);
    app.addStep(&Application::onFocusGained);
    app.addStep(&Application::onFocusGained);
    frame(100);
    EXPECT_FALSE(app.isEmpty()) << "one step per frame within the budget";
    EXPECT_EQ(timer.fired, 0);
    EXPECT_TRUE(app.isResumed()) << "the step ran; the flag is cleared only by a complete update";
    frame(100);
    EXPECT_TRUE(app.isEmpty());
    EXPECT_EQ(timer.fired, 1) << "the queue emptied in this frame, so the rest ran";
    EXPECT_FALSE(app.isResumed());
    EXPECT_FLOAT_EQ(app.getPlayTimeSeconds(), 0.1f);
    app.getScheduler().removeTimer(&timer);
}

TEST_F(ApplicationFrame, TheRemoteConfigurationIsAskedForEveryIntervalAndNeverForZeroOrText) {
    struct Case {
        const char* interval;
        int requests;  // in 10 frames of one second
    };
    for (const Case& c : {Case{"2", 5}, Case{"3", 3}, Case{"0", 0}, Case{"soon", 0}, Case{"-1", 0}}) {
        std::unique_ptr<Config> store(new Config());
        store->setWritablePath(dir.file("temp/config.txt"));
        store->setString("config_update_time", c.interval);
        app.setConfig(std::move(store));
        app.setLoaded(true);
        int requests = 0;
        app.setRemoteConfigRequest([&requests] { ++requests; });
        for (int i = 0; i < 10; ++i) frame(1000);
        EXPECT_EQ(requests, c.requests) << "interval " << c.interval;
        app.setRemoteConfigRequest(nullptr);
    }
}

TEST_F(ApplicationFrame, ChangedSettingsAreSavedByTheNextCompleteUpdate) {
    std::unique_ptr<Config> store(new Config());
    store->setWritablePath(dir.file("config.txt"));
    Config* config = store.get();
    app.setConfig(std::move(store));
    config->setString("options_sound", "0");
    ASSERT_TRUE(config->isDirty());
    frame();
    EXPECT_TRUE(config->isDirty()) << "not before loading";
    app.setLoaded(true);
    frame();
    EXPECT_FALSE(config->isDirty());
    EXPECT_NE(dir.read("config.txt").find("options_sound 0"), std::string::npos);
}

TEST_F(ApplicationFrame, TheOverlayGetsInputFirstAndKeepsItWhileItHasChildren) {
    // a touch during a queued switch: the overlay sees it, the page does not
    app.changeLayout("Other", "");
    app.touchDown(ofPoint(5, 5));
    EXPECT_TRUE(InputRecorder::seen.empty());
    Widget* shown = putOnOverlay();
    app.touchDown(ofPoint(5, 5));
    EXPECT_EQ(InputRecorder::seen, std::vector<std::string>{"down"}) << "only the overlay's child";
    frame();
    frame();
    InputRecorder::seen.clear();

    // with a child on the overlay, touches, further buttons and keys stay there
    app.touchDown(ofPoint(500, 500));
    app.touchesDown({{1, ofPoint(5, 5)}});
    app.keyPressed('a');
    app.keyReleased('a');
    EXPECT_EQ(InputRecorder::seen, (std::vector<std::string>{"down", "touches 1", "key down 97", "key up 97"}));
    EXPECT_EQ(app.getLastTouch(), ofPoint(500, 500));

    // without it they reach the page
    shown->detachFromParent();
    delete shown;
    InputRecorder::seen.clear();
    app.touchesDown({{1, ofPoint(5, 5)}});
    app.keyPressed('a');
    EXPECT_EQ(InputRecorder::seen, (std::vector<std::string>{"touches 1", "key down 97"}));

    // keys are dropped while a switch is queued
    InputRecorder::seen.clear();
    app.changeLayout("Menu", "");
    app.keyPressed('a');
    app.keyReleased('a');
    EXPECT_TRUE(InputRecorder::seen.empty());
}

TEST_F(ApplicationFrame, WritablePathsAndTheAlternativeFolder) {
    app.setDocumentRoot("temp///");
    EXPECT_EQ(app.getDocumentRoot(), "temp");
    EXPECT_EQ(app.documentPath("/save.xml"), "temp/save.xml");
    EXPECT_EQ(app.altDocumentPath("feature.xml"), "temp/feature.xml") << "no alternative folder is set";
    EXPECT_EQ(app.documentPath(""), "temp/");
}

TEST_F(ApplicationFrame, ABoughtStarterKitIsNotedAndNoEventIsConsumed) {
    std::unique_ptr<Config> store(new Config());
    store->setWritablePath(dir.file("config.txt"));
    Config* config = store.get();
    app.setConfig(std::move(store));
    JEvent other("event_inapp_buy", nullptr, "{\"id\":\"hints_pack\"}");
    EXPECT_FALSE(EventDispatcher::instance().dispatch(&other));
    EXPECT_FALSE(config->getBool("inapp_made"));
    JEvent kit("event_inapp_buy", nullptr, "{\"id\":\"inappStarterKit\"}");
    EXPECT_FALSE(EventDispatcher::instance().dispatch(&kit));
    EXPECT_TRUE(config->getBool("social_net_starter_kit_bought"));
    EXPECT_TRUE(config->getBool("inapp_made"));
    // a payload of another kind is ignored
    Event plain("event_inapp_buy", nullptr, nullptr);
    EXPECT_FALSE(EventDispatcher::instance().dispatch(&plain));
}
