// The Application's start-up: the choice of the screen aspect and the image resolution with
// their fallbacks, the loading progress posted in order and handed to the main thread, the
// start page made on the main thread, and the settings mended at start.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/FactoryObject.h"
#include "core/JEvent.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "gui/Layout.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Remembers the JSON text of every event it hears and the thread it heard it on.
class BusRecorder : public EventListener {
public:
    // The dispatcher is shared by the whole program and keeps a pointer to this recorder, which is
    // why the destructor has to remove it again.
    explicit BusRecorder(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    ~BusRecorder() override { EventDispatcher::instance().removeListener(this); }
    // Gives "name value" for an event with a numeric "val" and "name -" for every other one,
    // including events without JSON. Returning false leaves the event to other listeners.
    bool onEvent(Event* event) override {
        JEvent* json = dynamic_cast<JEvent*>(event);
        std::string value = "-";
        if (json) {
            JsonValue val = json->document()->getMember("val");
            if (val.getType() == JSON_INT || val.getType() == JSON_FLOAT) {
                char text[32];
                // Two decimals hide the rounding of floats, so 0.55f can be compared as the text
                // "0.55".
                std::snprintf(text, sizeof text, "%.2f", static_cast<double>(val.asFloat()));
                value = text;
            }
        }
        heard.push_back(event->name() + " " + value);
        // Kept in step with the texts: entry i is the thread on which text i was heard.
        threads.push_back(std::this_thread::get_id());
        return false;
    }
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
};

// A page that notes the thread it was made on.
class ThreadNotingLayout : public Layout {
public:
    ThreadNotingLayout() { madeOn = std::this_thread::get_id(); }
    // Static, because the page is created by its class name and the test holds no pointer to it. A
    // default id means that no page has been made yet.
    static std::thread::id madeOn;
};
std::thread::id ThreadNotingLayout::madeOn;

void makeFolders(const TempDir& dir, const std::string& parent, const std::vector<std::string>& names) {
    // The file matters only because writing it creates the folder. With parent "aspect" and name
    // "1x1" the result is aspect/1x1/keep.txt.
    for (const std::string& name : names) dir.write(parent + "/" + name + "/keep.txt", "x");
}

}  // namespace

TEST(ApplicationStartup, TheAspectNearestTheWindowRatioIsChosenAndSetsTheDesignSize) {
    struct Case {
        unsigned w, h;
        std::vector<std::string> folders;
        const char* chosen;  // "" : none found, nothing changes
    };
    // The distances in the first case are relative to the window's ratio of 1.6: 1366/768 = 1.779
    // is about 0.11 of it away, 1024/768 = 1.333 about 0.17. In the tie at 2000x1000 the ratio is
    // 2, with 1x1 at 1 and 3x1 at 3. Names that do not give two usable sizes, such as "notes",
    // "0x768" or "x768", are passed over.
    const Case cases[] = {
        // 16:10: 1366x768 is 0.111 away, 1024x768 0.167
        {1280, 800, {"1024x768", "1366x768"}, "1366x768"},
        {1024, 768, {"1024x768", "1366x768"}, "1024x768"},
        {1366, 768, {"1024x768", "1366x768", "notes", "0x768"}, "1366x768"},
        // equally far on both sides: landscape takes the wider, portrait the narrower
        {2000, 1000, {"1x1", "3x1"}, "3x1"},
        {1000, 2000, {"1x4", "3x4"}, "1x4"},
        {1366, 768, {"wide", "x768"}, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        makeFolders(dir, "aspect", c.folders);
        ScopedScreen screen(c.w, c.h);
        // 7x5 matches none of the folders, so it shows whether the design size was left alone when
        // no aspect is found.
        ScreenScale::instance().logicalWidth = 7;
        ScreenScale::instance().logicalHeight = 5;
        Application app;
        app.setResourceRoot(dir.path());
        app.chooseAspect();
        EXPECT_EQ(app.getAspectFolder(), c.chosen) << c.w << "x" << c.h;
        const ScreenScale& metrics = ScreenScale::instance();
        const std::string design = std::to_string(metrics.logicalWidth) + "x" + std::to_string(metrics.logicalHeight);
        // The folder's name is itself the design size, so one text serves to check both.
        EXPECT_EQ(design, *c.chosen ? c.chosen : "7x5") << c.w << "x" << c.h;
        if (*c.chosen) EXPECT_EQ(app.getOverlay().getFrame().width, static_cast<float>(metrics.logicalWidth));
    }
}

TEST(ApplicationStartup, TheResolutionOfTheDesignAspectThatCoversTheWindowIsChosenWithItsBaseFactor) {
    struct Case {
        unsigned w, h;
        const char* chosen;
        float base;
    };
    // The base factor is the chosen width over the design width: 2732 / 1366 = 2 and 683 / 1366 =
    // 0.5. A window of 1280x720 is too large for 683x384, so it takes the next size up, while
    // 600x300 still fits into it.
    const Case cases[] = {
        {1280, 720, "1366x768", 1.0f},
        {1366, 768, "1366x768", 1.0f},
        {1920, 1080, "2732x1536", 2.0f},
        {3840, 2160, "2732x1536", 2.0f},  // nothing covers it: the largest
        {600, 300, "683x384", 0.5f},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // 1024x768 has another aspect and is never taken
        makeFolders(dir, "resolution", {"1024x768", "1366x768", "2732x1536", "683x384", "fonts"});
        // Only the largest folder has a fallback list. Its first entry becomes variant 1; the
        // entry without attributes becomes variant 2, with an empty folder name and an upscale of
        // 1.
        dir.write("resolution/2732x1536/fallback.xml",
                  "<Fallback><Resolution value=\"1366x768\" upscale=\"2\"/><Resolution/></Fallback>");
        ScopedScreen screen(c.w, c.h);
        ScreenScale& metrics = ScreenScale::instance();
        // The aspect is not chosen in this test, so the design size is set by hand. Its ratio
        // decides which folders are candidates.
        metrics.logicalWidth = 1366;
        metrics.logicalHeight = 768;
        metrics.baseFactor = 1.0f;
        Application app;
        app.setResourceRoot(dir.path());
        // The chosen folder and its fallbacks are stored as variants in the image manager, so it
        // has to be in place before the choice.
        app.setImageManager(std::unique_ptr<ImageManager>(new ImageManager()));
        app.chooseResolution();
        ImageManager* images = app.getImageManager();
        EXPECT_EQ(images->getVariant(0).folder, c.chosen) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(images->getVariant(0).upscale, 1.0f);
        EXPECT_FLOAT_EQ(metrics.baseFactor, c.base) << c.w << "x" << c.h;
        if (std::string(c.chosen) == "2732x1536") {
            ASSERT_EQ(images->getVariantCount(), 3);
            EXPECT_EQ(images->getVariant(1).folder, "1366x768");
            EXPECT_FLOAT_EQ(images->getVariant(1).upscale, 2.0f);
            EXPECT_EQ(images->getVariant(2).folder, "");
            EXPECT_FLOAT_EQ(images->getVariant(2).upscale, 1.0f);
        }
        // The metrics are shared by the whole program and would carry the factor into later tests.
        metrics.baseFactor = 1.0f;
    }
}

// Seven decimals are just few enough to hide the float error: 0.95f is really about 0.949999988,
// which rounds to 0.9500000, while an eighth decimal would give 0.94999999.
TEST(ApplicationStartup, ProgressTextsCarrySevenDecimals) {
    EXPECT_EQ(Application::progressText(0.0f), "{\"val\":0.0000000}");
    EXPECT_EQ(Application::progressText(0.1f), "{\"val\":0.1000000}");
    EXPECT_EQ(Application::progressText(0.55f), "{\"val\":0.5500000}");
    EXPECT_EQ(Application::progressText(0.95f), "{\"val\":0.9500000}");
    EXPECT_EQ(Application::progressText(1.0f), "{\"val\":1.0000000}");
}

class ApplicationLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // The layout list below names this class, so it must be registered before the page is
        // made.
        IM_REGISTER_CLASS("TestThreadNotingLayout", ThreadNotingLayout);
        dir.write("aspect/1366x768/layouts.xml",
                  "<Layouts><Layout name=\"MainMenu\" class=\"TestThreadNotingLayout\" xml=\"menu.xml\"/></Layouts>");
        dir.write("aspect/1366x768/menu.xml", "<Layout/>");
        dir.write("resolution/1366x768/keep.txt", "x");
        dir.write("localization/EN/interface.xml", "<Strings><String id=\"hello\">Hello</String></Strings>");
        dir.write("localization/EN/messages.txt", "\"greeting\",\"Hi\"\n");
        app.setResourceRoot(dir.path());
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
    }
    void TearDown() override {
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }

    TempDir dir;
    ScopedScreen screen{1366, 768};
    Application app;
};

TEST_F(ApplicationLoading, ProgressAndLaunchReachTheMainThreadInOrderAndTheStartPageIsMadeThere) {
    app.setup();
    EXPECT_EQ(app.getAspectFolder(), "1366x768");
    EXPECT_TRUE(app.isLaunched());
    // Created after setup, so the list holds only what loading and the frames after it send.
    BusRecorder bus({"event_application_progress_loading", "event_application_launch"});
    ThreadNotingLayout::madeOn = std::thread::id();

    std::thread loading([this] { app.load(); });
    // The main thread does nothing until loading has ended. Any event heard by then could only
    // have been dispatched on the loading thread, which is what the empty list below rules out.
    loading.join();
    EXPECT_TRUE(app.isLoaded());
    // nothing was dispatched on the loading thread
    EXPECT_TRUE(bus.heard.empty());
    EXPECT_EQ(ThreadNotingLayout::madeOn, std::thread::id());

    // The frames deliver the waiting events in the order they were posted and make the start page,
    // both on this thread.
    for (int i = 0; i < 5; ++i) {
        double ms = 16;
        app.update(ms);
    }
    // The launch event comes between 0.95 and 1.00 and shows "-" because it carries no number.
    const std::vector<std::string> expected = {
        "event_application_progress_loading 0.00",
        "event_application_progress_loading 0.10",
        "event_application_progress_loading 0.20",
        "event_application_progress_loading 0.30",
        "event_application_progress_loading 0.40",
        "event_application_progress_loading 0.55",
        "event_application_progress_loading 0.90",
        "event_application_progress_loading 0.95",
        "event_application_launch -",
        "event_application_progress_loading 1.00",
    };
    EXPECT_EQ(bus.heard, expected);
    for (std::thread::id id : bus.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(app.getCurrentLayoutName(), "MainMenu");
    EXPECT_EQ(ThreadNotingLayout::madeOn, std::this_thread::get_id());
    // the language's characters and texts came with it
    EXPECT_EQ(app.getFontCharacters().count("H"), 1u);
    EXPECT_EQ(app.getQuotes().count("greeting"), 1u);
    // the complete update after loading ends the launch
    EXPECT_FALSE(app.isLaunched());
}

// A picture with words has one per language below "lang/<code>/" of its resolution folder: the
// one of the texts' language is taken where there is one, the common one otherwise, and a
// change of language changes the pictures with it.
TEST_F(ApplicationLoading, PicturesWithWordsComeInTheLanguageOfTheTexts) {
    dir.write("localization/RU/interface.xml", "<Strings><String id=\"hello\">Privet</String></Strings>");
    // The contents are not real pictures. Only paths are compared, so it is enough that the files
    // exist.
    dir.write("resolution/1366x768/banner.png", "en");
    dir.write("resolution/1366x768/lang/RU/banner.png", "ru");
    dir.write("resolution/1366x768/plain.png", "plain");
    app.setup();
    const std::string pictures = dir.path() + "/resolution/1366x768/";
    EXPECT_EQ(app.imagePath("banner.png", 0), pictures + "banner.png") << "before any language is set";
    app.getConfig()->setString("options_language", "RU");
    app.load();
    struct Case {
        const char* language;
        const char* name;
        const char* path;
    } const cases[] = {
        {"RU", "banner.png", "lang/RU/banner.png"}, {"RU", "plain.png", "plain.png"},
        {"RU", "absent.png", "absent.png"},         {"EN", "banner.png", "banner.png"},
        {"AUTO", "banner.png", "banner.png"},       {"ru", "banner.png", "lang/RU/banner.png"},
    };
    // A new language setting takes effect on pictures through applyLanguage. Going from RU to EN
    // shows that the earlier language's folder does not stick, "ru" that small letters find the RU
    // folder, and "absent.png" that a picture found nowhere still gets the common path.
    for (const Case& c : cases) {
        app.getConfig()->setString("options_language", c.language);
        app.applyLanguage();
        EXPECT_EQ(app.imagePath(c.name, 0), pictures + c.path) << c.language << " " << c.name;
    }
}

TEST_F(ApplicationLoading, OnTheMainThreadProgressIsDispatchedAtOnce) {
    BusRecorder bus({"event_application_progress_loading"});
    // No frame runs here: on the main thread the event must be heard before the call returns.
    app.postLoadingProgress(0.5f);
    ASSERT_EQ(bus.heard.size(), 1u);
    EXPECT_EQ(bus.heard[0], "event_application_progress_loading 0.50");
}

TEST_F(ApplicationLoading, AKidsSafeModeWithoutPinIsSwitchedOffOtherPinsKeepIt) {
    struct Case {
        const char* pin;
        bool kidsSafeAfter;
    };
    // An empty pin here means that none is set, so the setting keeps its default. That default
    // must not count as a missing pin; only "-1" does, and it switches the mode off.
    for (const Case& c : {Case{"-1", false}, Case{"1234", true}, Case{"", true}}) {
        app.setup();
        Config* config = app.getConfig();
        config->setBool("options_kids_safe", true);
        if (*c.pin) config->setString("options_pin_code", c.pin);
        config->save();
        app.convertSaves(false);
        EXPECT_EQ(config->getBool("options_kids_safe"), c.kidsSafeAfter) << c.pin;
        // Removes the saved settings so that the next round starts from the defaults. Otherwise
        // the pin 1234 could still be there in the round that sets none.
        std::remove(app.documentPath("config.txt").c_str());
    }
}
