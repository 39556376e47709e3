// Focus loss and regain of the game window, with a fake wall clock: the settings keep the
// time of leaving, the caches are freed, the music stops and its switch comes back, the
// close and return events, and the return to the main menu after a long absence (only once
// loaded).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/AppModule.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/MusicManager.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleEmitterLoader.h"
#include "effects/ParticleSystem.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Event.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"

namespace {

int64_t g_now = 0;
int64_t fakeSeconds() { return g_now; }

class EventNames : public EventListener {
public:
    EventNames() {
        for (const char* name : {"event_application_close", "event_application_return"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~EventNames() override { EventDispatcher::instance().removeListener(this); }
    bool onEvent(Event* event) override {
        heard.push_back(event->name());
        return false;
    }
    std::vector<std::string> heard;
};

class ApplicationFocus : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1000000;
        dir.write("aspect/test/layouts.xml",
                  "<Layouts><Layout name=\"MainMenu\" xml=\"page.xml\"/><Layout name=\"Shop\" xml=\"page.xml\"/>"
                  "<Layout name=\"Spare\" xml=\"page.xml\"/></Layouts>");
        dir.write("aspect/test/page.xml", "<Layout/>");
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.path());
        app.setAspectFolder("test");
        app.setSecondsClock(&fakeSeconds);
        Application::setInstance(&app);
        CommandHandler::registerHandler("", &app);
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        config->setWritablePath(dir.file("config.txt"));
        app.setConfig(std::move(config));
        app.setMusicManager(&music);
        app.loadLayouts("layouts.xml");
        app.setLoaded(true);
        app.changeLayout("Shop", "");
        frames(3);
    }
    void TearDown() override {
        app.setMusicManager(nullptr);
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double ms = 16;
            app.update(ms);
        }
    }
    void leaveFor(int64_t seconds) {
        app.onFocusLost();
        g_now += seconds;
        app.onFocusGained();
        frames(3);
    }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    MusicManager music;
    Application app;
    EventNames events;
};

}  // namespace

TEST_F(ApplicationFocus, LosingFocusSavesTheTimeOfLeavingFreesCachesStopsMusicAndSaysSo) {
    ParticleBatchedAPI api;
    delete ParticleEmitterLoader::load(std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/particles/sparks.ps", api);
    ASSERT_GT(ParticleEmitterLoader::cachedCount(), 0u);
    app.getLayoutManager()->getLayout("Spare");
    app.getLayoutManager()->releaseLayout("Spare");
    music.setAppEnabled(true);

    app.onFocusLost();
    EXPECT_EQ(app.getConfig()->getString("social_net_session_end"), std::to_string(g_now));
    EXPECT_EQ(ParticleEmitterLoader::cachedCount(), 0u);
    EXPECT_EQ(app.getLayoutManager()->useCount("Spare"), -1) << "unused pages are deleted";
    EXPECT_FALSE(music.appEnableFlag());
    EXPECT_EQ(events.heard, std::vector<std::string>{"event_application_close"});
    EXPECT_EQ(app.getFocusState(), 0);
    // the settings file holds the time as well
    Config reread;
    reread.setDefaults("1.0", "test");
    reread.setWritablePath(dir.file("config.txt"));
    reread.load();
    EXPECT_EQ(reread.getString("social_net_session_end"), std::to_string(g_now));
}

TEST_F(ApplicationFocus, ALongAbsenceLeadsBackToTheMainMenuAShortOneKeepsThePage) {
    const int64_t timeout = app.getConfig()->getUInt("initgame_params_reset_to_main_menu_timeout");
    ASSERT_GT(timeout, 0);
    frames(1);  // the start is over: returns are reported
    leaveFor(timeout);
    EXPECT_EQ(app.getCurrentLayoutName(), "Shop");
    EXPECT_EQ(events.heard, (std::vector<std::string>{"event_application_close", "event_application_return"}));
    leaveFor(timeout + 1);
    EXPECT_EQ(app.getCurrentLayoutName(), "MainMenu");
    // the history starts again from the menu
    app.changeLayout("back", "");
    frames(3);
    EXPECT_EQ(app.getCurrentLayoutName(), "MainMenu");
}

TEST_F(ApplicationFocus, NoResetBeforeLoadingHasFinishedNorAReturnEventDuringTheStart) {
    app.setLoaded(false);
    app.setup();  // marks the start; the settings and pages are made again
    app.setSecondsClock(&fakeSeconds);
    app.loadLayouts("layouts.xml");
    ASSERT_TRUE(app.isLaunched());
    app.onFocusLost();
    g_now += 1000000;
    app.onFocusGained();
    EXPECT_TRUE(app.isResumed());
    EXPECT_EQ(events.heard, std::vector<std::string>{"event_application_close"});
    EXPECT_NE(app.getCurrentLayoutName(), "MainMenu");
}

// While the loading thread fills the music manager, the pages, the pictures and the caches, a
// focus change leaves them alone: its part there waits for the first frame after loading
// (the last change wins), while the settings and the events are done at once.
TEST_F(ApplicationFocus, DuringLoadingTheManagersAreLeftAloneUntilLoadingHasFinished) {
    ParticleBatchedAPI api;
    const std::string sparks = std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/particles/sparks.ps";
    app.getConfig()->setBool("options_music", true);
    struct Case {
        bool lose, gain;      // the changes during loading, in this order
        bool musicAfter;      // the music switch after the first frame once loaded
        bool cachesFreed;
    };
    const Case cases[] = {
        {true, false, false, true},
        {true, true, true, false},
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lose << c.gain);
        delete ParticleEmitterLoader::load(sparks, api);
        app.getLayoutManager()->getLayout("Spare");
        app.getLayoutManager()->releaseLayout("Spare");
        music.setAppEnabled(true);
        app.setLoaded(false);
        events.heard.clear();
        if (c.lose) app.onFocusLost();
        if (c.gain) app.onFocusGained();
        // nothing of the loading thread's is touched yet
        EXPECT_TRUE(music.appEnableFlag());
        EXPECT_GT(ParticleEmitterLoader::cachedCount(), 0u);
        EXPECT_NE(app.getLayoutManager()->useCount("Spare"), -1);
        EXPECT_EQ(app.getQueuedFocusWork(), c.gain ? 1 : 2);
        // what is done at once
        if (c.lose) {
            EXPECT_EQ(app.getConfig()->getString("social_net_session_end"), std::to_string(g_now));
            EXPECT_EQ(events.heard.front(), "event_application_close");
        }
        frames(2);  // still loading
        EXPECT_TRUE(music.appEnableFlag());
        app.setLoaded(true);
        frames(1);
        EXPECT_EQ(app.getQueuedFocusWork(), 0);
        EXPECT_EQ(music.appEnableFlag(), c.musicAfter);
        EXPECT_EQ(ParticleEmitterLoader::cachedCount() == 0, c.cachesFreed);
        EXPECT_EQ(app.getLayoutManager()->useCount("Spare") == -1, c.cachesFreed);
    }
}

TEST_F(ApplicationFocus, RegainingFocusCountsANewPeriodOfPlayAndRestoresTheMusicSwitch) {
    Config* config = app.getConfig();
    config->setBool("options_music", true);
    const uint32_t before = config->getUInt("social_net_session_number");
    leaveFor(10);
    EXPECT_EQ(config->getUInt("social_net_session_number"), before + 1);
    EXPECT_EQ(config->getString("social_net_session_begin"), std::to_string(g_now - 10));
    EXPECT_TRUE(music.appEnableFlag());
    // a second regain without a loss in between counts nothing
    app.onFocusGained();
    EXPECT_EQ(config->getUInt("social_net_session_number"), before + 1);
}

namespace {

// Writes its hooks into the same list as the events, so their order shows.
class ApplicationFocusHookModule : public AppModule {
public:
    explicit ApplicationFocusHookModule(std::vector<std::string>& heard) : heard_(heard) {}
    void beforeApplicationClose(Application& /*app*/) override { heard_.push_back("before close"); }
    void afterApplicationClose(Application& /*app*/) override { heard_.push_back("after close"); }
    void applicationReturned(Application& /*app*/) override { heard_.push_back("returned"); }

private:
    std::vector<std::string>& heard_;
};

}  // namespace

TEST_F(ApplicationFocus, ModulesHearTheLeavingAroundTheCloseEventAndTheReturnFirst) {
    app.addModule(std::make_unique<ApplicationFocusHookModule>(events.heard));
    frames(1);
    leaveFor(1);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"before close", "event_application_close", "after close",
                                                      "returned", "event_application_return"}));
}
