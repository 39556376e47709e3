// The text field without a drawing context: typing within the listener's rules, erasing, the
// cursor keys with their repeat, Shift selections, copy and paste through the device, Enter,
// touches that focus and select, and the keyboard flag of the application.
#include "gui/EditWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Device.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ScreenScale.h"
#include "title/TitleRegistry.h"
#include "gui/FontManager.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";

class ClipboardDevice : public Device {
public:
    std::string getClipboardText() override { return clipboard; }
    void setClipboardText(const std::string& text) override {
        clipboard = text;
        ++writes;
    }
    std::string clipboard;
    int writes = 0;
};

// Digits only, at most 5; counts what it hears.
class DigitsListener : public EditListener {
public:
    bool acceptChar(int code) override { return code >= '0' && code <= '9'; }
    int32_t maxLength() override { return 5; }
    void textChanged(EditWidget*) override { ++changes; }
    void enterPressed(EditWidget*) override { ++enters; }
    int changes = 0;
    int enters = 0;
};

class EditWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedScreen = ScreenScale::instance();
        ScreenScale::instance().baseFactor = 1.0f;
        app.reset(new Application());
        Application::setInstance(app.get());
        savedDevice = Device::instance();
        Device::setInstance(&device);
        GlyphIndexMap* map = new GlyphIndexMap();
        std::unique_ptr<FontManager> fonts(new FontManager());
        ASSERT_NE(fonts->createFont("body", kSans, 20, 24, map), nullptr);
        map->release();
        app->setFontManager(std::move(fonts));
    }
    void TearDown() override {
        Device::setInstance(savedDevice);
        Application::setInstance(nullptr);
        app.reset();
        ScreenScale::instance() = savedScreen;
    }

    // A prepared field of 300 x 40 at (10, 10) holding `text`, focused with the caret at the
    // end and nothing selected.
    std::unique_ptr<EditWidget> field(const std::string& text, EditListener* listener = nullptr) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText("<EditWidget name=\"name\" x=\"10\" y=\"10\" width=\"300\" height=\"40\" "
                                 "font=\"body\" c_cursor=\"ff00ff00\" def_txt=\"NO_SUCH_KEY\"/>",
                                 &document));
        std::unique_ptr<Widget> widget(createWidget("EditWidget"));
        std::unique_ptr<EditWidget> edit(dynamic_cast<EditWidget*>(widget.release()));
        EXPECT_NE(edit, nullptr);
        edit->loadXml("base.xml", document.RootElement());
        if (listener) edit->setListener(listener);
        edit->prepare();
        edit->setText(false, text);
        press(*edit, EditWidget::kKeyEnd);
        edit->setFocused(true);
        press(*edit, EditWidget::kKeyEnd);
        return edit;
    }

    static void press(EditWidget& e, int key) {
        e.keyPressed(key);
        e.keyReleased(key);
    }
    static void type(EditWidget& e, const std::string& text) {
        for (char c : text) press(e, static_cast<unsigned char>(c));
    }
    static void advance(EditWidget& e, double ms) { e.update(ms); }

    ScreenScale savedScreen;
    std::unique_ptr<Application> app;
    ClipboardDevice device;
    Device* savedDevice = nullptr;
};

TEST_F(EditWidgetTest, PreparationSetsTheDefaultTextAndTheAttributes) {
    auto e = field("");
    EXPECT_EQ(e->getCaretColor(), 0xFF00FF00u);
    EXPECT_EQ(e->getSelectionColor(), 0xC0000000u);
    EXPECT_EQ(e->getDefaultTextKey(), "NO_SUCH_KEY");
    e->prepare();
    EXPECT_EQ(e->getText(), "NO_SUCH_KEY");  // no string table: the key itself
    EXPECT_EQ(e->getCaret(), 11);
    EXPECT_FALSE(e->isFocused());
    EXPECT_EQ(e->getListener(), e.get());
}

TEST_F(EditWidgetTest, TheDefaultListenerTakesPrintableAsciiUpToTwelve) {
    auto e = field("");
    type(*e, "Ab 1~");
    press(*e, 7);     // a control character
    press(*e, 200);   // past ASCII
    press(*e, 300);   // no character at all
    EXPECT_EQ(e->getText(), "Ab 1~");
    type(*e, "abcdefgh");
    EXPECT_EQ(e->getText(), "Ab 1~abcdefg");  // the 13th character is refused
    EXPECT_EQ(e->getCaret(), 12);
}

TEST_F(EditWidgetTest, TheListenersFilterAndMaximumAndWhatItHears) {
    DigitsListener digits;
    auto e = field("", &digits);
    type(*e, "1a2b3");
    EXPECT_EQ(e->getText(), "123");
    EXPECT_EQ(digits.changes, 3);
    press(*e, EditWidget::kKeyEnter);
    EXPECT_EQ(digits.enters, 1);
    EXPECT_EQ(e->getText(), "123");  // Enter inserts nothing

    // Backspace at 0 without a selection changes nothing and says nothing
    press(*e, EditWidget::kKeyHome);
    press(*e, EditWidget::kKeyBackspace);
    EXPECT_EQ(e->getText(), "123");
    EXPECT_EQ(digits.changes, 3);
    press(*e, EditWidget::kKeyEnd);
    press(*e, EditWidget::kKeyBackspace);
    EXPECT_EQ(e->getText(), "12");
    EXPECT_EQ(e->getCaret(), 2);
    EXPECT_EQ(digits.changes, 4);
}

TEST_F(EditWidgetTest, PasteGoesThroughTheFilterAndStopsAtTheMaximum) {
    DigitsListener digits;
    auto e = field("1", &digits);
    device.clipboard = "2x3{{b}}456789";
    e->keyPressed(EditWidget::kKeyPaste);
    EXPECT_EQ(e->getText(), "12345");
    EXPECT_EQ(e->getCaret(), 5);
    EXPECT_EQ(digits.changes, 1);
    // held, it does not repeat
    advance(*e, 2000);
    e->keyReleased(EditWidget::kKeyPaste);
    EXPECT_EQ(e->getText(), "12345");

    // markup pasted into the default field stays text, cut at twelve
    auto plain = field("");
    device.clipboard = "{{img=x.png}}abcdefgh";
    press(*plain, EditWidget::kKeyPaste);
    EXPECT_EQ(plain->getText(), "{{img=x.png}");
    press(*plain, EditWidget::kKeyPaste);  // full: nothing more
    EXPECT_EQ(plain->getText(), "{{img=x.png}");
}

TEST_F(EditWidgetTest, CopyPutsOnlyASelectionOnTheClipboard) {
    auto e = field("hello");
    device.clipboard = "kept";
    press(*e, EditWidget::kKeyCopy);
    EXPECT_EQ(device.clipboard, "kept");
    EXPECT_EQ(device.writes, 0);
    e->keyPressed(EditWidget::kKeyShiftLeft);
    press(*e, EditWidget::kKeyLeft);
    press(*e, EditWidget::kKeyLeft);
    e->keyReleased(EditWidget::kKeyShiftLeft);
    press(*e, EditWidget::kKeyCopy);
    EXPECT_EQ(device.clipboard, "lo");
    // paste over the selection replaces it
    device.clipboard = "p!";
    press(*e, EditWidget::kKeyPaste);
    EXPECT_EQ(e->getText(), "help!");
}

TEST_F(EditWidgetTest, HeldCursorKeysRepeatAfterHalfASecondThenEvery150Ms) {
    auto e = field("abcdefghij");
    e->keyPressed(EditWidget::kKeyLeft);
    EXPECT_EQ(e->getCaret(), 9);
    advance(*e, 499);
    EXPECT_EQ(e->getCaret(), 9);
    advance(*e, 1);
    EXPECT_EQ(e->getCaret(), 8);
    advance(*e, 149);
    EXPECT_EQ(e->getCaret(), 8);
    advance(*e, 1);
    EXPECT_EQ(e->getCaret(), 7);
    advance(*e, 400);  // one long frame fires once; the period starts again from it
    EXPECT_EQ(e->getCaret(), 6);
    advance(*e, 150);
    EXPECT_EQ(e->getCaret(), 5);
    e->keyReleased(EditWidget::kKeyLeft);
    advance(*e, 1000);
    EXPECT_EQ(e->getCaret(), 5);
    // the caret never leaves the text
    for (int i = 0; i < 8; ++i) press(*e, EditWidget::kKeyLeft);
    EXPECT_EQ(e->getCaret(), 0);

    // a held character repeats too, and Backspace as well
    e->keyPressed('x');
    advance(*e, 500);
    e->keyReleased('x');
    EXPECT_EQ(e->getText(), "xxabcdefghij");
    press(*e, EditWidget::kKeyEnd);
    e->keyPressed(EditWidget::kKeyBackspace);
    advance(*e, 500);
    advance(*e, 150);
    e->keyReleased(EditWidget::kKeyBackspace);
    EXPECT_EQ(e->getText(), "xxabcdefg");
}

TEST_F(EditWidgetTest, LosingTheFocusStopsAHeldKey) {
    auto e = field("abcdef");
    e->keyPressed(EditWidget::kKeyBackspace);
    EXPECT_EQ(e->getText(), "abcde");
    EXPECT_FALSE(e->touchDown(ofPoint(400, 30)));  // a touch elsewhere
    e->keyReleased(EditWidget::kKeyBackspace);  // goes to the children now
    advance(*e, 5000);
    EXPECT_EQ(e->getText(), "abcde");
}

TEST_F(EditWidgetTest, ShiftWithTheCursorKeysSelects) {
    auto e = field("abcdef");
    press(*e, EditWidget::kKeyLeft);  // caret 5
    e->keyPressed(EditWidget::kKeyShiftRight);
    EXPECT_TRUE(e->isShiftDown());
    press(*e, EditWidget::kKeyHome);
    EXPECT_EQ(e->getSelectionStart(), 0);
    EXPECT_EQ(e->getSelectionLength(), 5);
    press(*e, EditWidget::kKeyRight);  // the start follows the caret
    EXPECT_EQ(e->getSelectionStart(), 1);
    EXPECT_EQ(e->getSelectionLength(), 4);
    press(*e, EditWidget::kKeyEnd);
    EXPECT_EQ(e->getSelectionStart(), 5);
    EXPECT_EQ(e->getSelectionLength(), 1);
    e->keyReleased(EditWidget::kKeyShiftRight);
    EXPECT_FALSE(e->isShiftDown());
    press(*e, EditWidget::kKeyLeft);  // without Shift the selection goes
    EXPECT_FALSE(e->hasSelection());

    // typing replaces a selection
    e->keyPressed(EditWidget::kKeyShiftLeft);
    press(*e, EditWidget::kKeyHome);
    e->keyReleased(EditWidget::kKeyShiftLeft);
    type(*e, "Z");
    EXPECT_EQ(e->getText(), "Zf");
}

TEST_F(EditWidgetTest, ModifierCodesSetTheirFlagsOnlyWhileHeld) {
    auto e = field("");
    for (int code : {EditWidget::kKeyControlLeft, EditWidget::kKeyControlRight}) {
        e->keyPressed(code);
        EXPECT_TRUE(e->isControlDown());
        e->keyReleased(code);
        EXPECT_FALSE(e->isControlDown());
    }
    for (int code : {EditWidget::kKeyAltLeft, EditWidget::kKeyAltRight}) {
        e->keyPressed(code);
        EXPECT_TRUE(e->isAltDown());
        e->keyReleased(code);
        EXPECT_FALSE(e->isAltDown());
    }
    EXPECT_EQ(e->getText(), "");  // modifiers type nothing
}

TEST_F(EditWidgetTest, TouchesFocusSelectAndPlaceTheCaret) {
    auto e = field("hello");
    e->setFocused(false);
    EXPECT_FALSE(app->isKeyboardTaken());
    press(*e, 'x');  // unfocused: no typing
    EXPECT_EQ(e->getText(), "hello");

    ASSERT_TRUE(e->touchDown(ofPoint(20, 30)));
    e->touchUp(ofPoint(20, 30));
    EXPECT_TRUE(e->isFocused());
    EXPECT_TRUE(app->isKeyboardTaken());
    EXPECT_EQ(e->getSelectionStart(), 0);
    EXPECT_EQ(e->getSelectionLength(), 5);
    type(*e, "Bob");  // the first tap selected everything: typing replaces it
    EXPECT_EQ(e->getText(), "Bob");

    // a later tap far right of the text puts the caret at its end, one at its start at 0
    ASSERT_TRUE(e->touchDown(ofPoint(280, 30)));
    e->touchUp(ofPoint(280, 30));
    EXPECT_EQ(e->getCaret(), 3);
    EXPECT_FALSE(e->hasSelection());
    ASSERT_TRUE(e->touchDown(ofPoint(11, 30)));
    e->touchUp(ofPoint(11, 30));
    EXPECT_EQ(e->getCaret(), 0);

    // a drag from the start to the right selects
    ASSERT_TRUE(e->touchDown(ofPoint(11, 30)));
    e->touchMoved(ofPoint(280, 30));
    e->touchUp(ofPoint(280, 30));
    EXPECT_EQ(e->getSelectionStart(), 0);
    EXPECT_EQ(e->getSelectionLength(), 3);

    // a touch outside takes the focus and gives the keyboard back
    EXPECT_FALSE(e->touchDown(ofPoint(400, 30)));
    EXPECT_FALSE(e->isFocused());
    EXPECT_FALSE(app->isKeyboardTaken());
}

TEST_F(EditWidgetTest, TheKeyboardFlagFollowsTheFieldThatHoldsIt) {
    auto a = field("a");
    auto b = field("b");
    EXPECT_TRUE(app->isKeyboardTaken());
    a->setFocused(false);  // b still has it
    EXPECT_TRUE(app->isKeyboardTaken());
    b.reset();  // a focused field that goes away gives it back
    EXPECT_FALSE(app->isKeyboardTaken());
}

TEST_F(EditWidgetTest, SetTextKeepsCaretAndSelectionInside) {
    auto e = field("abcdefgh");
    e->setSelection(5, 3);
    e->setText(false, "abc");
    EXPECT_EQ(e->getCaret(), 3);
    EXPECT_FALSE(e->hasSelection());
}

TEST_F(EditWidgetTest, AListenerDeletingTheFieldOnAChangeStopsEverything) {
    struct Deleter : EditListener {
        std::unique_ptr<EditWidget>* owner = nullptr;
        bool acceptChar(int) override { return true; }
        int32_t maxLength() override { return 12; }
        void textChanged(EditWidget*) override { owner->reset(); }
    } deleter;
    auto e = field("", &deleter);
    deleter.owner = &e;
    e->keyPressed('a');
    EXPECT_EQ(e, nullptr);
    EXPECT_FALSE(app->isKeyboardTaken());
}

}  // namespace
