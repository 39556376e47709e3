// The language page and the language change it shares with the landscape options page: the
// confirm command, the box, the event with old and new code, the stored setting, and the
// cached pages that the change deletes.
#include "screens/LayoutLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_NE(WaitScreen::current(), nullptr) << "the language change's wait screen is the current one";
    settle();
    EXPECT_EQ(app.getCurrentLayoutName(), "Language");
    EXPECT_EQ(WaitScreen::current(), nullptr) << "leaving the options page ends its wait screen";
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

}  // namespace
