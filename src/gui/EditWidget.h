#pragma once
// A one-line text field (tag "EditWidget"): a label that takes keys while it has the focus,
// with a blinking caret, a selection (Shift with the cursor keys, or a drag), Backspace, the
// cursor keys Left, Right, Home and End with key repeat (first repeat after 500 ms, then every
// 150 ms), and copy (Ctrl+C) and paste (Ctrl+V) through the device's clipboard.
//
// An EditListener decides what may be typed and how long the text may grow, and hears of
// every change and of Enter; by default the widget is its own listener (printable ASCII, at
// most 12 characters). Pasted text goes through the same character test and is cut at the
// maximum length. The text is drawn as plain text: braces typed or pasted are never read as
// colour or picture markup.
//
// While the field has the focus it tells the application that the keyboard is taken, so that
// keys bound to application commands type into the field instead.
//
// Key codes are those of the window layer: characters as their 8-bit codes, 8 Backspace,
// 13 Enter, 3 and 22 Ctrl+C and Ctrl+V, special keys + 256 (356 Left, 358 Right, 362 Home,
// 363 End; Shift 368/369, Control 370/371, Alt 372/373).
//
// XML (after the attributes of "Text"):
//   c_select_txt="ffffffff"  colour of selected characters (whole hexadecimal text only)
//   c_select="c0000000"      colour of the selection rectangle
//   c_cursor="ff000000"      colour of the caret
//   def_txt="USER_DEF_NAME"  localisation key of the text set at every preparation
#include <cstdint>
#include <string>

#include "gui/Label.h"

class EditWidget;

class EditListener {
public:
    virtual ~EditListener() = default;
    virtual bool acceptChar(int code) = 0;
    virtual int32_t maxLength() = 0;
    virtual void textChanged(EditWidget* edit) {}
    virtual void enterPressed(EditWidget* edit) {}
};

class EditWidget : public Label, public EditListener {
public:
    // key codes of the window layer
    static constexpr int kKeyBackspace = 8, kKeyEnter = 13, kKeyCopy = 3, kKeyPaste = 22,
                         kKeyCut = 24, kKeyUndo = 26;
    static constexpr int kKeyLeft = 356, kKeyRight = 358, kKeyHome = 362, kKeyEnd = 363;
    static constexpr int kKeyShiftLeft = 368, kKeyShiftRight = 369, kKeyControlLeft = 370,
                         kKeyControlRight = 371, kKeyAltLeft = 372, kKeyAltRight = 373;
    static constexpr double kFirstRepeatMs = 500.0, kRepeatMs = 150.0;

    // One key behaviour with its own repeat timer.
    class EditAction {
    public:
        explicit EditAction(EditWidget& owner) : owner_(owner) {}
        virtual ~EditAction() = default;
        virtual void reset() { key = 0; }
        virtual bool keyDown(int code) = 0;
        virtual void keyUp(int code) = 0;
        // Counts the repeat down and performs the action again when it is due.
        virtual void update(double elapsedMs);
        int key = 0;
        double repeatTimer = 0.0;
        int32_t repeatCount = 0;

    protected:
        // repeatCount 1, first repeat in 500 ms, then the action once.
        void start();
        virtual void perform() = 0;
        EditWidget& owner_;
    };

    class Printer : public EditAction {
    public:
        using EditAction::EditAction;
        bool keyDown(int code) override;
        void keyUp(int code) override { key = 0; }

    protected:
        void perform() override;
    };

    class Eraser : public EditAction {
    public:
        using EditAction::EditAction;
        bool keyDown(int code) override;
        void keyUp(int code) override;

    protected:
        void perform() override;
    };

    class CursorMover : public EditAction {
    public:
        using EditAction::EditAction;
        void reset() override;
        bool keyDown(int code) override;
        void keyUp(int code) override;

    protected:
        void perform() override;
    };

    class Buffer : public EditAction {
    public:
        using EditAction::EditAction;
        bool keyDown(int code) override;
        void keyUp(int code) override;
        // copy and paste never repeat
        void update(double) override {}

    protected:
        void perform() override;
    };

    EditWidget();
    explicit EditWidget(const std::string& name);
    ~EditWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void drawSelf() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void update(double& elapsed) override;
    // Label::setText, then the caret and the selection are kept inside the new text.
    void setText(bool localize, const std::string& text) override;

    // EditListener of its own: printable ASCII, at most 12 characters.
    bool acceptChar(int code) override;
    int32_t maxLength() override;

    // The character index under a point of the widget's own space.
    int32_t charIndexAt(const ofPoint& local);
    // Width in logical units of the first `count` characters.
    float widthOf(int32_t count);

    void setListener(EditListener* value) { listener_ = value; }
    EditListener* getListener() const { return listener_; }
    bool isFocused() const { return focused_; }
    // Takes or gives up the keys; the application hears of it.
    void setFocused(bool value);
    int32_t getCaret() const { return caret_; }
    int32_t getSelectionStart() const { return selectionStart_; }
    int32_t getSelectionLength() const { return selectionLength_; }
    bool hasSelection() const { return selectionLength_ > 0; }
    void setSelection(int32_t start, int32_t length);
    bool isShiftDown() const { return shiftDown_; }
    bool isControlDown() const { return controlDown_; }
    bool isAltDown() const { return altDown_; }
    double getBlinkClock() const { return blinkClock_; }
    uint32_t getSelectedTextColor() const { return selectedTextColor_; }
    uint32_t getSelectionColor() const { return selectionColor_; }
    uint32_t getCaretColor() const { return caretColor_; }
    const std::string& getDefaultTextKey() const { return defaultTextKey_; }
    void setDefaultTextKey(const std::string& key) { defaultTextKey_ = key; }
    // The caret shows (focused, and in the shown half of its blink).
    bool isCaretShown() const;

private:
    friend class Printer;
    friend class Eraser;
    friend class CursorMover;
    friend class Buffer;

    // After every change of the text: the label lays it out again.
    void textEdited();
    // Inserts one character at the caret (after erasing a selection), within the maximum.
    void insertChar(char code);
    // Erases the selection, or the character before the caret; true when the text changed.
    bool eraseBack();
    void moveCaret(int key);
    void copySelection();
    void paste();
    void notifyChanged();

    int32_t caret_ = 0;
    CursorMover mover_{*this};
    Eraser eraser_{*this};
    Printer printer_{*this};
    Buffer buffer_{*this};
    double blinkClock_ = 0.0;
    int32_t selectionStart_ = 0;
    int32_t selectionLength_ = 0;
    bool focused_ = false;
    bool shiftDown_ = false, altDown_ = false, controlDown_ = false;
    int32_t dragIndex_ = 0;
    EditListener* listener_ = nullptr;
    uint32_t selectedTextColor_ = 0xFFFFFFFFu;
    uint32_t selectionColor_ = 0xC0000000u;
    uint32_t caretColor_ = 0xFF000000u;
    std::string defaultTextKey_ = "USER_DEF_NAME";
    bool touchHeld_ = false;  // the field itself holds the touch (no child took it)
};
