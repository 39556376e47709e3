// The kids-mode PIN page: choosing and confirming a PIN, entering it, the places filled from
// 3 down to 0, the waits, the events of a switch, the hashed setting (also taken over from a
// plain number and from the shipped value) and the kids mode without a PIN.
#include "screens/LayoutPinCode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoTexts.h"
#include "ScreenWorld.h"
#include "app/Config.h"
#include "app/PinCodeHash.h"
#include "gui/JButton.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementSlot.h"
#include "playfield/ElementWidget.h"

using screentest::EventLog;

namespace {

// The page has one title per mode. As the tests show, title_0 belongs to entering, title_1 to
// choosing and title_2 to confirming, so the title that is visible tells the mode.
std::string pinLayout() {
    std::string xml = "<Layout>";
    for (int mode = 0; mode < 3; ++mode) xml += "<Text name='title_" + std::to_string(mode) + "' width='100' height='20'/>";
    // The x grows as the index falls: place3 stands at 100 + 130 * 0 = 100 and place0 at 100 + 130
    // * 3 = 490. The page fills from place 3 down to place 0, so a PIN reads from left to right.
    for (int i = 0; i < 4; ++i)
        xml += "<ElementSlot name='place" + std::to_string(i) + "' x='" + std::to_string(100 + 130 * (3 - i)) +
               "' y='50' width='110' height='130'><Widget name='frame'/><Widget name='element' width='100' height='120'/>"
               "</ElementSlot>";
    // With a step of 130 and a width of 100, neighbouring buttons are 30 apart and do not overlap:
    // element_0 covers 10 to 110 and element_1 starts at 140.
    for (int d = 0; d < 10; ++d)
        xml += "<Button name='element_" + std::to_string(d) + "' x='" + std::to_string(10 + 130 * d) +
               "' y='400' width='100' height='120'/>";
    return xml + "</Layout>";
}

class LayoutPinCodeTest : public screentest::ScreenWorld {
protected:
    // Menu is shown first so that the PIN page has a page to go back to once its wait has ended.
    void SetUp() override {
        setUpWorld({{"Menu", {"Layout", "<Layout/>"}}, {"PinCode", {"PinCode", pinLayout()}}});
        show("Menu");
    }
    // Null while another page, such as Menu, is showing.
    LayoutPinCode* pin() { return dynamic_cast<LayoutPinCode*>(page()); }
    void press(int digit) { tap("element_" + std::to_string(digit)); }
    void enter(const std::vector<int>& digits) {
        for (int d : digits) press(d);
    }
    // Null both for an empty slot and for a slot that is not on the page, so a null result is best
    // paired with a check that the same place gets filled.
    ElementWidget* placed(int index) {
        ElementSlot* slot = dynamic_cast<ElementSlot*>(find("place" + std::to_string(index)));
        return slot ? slot->getElement() : nullptr;
    }
    // Read as text, because the setting can hold a hash, a plain number such as "1", or "-1" for
    // no PIN.
    std::string storedPin() { return config().getString("options_pin_code"); }
    // Passes 120 in two frames. PressesDuringTheWaitAreIgnored shows the wait still on at 50 and
    // over at 110, so 120 is enough.
    void waitOut() {
        frame(60);
        frame(60);
    }
};

TEST_F(LayoutPinCodeTest, ChoosingAndConfirmingTurnsTheKidsModeOnWithTheFirstDigitAsThousands) {
    EventLog events({"event_kids_safe_toggle", "kids_mode_change"});
    show("PinCode");
    ASSERT_NE(pin(), nullptr);
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kChoose);
    EXPECT_TRUE(visible("title_1"));
    EXPECT_FALSE(visible("title_0"));

    // Digit 1 is pictured by "Air", and the fourth digit pressed below, 4, by "Life".
    press(1);
    ASSERT_NE(placed(3), nullptr) << "the first digit fills place 3";
    EXPECT_EQ(placed(3)->getElementName(), "Air");
    EXPECT_EQ(placed(0), nullptr);
    enter({2, 3, 4});
    ASSERT_NE(placed(0), nullptr) << "the fourth fills place 0";
    EXPECT_EQ(placed(0)->getElementName(), "Life");
    waitOut();
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kConfirm);
    EXPECT_TRUE(visible("title_2"));
    EXPECT_EQ(placed(3), nullptr) << "the places are emptied for the confirmation";

    enter({1, 2, 3, 4});
    // Checked before the wait is run out: the mode, the stored hash and the events must not depend
    // on the wait's end.
    EXPECT_TRUE(config().getBool("options_kids_safe"));
    EXPECT_TRUE(pincode::matches(storedPin(), 1234));
    // 4321 is what the same presses would give if the first digit were taken as the units instead
    // of the thousands.
    EXPECT_FALSE(pincode::matches(storedPin(), 4321));
    EXPECT_EQ(storedPin().find("1234"), std::string::npos);
    // The order counts, with the toggle before the change. The number after # is the new state: 1
    // for on, and 0 in the test that switches off.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_kids_safe_toggle #1", "kids_mode_change #1"}));
    waitOut();
    frames(3);
    EXPECT_EQ(app.getCurrentLayoutName(), "Menu") << "the page goes back after its wait";

    // the settings file holds the hashed form only
    ASSERT_TRUE(config().save());
    std::ifstream file(config().currentWritablePath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Looking for the name and the start of the value together makes sure that the hashed form
    // belongs to this setting.
    EXPECT_NE(text.str().find("options_pin_code pin1$"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("1234"), std::string::npos);
}

TEST_F(LayoutPinCodeTest, TheRightPinSwitchesOffAndAWrongOneAsksAndStartsAgain) {
    // With the kids mode on and a PIN stored, the page opens in kEnter and not in kChoose.
    config().setBool("options_kids_safe", true);
    pincode::storePin(config(), 2580);
    EventLog events({"event_kids_safe_toggle", "kids_mode_change"});
    show("PinCode");
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kEnter);
    EXPECT_TRUE(visible("title_0"));

    // 0852 is 2580 backwards, so this attempt would be accepted if the places were read in the
    // wrong direction.
    enter({0, 8, 5, 2});
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "PINCODE_WRONG_CODE");
    answer(true);
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kEnter);
    // The next digit goes to place 3 again, so nothing of the wrong attempt is left to mix with
    // the new one.
    EXPECT_EQ(pin()->getNextPlace(), 3);
    EXPECT_EQ(placed(0), nullptr);
    EXPECT_TRUE(config().getBool("options_kids_safe"));

    enter({2, 5, 8, 0});
    EXPECT_FALSE(config().getBool("options_kids_safe"));
    // One pair of events for two attempts: the wrong PIN must post neither of them.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"event_kids_safe_toggle #0", "kids_mode_change #0"}));
}

TEST_F(LayoutPinCodeTest, AMismatchedConfirmationSaysWhyAndStartsTheChoiceAgain) {
    show("PinCode");
    enter({1, 1, 1, 1});
    waitOut();
    enter({2, 2, 2, 2});
    JMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexts().at(0), "PINCODE_MISMATCH");
    answer(true);
    waitOut();
    // The page is back at kChoose, not at kConfirm, so the first PIN is dropped and both entries
    // have to be made again.
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kChoose);
    EXPECT_FALSE(config().getBool("options_kids_safe"));
}

TEST_F(LayoutPinCodeTest, PressesDuringTheWaitAreIgnored) {
    show("PinCode");
    enter({1, 2, 3, 4});
    EXPECT_TRUE(pin()->isWaiting());
    press(9);
    frame(50);
    press(9);
    // Index 0 is the last place filled. A 9 let through during the wait would show up here or as
    // another picture in place 0.
    EXPECT_EQ(pin()->getEntered()[0], 4);
    EXPECT_EQ(placed(0)->getElementName(), "Life");
    frame(60);
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kConfirm);
    // The wait is over at 50 + 60 = 110. Place 3 is empty, so neither ignored 9 was kept as the
    // first digit of the confirmation.
    EXPECT_EQ(placed(3), nullptr);
}

TEST_F(LayoutPinCodeTest, PreparingAgainAddsNoSecondPictureToTheDigitButtons) {
    // Counts direct children of the ElementImage type, which is what the page adds to a digit
    // button.
    auto pictures = [this](const std::string& name) {
        int count = 0;
        for (Widget* child : find(name)->children())
            if (dynamic_cast<ElementImage*>(child)) ++count;
        return count;
    };
    show("PinCode");
    EXPECT_EQ(pictures("element_0"), 1);
    EXPECT_EQ(dynamic_cast<JButton*>(find("element_9"))->getOr("elementName", ""), "Book");
    // Leaving and coming back prepares the page again; a picture added without regard to the first
    // one would raise the count to 2.
    show("Menu");
    show("PinCode");
    EXPECT_EQ(pictures("element_0"), 1);
    EXPECT_EQ(pictures("element_9"), 1);
}

TEST_F(LayoutPinCodeTest, APlainNumberInTheSettingsIsTakenAsThePinAndRewrittenHashed) {
    config().setBool("options_kids_safe", true);
    config().setString("options_pin_code", "4321");
    show("PinCode");
    // Checked before a digit is pressed, because opening the page is what replaces the plain
    // number by its hash.
    EXPECT_TRUE(pincode::isHashed(storedPin()));
    EXPECT_TRUE(pincode::matches(storedPin(), 4321));
    enter({4, 3, 2, 1});
    EXPECT_FALSE(config().getBool("options_kids_safe"));
}

TEST_F(LayoutPinCodeTest, TheShippedValueUnlocksAsZeroZeroZeroOne) {
    config().setResourcePath(std::string(QZ_SOURCE_DIR) + "/data/config.txt");
    config().load();
    // Set after the load, so that the values read from the file cannot replace it.
    config().setBool("options_kids_safe", true);
    ASSERT_EQ(storedPin(), "1") << "data/config.txt ships the PIN";
    show("PinCode");
    // The number 1 fills four places as 0 * 1000 + 0 * 100 + 0 * 10 + 1, so the leading zeros have
    // to be pressed too.
    enter({0, 0, 0, 1});
    EXPECT_FALSE(config().getBool("options_kids_safe"));
}

TEST_F(LayoutPinCodeTest, TheKidsModeWithoutAPinIsSwitchedOffAndThePageAsksForANewOne) {
    config().setBool("options_kids_safe", true);
    // -1 stands for no PIN. It must not be taken over as a plain number, or the kids mode would
    // wait for a PIN that four digits cannot form.
    config().setInt("options_pin_code", -1);
    show("PinCode");
    EXPECT_FALSE(config().getBool("options_kids_safe"));
    EXPECT_EQ(pin()->getMode(), LayoutPinCode::kChoose);
    EXPECT_EQ(storedPin(), "-1") << "no PIN is made up";
}

}  // namespace

// The digits' element pictures are captioned in the player's language: each digit's element has
// its name in both languages of the demo, and the Russian one is no Latin word.
TEST(LayoutPinCodeTexts, EachDigitsElementIsNamedInEveryLanguage) {
    DemoTexts texts;
    for (const char* language : {"EN", "RU"}) {
        Localization& strings = texts.use(language);
        for (const char* element : LayoutPinCode::kDigitElements) {
            SCOPED_TRACE(std::string(language) + " " + element);
            const std::string name = strings.getString(element, true);
            ASSERT_FALSE(name.empty());
            // In the default C locale isalpha accepts just the ASCII letters, so the bytes of
            // Cyrillic text pass and a name left in Latin letters fails. The unsigned char keeps
            // the argument in the range isalpha is defined for.
            if (std::string(language) == "RU")
                for (unsigned char c : name) EXPECT_FALSE(std::isalpha(c)) << name;
        }
    }
}
