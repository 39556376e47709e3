// The hint screen on the demo data: the element handed over, the sentence, the picture it
// owns through "result", the glow and the pulses, and the back command.
#include "screens/LayoutHint1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../playfield/DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/ChangeWidgetController.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "utils/Utf8.h"

namespace {

// Holds the page as a plain member and drives it by prepare(), update() and unload(), without a
// change of layout. The page is declared last and so is destroyed first, while the game, the
// images and the texts it uses still exist.
class LayoutHint1Test : public ::testing::Test {
protected:
    void SetUp() override {
        loadDemoGame(demo, saves.path());
        strings.setLanguage("EN", characters);
        Localization::setInstance(&strings);
        page.setXmlFile("hint_screen.xml");
    }
    // The page is unloaded while the texts are still installed. The global pointer is then
    // cleared, as it would otherwise outlive the strings member it points to.
    void TearDown() override {
        page.unload();
        Localization::setInstance(nullptr);
    }
    // The element reaches the page as a message that prepare() picks up. With an empty name no
    // message is sent, and the page has to fall back on the element it remembers.
    void showHint(const std::string& element) {
        if (!element.empty()) demo.app.getMessageLists().add("HINT_ELEMENT", element);
        page.prepare();
    }
    std::string sentence() { return Widget::findLabel(&page, "whatif", true)->getText(); }
    JImage* result() { return Widget::findImage(&page, "result", true); }
    // Returns a text in brackets when there is not exactly one element picture, for instance "(0
    // pictures)", so a failed comparison says what was there instead.
    std::string shownElement() {
        if (result()->children().size() != 1) return "(" + std::to_string(result()->children().size()) + " pictures)";
        auto* picture = dynamic_cast<ElementImage*>(result()->children().front());
        return picture ? picture->getElementName() : "(no element picture)";
    }
    void frame(double ms) {
        double e = ms;
        page.update(e);
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TempDir saves;
    Localization strings{std::string(QZ_SOURCE_DIR) + "/data/localization", "EN"};
    utf8::CharacterSet characters;
    LayoutHint1 page;
};

}  // namespace

TEST_F(LayoutHint1Test, EachHintShowsItsElementWithTheSentenceTakenOnceAndTheLastOneIsRemembered) {
    showHint("fire");
    EXPECT_EQ(sentence(), "What if you made Fire?");
    EXPECT_EQ(shownElement(), "fire");
    EXPECT_EQ(page.getOr("lastElementName", ""), "fire");
    page.unload();

    // the label now holds the first sentence: the format taken the first time serves again
    showHint("earth");
    EXPECT_EQ(page.getSentenceFormat(), "What if you made %s?");
    EXPECT_EQ(sentence(), "What if you made Earth?");
    EXPECT_EQ(shownElement(), "earth");
    page.unload();
    EXPECT_TRUE(result()->children().empty());
    EXPECT_EQ(page.getElementPicture(), nullptr);

    // No element is handed over and the page was unloaded before, so earth can only come from the
    // remembered name.
    showHint("");
    EXPECT_EQ(page.getElementName(), "earth");
    EXPECT_EQ(sentence(), "What if you made Earth?");
    EXPECT_EQ(shownElement(), "earth");
}

// Unlike the test above, the second hint comes without unload(), so prepare() itself has to delete
// the old picture; otherwise "result" would hold two.
TEST_F(LayoutHint1Test, APreparationWithoutUnloadReplacesThePicture) {
    showHint("fire");
    const Watch first = page.getElementPicture()->existence();
    showHint("water");
    EXPECT_FALSE(first.alive()) << "the earlier picture is deleted";
    EXPECT_EQ(shownElement(), "water");
    EXPECT_EQ(page.getElementPicture()->getParent(), result());
    const Watch second = page.getElementPicture()->existence();
    page.unload();
    EXPECT_FALSE(second.alive());
    EXPECT_TRUE(result()->children().empty());
}

TEST_F(LayoutHint1Test, TheGlowTurnsPerUpdateAndThePulsesStartAtTheirPhases) {
    showHint("fire");
    Widget* e1 = page.findChild("e1", true);
    Widget* e2 = page.findChild("e2", true);
    JImage* glow = Widget::findImage(&page, "glow", true);
    ASSERT_TRUE(e1 && e2 && glow);
    frame(16);
    // The 16 ms do not show yet: the first update draws the starting phase, and its time counts
    // from the next one on.
    EXPECT_NEAR(e1->transform().getScale().x, 0.95f, 1e-5);
    EXPECT_NEAR(e2->transform().getScale().x, 1.2f, 1e-5);
    EXPECT_NEAR(glow->transform().getRotation(), 0.72f, 1e-4);
    frame(300);
    // An update of no length makes the 300 ms before it visible. It still turns the glow, which is
    // why three steps are expected: 3 * 0.72 = 2.16 degrees.
    frame(0);
    EXPECT_NEAR(e1->transform().getScale().x, 1.2f, 2e-3) << "about a quarter period later";
    EXPECT_NEAR(glow->transform().getRotation(), 3 * 0.72f, 1e-3) << "per update, whatever its time";
    // 500 * 0.72 = 360, so after 503 updates the sum of 362.16 has to be wrapped back to 2.16. The
    // tolerance is wider because the rounding of 500 float additions adds up.
    for (int i = 0; i < 500; ++i) frame(16);
    EXPECT_GE(glow->transform().getRotation(), 0.0f);
    EXPECT_LT(glow->transform().getRotation(), 360.0f);
    EXPECT_NEAR(glow->transform().getRotation(), 3 * 0.72f, 0.05f) << "500 steps make a whole turn";
}

TEST_F(LayoutHint1Test, BackLeavesOnlyWithAHistoryAndOtherCommandsAreAccepted) {
    EXPECT_FALSE(page.handleCommand("", {}));
    EXPECT_TRUE(page.handleCommand("anything", {}));
    ChangeWidgetController& pages = demo.app.getChangeWidgetController();
    // With no page to go back to, the command still counts as handled but asks for no change of
    // page.
    pages.history.clear();
    EXPECT_TRUE(page.handleCommand("back", {}));
    EXPECT_FALSE(pages.hasPendingChanges());
}

// The name goes in only when the format has exactly one %s and otherwise nothing but %%, which
// becomes a single %. A second %s, another conversion or a lone % at the end leaves the whole
// format unchanged: "%d of %s" comes back as it is, without Lava.
TEST_F(LayoutHint1Test, TheSentenceTakesOneTextOnly) {
    struct Case {
        const char* format;
        const char* expected;
    };
    for (const Case& c : {Case{"What if %s?", "What if Lava?"}, Case{"No name here", "No name here"},
                          Case{"100%% %s", "100% Lava"}, Case{"%d of %s", "%d of %s"}, Case{"%s and %s", "%s and %s"},
                          Case{"ends in %", "ends in %"}, Case{"%n%s", "%n%s"}})
        EXPECT_EQ(LayoutHint1::sentenceFor(c.format, "Lava"), c.expected) << c.format;
}
