// An address the game opens where no browser or mail program can be started: the press is never
// silent, the application's message box tells the player the address to open by hand, in the
// player's language, whichever way in (a link, a web page, a mail, the result page's "Read more").
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "PublishedDevice.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "desktop/WinDevice.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "platform/linux/Launcher.h"
#include "utils/Utf8.h"

namespace {

class OpenByHandTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        demo.app.getDialogManager().setReadyCheck([] { return true; });
        device.setLauncher(&launcher);
        useLanguage("EN");
    }
    void TearDown() override {
        device.setLauncher(nullptr);
        Localization::setInstance(nullptr);
    }
    void useLanguage(const std::string& code) {
        Localization::setInstance(nullptr);
        strings.reset(new Localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN"));
        utf8::CharacterSet characters;
        strings->setLanguage(code, characters);
        Localization::setInstance(strings.get());
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double e = 50;
            demo.app.getDialogManager().update(e);
            demo.app.getOverlay().update(e);
        }
    }
    JMessageBox* shownBox() { return dynamic_cast<JMessageBox*>(demo.app.getDialogManager().getCurrentDialog()); }
    // The message of the box shown after the call, or "(no box)"; the box is closed again.
    std::string messageAfter(const std::function<void()>& call) {
        call();
        frames(5);
        JMessageBox* box = shownBox();
        if (!box) return "(no box)";
        const auto text = box->getTexts().find(JMessageBox::TextMessage);
        const std::string message = text == box->getTexts().end() ? "(no message)" : text->second;
        box->onButtonClick(box->getMiddleButton());
        frames(20);
        return message;
    }

    DemoImages demo;
    WinDevice device;
    PublishedDevice published{&device};
    RecordingLauncher launcher;
    std::unique_ptr<Localization> strings;
};

}  // namespace

TEST_F(OpenByHandTest, EveryWayInTellsTheAddressToOpenByHand) {
    launcher.setFailing(true);
    const std::string intro = "This address could not be opened.\nOpen it by hand:\n";
    const struct {
        const char* what;
        std::function<void(WinDevice&)> open;
        std::string shown;
    } cases[] = {
        {"a link", [](WinDevice& d) { d.openURL("https://vantrel.example/"); }, "https://vantrel.example/"},
        {"a web page", [](WinDevice& d) { d.openWebPage("https://en.wikipedia.org/wiki/Energy"); },
         "https://en.wikipedia.org/wiki/Energy"},
        // the game's own parameters are left off: the page opens without them
        {"a link with a query", [](WinDevice& d) { d.openURL("https://support.reagent-game.example/feedback?udid=0123456789abcdef&v=3.1.35"); },
         "https://support.reagent-game.example/\nfeedback"},
        // a long address in lines, each ending after a "/" of its path
        {"the maker's page", [](WinDevice& d) { d.openURL(d.getQZLink()); }, "https://vantrel.example/games/\ntessel-zorvan/#all"},
        {"a mail", [](WinDevice& d) { d.sendMail("support@reagent-game.example", "Hello", "A long body"); },
         "support@reagent-game.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageAfter([&] { c.open(device); }), intro + c.shown) << c.what;
    }
    EXPECT_TRUE(launcher.addresses().empty());
}

TEST_F(OpenByHandTest, TheResultPagesReadMoreTellsTheAddressInThePlayersLanguage) {
    launcher.setFailing(true);
    useLanguage("RU");
    EXPECT_EQ(messageAfter([&] { demo.app.openWikipediaLink("energy"); }),
              "Не удалось открыть адрес.\nОткройте его вручную:\nhttps://ru.wikipedia.org/wiki/Энергия");
    EXPECT_EQ(messageAfter([&] { demo.app.openWikipediaLink("coal"); }),
              "Не удалось открыть адрес.\nОткройте его вручную:\nhttps://ru.wikipedia.org/wiki/\nКаменный_уголь");
}

// Lines of at most 40 letters (a letter of any alphabet counts once), each ending after a "/"
// of the path where it can; a part longer than a line is cut where the line is full.
TEST(OpenByHandLines, AnAddressIsCutIntoWholeLinesAfterItsSlashes) {
    const struct {
        const char* address;
        const char* lines;
    } cases[] = {
        {"https://en.wikipedia.org/wiki/Energy", "https://en.wikipedia.org/wiki/Energy"},
        {"https://ru.wikipedia.org/wiki/Каменный_уголь", "https://ru.wikipedia.org/wiki/\nКаменный_уголь"},
        {"https://a.example/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/b",
         "https://a.example/\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\naaaaaaaaaaaaaaa/b"},
        {"support@reagent-game.example", "support@reagent-game.example"},
    };
    for (const auto& c : cases) EXPECT_EQ(WinDevice::addressLines(c.address), c.lines) << c.address;
}

TEST_F(OpenByHandTest, NoBoxWhenTheAddressIsOpenedOrNoAddressAtAll) {
    EXPECT_EQ(messageAfter([&] { device.openURL("https://vantrel.example/"); }), "(no box)");
    EXPECT_EQ(launcher.addresses(), std::vector<std::string>{"https://vantrel.example/"});
    // a name that is no address is refused before any program is asked: nothing to open by hand
    launcher.setFailing(true);
    EXPECT_EQ(messageAfter([&] { device.openURL("invite"); }), "(no box)");
    EXPECT_EQ(messageAfter([&] { device.openURL("file:///etc/passwd"); }), "(no box)");
}
