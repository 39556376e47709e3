// The language page and the language change it shares with the landscape options page: the
// confirm command, the box, the event with old and new code, the stored setting, and the
// cached pages that the change deletes.
#include "screens/LayoutLanguage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "ScopedScreen.h"
#include "ScreenWorld.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/WaitScreen.h"
#include "core/CommandHandler.h"
#include "gui/LayoutManager.h"
#include "screens/LayoutOptions.h"

using screentest::EventLog;

namespace {

const char* const kLanguagePage =
    "<Layout><Widget name='field' x='100' y='100' width='400' height='60'>"
    "<Button name='EN' width='100' height='40'><Widget name='ON'/><Widget name='OFF'/></Button>"
    "<Button name='RU' x='150' width='100' height='40'><Widget name='ON'/><Widget name='OFF'/></Button>"
    "</Widget>"
    "<Button name='confirm' x='100' y='300' width='200' height='50'><Click cmd='language_change' handler='cur_layout'/></Button>"
    "</Layout>";

const char* const kOptionsPage =
    "<Layout><Widget name='field' x='100' y='100' width='400' height='60'>"
    "<Button name='language_EN' width='100' height='40'><Widget name='ON'/><Widget name='OFF'/></Button>"
    "<Button name='language_RU' x='150' width='100' height='40'><Widget name='ON'/><Widget name='OFF'/></Button>"
    "</Widget><Button name='sound_on' x='10' y='600' width='50' height='50'/></Layout>";

// Notes what the settings hold when the change is announced.
class LanguageWitness : public EventListener {
public:
    explicit LanguageWitness(Config& config) : config_(config) {
        EventDispatcher::instance().addListener("event_change_language", this);
    }
    ~LanguageWitness() override { stopListening(); }
    bool onEvent(Event* event) override {
        seen.push_back((event->text() ? *event->text() : std::string("?")) + " while " +
                       config_.getString("options_language"));
        return false;
    }
    std::vector<std::string> seen;

private:
    Config& config_;
};

class LayoutLanguageTest : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        setUpWorld({{"Menu", {"Layout", "<Layout><Button name='b' width='10' height='10'/></Layout>"}},
                    {"Credits", {"Layout", "<Layout/>"}},
                    {"Language", {"LayoutLanguage", kLanguagePage}},
                    {"Options", {"LayoutOptionsLandscape", kOptionsPage}}});
        config().setString("options_language", "EN");
        show("Menu");
    }
    void TearDown() override {
        WaitScreen::install(nullptr);
        ScreenWorld::TearDown();
    }
    // Long enough for a crossfade to end.
    void settle() {
        for (int i = 0; i < 20; ++i) frame(100);
    }
    bool marked(const std::string& code) { return find(code)->findChild("ON", false)->isVisible(); }
};

TEST_F(LayoutLanguageTest, TheStoredLanguageIsMarkedAndConfirmingItGoesBackWithoutABox) {
    show("Language");
    EXPECT_TRUE(marked("EN"));
    EXPECT_FALSE(marked("RU"));
    EXPECT_TRUE(find("RU")->findChild("OFF", false)->isVisible());
    tap("confirm");
    settle();
    EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr);
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    Layout* language = app.getLayoutManager()->getLayout("Language");
    EXPECT_FALSE(language->handleCommand("something_else", {}));
    app.getLayoutManager()->releaseLayout("Language");
}

// One language is always marked: the stored one in whatever letter case, or, for a setting
// that names no language of the page (the first start's "AUTO", a code without texts), the
// one whose texts are shown. Confirming it changes nothing.
TEST_F(LayoutLanguageTest, TheLanguageInUseIsMarkedWhateverTheSettingSays) {
    TempDir folders;
    folders.write("EN/interface.xml", "<Localization><String name='A'>a</String></Localization>");
    folders.write("RU/interface.xml", "<Localization><String name='A'>b</String></Localization>");
    const struct {
        const char* setting;
        const char* shown;
        const char* marked;
    } cases[] = {{"EN", "EN", "EN"}, {"RU", "RU", "RU"}, {"ru", "RU", "RU"},
                 {"AUTO", "EN", "EN"}, {"AUTO", "RU", "RU"}, {"DE", "EN", "EN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " showing " + c.shown);
        Localization texts(folders.path(), "EN");
        utf8::CharacterSet characters;
        texts.setLanguage(c.shown, characters);
        Localization::setInstance(&texts);
        config().setString("options_language", c.setting);
        EventLog events({"event_change_language"});
        show("Language");
        for (const char* code : {"EN", "RU"}) EXPECT_EQ(marked(code), std::string(code) == c.marked) << code;
        tap("confirm");
        settle();
        EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr);
        EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
        EXPECT_TRUE(events.seen.empty());
        EXPECT_EQ(config().getString("options_language"), c.setting);
        Localization::setInstance(nullptr);
    }
}

TEST_F(LayoutLanguageTest, AYesAnnouncesOldToNewStoresTheCodeAndGoesBack) {
    LanguageWitness witness(config());
    show("Language");
    tap("RU");
    EXPECT_TRUE(marked("RU"));
    EXPECT_FALSE(marked("EN"));
    tap("confirm");
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "MESSAGEBOX_LANG_CONFIRM");
    answer(true);
    EXPECT_EQ(witness.seen, std::vector<std::string>{"EN->RU while EN"});
    EXPECT_EQ(config().getString("options_language"), "RU");
    settle();
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
}

TEST_F(LayoutLanguageTest, ANoChangesNothingAndStillGoesBack) {
    EventLog events({"event_change_language"});
    show("Language");
    tap("RU");
    tap("confirm");
    answer(false);
    settle();
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(config().getString("options_language"), "EN");
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
}

TEST_F(LayoutLanguageTest, TheChangeFromTheOptionsPageKeepsOnlyThatPageAndLeavesNothingDangling) {
    // other pages are cached when the change comes
    show("Credits");
    show("Language");
    show("Options");
    LayoutManager* layouts = app.getLayoutManager();
    Layout* optionsPage = page();
    ASSERT_NE(dynamic_cast<LayoutOptionsLandscape*>(optionsPage), nullptr);
    EventLog events({"event_change_language"});
    tap("language_RU");
    answer(true);
    EXPECT_EQ(events.seen, std::vector<std::string>{"event_change_language EN->RU"});
    EXPECT_EQ(config().getString("options_language"), "RU");
    settle();
    // the options page stays, made again in the new language; its wait screen is gone
    ASSERT_EQ(app.getCurrentLayoutName(), "Options");
    ASSERT_EQ(page(), optionsPage);
    EXPECT_EQ(WaitScreen::current(), nullptr) << "the options page made again ends its wait screen";
    EXPECT_TRUE(marked("language_RU"));
    EXPECT_FALSE(marked("language_EN"));
    EXPECT_EQ(shownBox(), nullptr);
    // the pages made again work, events reach only live listeners
    EventDispatcher::instance().post("OPTIONS_UPDATE_CONTROLS", nullptr);
    EventDispatcher::instance().post("event_change_language", nullptr, "x");
    show("Options");
    EXPECT_EQ(page(), optionsPage) << "the options page was kept";
    show("Credits");
    show("Menu");
    tap("b");
    frames(2);
    (void)layouts;
}

// After a language change the player is on the options page again in every window shape,
// whichever way the shape's options page offers the languages: its own language buttons (the
// landscape pages) or the language page it opens (every shape). The pages are the demo's own.
class DemoLanguageReturn : public screentest::ScreenWorld, public ::testing::WithParamInterface<const char*> {
protected:
    static std::string demoFile(const std::string& path) {
        std::ifstream in(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The class the shape's page list gives the page.
    static std::string demoClass(const std::string& shape, const std::string& name) {
        TiXmlDocument list;
        if (!list.Parse(demoFile(shape + "/layouts.xml").c_str())) return std::string();
        for (TiXmlElement* e = list.RootElement()->FirstChildElement("Layout"); e; e = e->NextSiblingElement("Layout"))
            if (e->Attribute("name") && name == e->Attribute("name")) return e->Attribute("class") ? e->Attribute("class") : "";
        return std::string();
    }
    void settle() {
        for (int i = 0; i < 20; ++i) frame(100);
    }
};

TEST_P(DemoLanguageReturn, EndsOnTheOptionsPage) {
    const std::string shape = GetParam();
    const bool portrait = shape == "768x1366";
    ScopedScreen window(portrait ? 768 : 1366, portrait ? 1366 : 768);
    const std::string options = demoFile(shape + "/options.xml");
    const std::string language = demoFile(shape + "/language.xml");
    ASSERT_FALSE(options.empty());
    ASSERT_FALSE(language.empty());
    setUpWorld({{"Menu", {"Layout", "<Layout><Button name='b' width='10' height='10'/></Layout>"}},
                {"Options", {demoClass(shape, "Options"), options}},
                {"Language", {demoClass(shape, "Language"), language}}});
    for (const bool ownButtons : {true, false}) {
        SCOPED_TRACE(ownButtons ? "by the options page's buttons" : "by the language page");
        config().setString("options_language", "EN");
        show("Menu");
        show("Options");
        if (ownButtons) {
            if (!find("language_RU")) {
                EXPECT_TRUE(portrait) << "a landscape options page offers the languages itself";
                continue;
            }
            tap("language_RU");
        } else {
            tap("to_language");
            settle();
            ASSERT_EQ(app.getCurrentLayoutName(), "Language");
            tap("RU");
            tap("confirm");
        }
        answer(true);
        settle();
        EXPECT_EQ(config().getString("options_language"), "RU");
        EXPECT_EQ(app.getCurrentLayoutName(), "Options");
        // and back from there to the page before the options
        app.changeLayout("back", "");
        settle();
        EXPECT_EQ(app.getCurrentLayoutName(), "Menu");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, DemoLanguageReturn, ::testing::Values("1366x768", "1024x768", "768x1366"));

}  // namespace
