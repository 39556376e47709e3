/*
 * Implements a text field that takes keys and touches and draws its own text, selection band and
 * caret. keyPressed hands keys to small action objects that act at once; printing, erasing and
 * caret moves then repeat from update while the key is held. Caret and selection are byte
 * positions into text_ and are checked or clamped before the text is cut. The listener decides
 * which characters are accepted and how long the text may grow, and it hears of changes. It may
 * delete the field, so notifying comes last or is followed by a Watch test.
 */
#include "gui/EditWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/GuiServices.h"
#include "utils/ScalingTextFont.h"
#include "utils/StringUtils.h"
#include "utils/TextLayout.h"

namespace {

// The field that last told the application it took the keyboard; only it gives it back.
const EditWidget* keyboardOwner = nullptr;

// A colour attribute: only a text that is wholly hexadecimal is taken.
void readColor(const TiXmlElement* element, const char* name, uint32_t& color) {
    const char* value = element->Attribute(name);
    if (!value || !*value) return;
    bool whole = false;
    const unsigned parsed = parseHex(value, whole);
    if (whole) color = parsed;
}

// Signed, so that positions such as caret - 1 can go below zero and be tested instead of wrapping
// round.
int32_t lengthOf(const std::string& text) {
    return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
}

}  // namespace

// --- the actions ------------------------------------------------------------------------------

void EditWidget::EditAction::start() {
    // The repeat state is set before perform, because perform may reach a listener that deletes
    // the field and this action with it.
    repeatCount = 1;
    repeatTimer = kFirstRepeatMs;
    perform();
}

void EditWidget::EditAction::update(double elapsedMs) {
    // Key 0 means that no key is held and nothing repeats.
    if (key == 0) return;
    repeatTimer -= elapsedMs;
    if (!(repeatTimer <= 0.0)) return;
    ++repeatCount;
    // The timer starts afresh instead of carrying the overshoot over, so one long frame yields a
    // single repeat, not a burst.
    repeatTimer = kRepeatMs;
    perform();
}

bool EditWidget::Printer::keyDown(int code) {
    // the text holds bytes: codes past one byte are no characters
    if (code <= 0 || code > 255) return false;
    EditListener* listener = owner_.listener_;
    if (!listener || !listener->acceptChar(code)) return false;
    // A new character takes over from one still held, unlike the cursor and clipboard actions,
    // which refuse a second key until they are reset.
    key = code;
    start();
    return true;
}

void EditWidget::Printer::perform() { owner_.insertChar(static_cast<char>(key)); }

bool EditWidget::Eraser::keyDown(int code) {
    if (code != kKeyBackspace) return false;
    key = code;
    start();
    return true;
}

void EditWidget::Eraser::keyUp(int code) {
    if (code == kKeyBackspace) reset();
}

void EditWidget::Eraser::perform() {
    // eraseBack does not notify by itself, since insertChar and paste use it as one part of a
    // larger edit.
    if (owner_.eraseBack()) owner_.notifyChanged();
}

namespace {
bool isCursorKey(int code) {
    return code == EditWidget::kKeyLeft || code == EditWidget::kKeyRight ||
           code == EditWidget::kKeyHome || code == EditWidget::kKeyEnd;
}
bool isBufferKey(int code) {
    return code == EditWidget::kKeyCopy || code == EditWidget::kKeyPaste ||
           code == EditWidget::kKeyCut || code == EditWidget::kKeyUndo;
}
}  // namespace

void EditWidget::CursorMover::reset() {
    key = 0;
    repeatTimer = 0.0;
    repeatCount = 0;
}

bool EditWidget::CursorMover::keyDown(int code) {
    // The first cursor key held wins; another one pressed meanwhile is ignored.
    if (key != 0 || !isCursorKey(code)) return false;
    key = code;
    start();
    return true;
}

void EditWidget::CursorMover::keyUp(int code) {
    if (key != 0 && isCursorKey(code)) reset();
}

void EditWidget::CursorMover::perform() { owner_.moveCaret(key); }

bool EditWidget::Buffer::keyDown(int code) {
    if (key != 0 || !isBufferKey(code)) return false;
    key = code;
    start();
    return true;
}

void EditWidget::Buffer::keyUp(int code) {
    if (key != 0 && isBufferKey(code)) reset();
}

void EditWidget::Buffer::perform() {
    if (key == kKeyCopy) {
        // Copying frees the action at once, so copy can be pressed again without waiting for the
        // release. Paste keeps its key until keyUp or the loss of focus, which blocks further
        // pastes until then.
        reset();
        owner_.copySelection();
    } else if (key == kKeyPaste) {
        owner_.paste();
    }
    // Ctrl+X and Ctrl+Z do nothing
}

// --- the widget -------------------------------------------------------------------------------

EditWidget::EditWidget() = default;

EditWidget::EditWidget(const std::string& name) : Label(name) {}

// Gives the keyboard back if this field still holds it, and keeps keyboardOwner from pointing at a
// dead field.
EditWidget::~EditWidget() { setFocused(false); }

void EditWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    readColor(element, "c_select_txt", selectedTextColor_);
    readColor(element, "c_select", selectionColor_);
    readColor(element, "c_cursor", caretColor_);
    if (const char* key = element->Attribute("def_txt")) defaultTextKey_ = key;
}

void EditWidget::prepare() {
    // the field lays out its own text: the label's layout step is left out on purpose
    Widget::prepare();  // NOLINT(bugprone-parent-virtual-call)
    // Without a listener set from outside the field serves as its own, which brings in its
    // acceptChar and maxLength: printable ASCII, at most 12 characters.
    if (!listener_) listener_ = this;
    mover_.reset();
    eraser_.reset();
    printer_.reset();
    setFocused(false);
    shiftDown_ = altDown_ = controlDown_ = false;
    const TextSource* strings = TextSource::installed();
    // With no text source installed the key itself becomes the text.
    text_ = strings ? strings->getString(defaultTextKey_, false) : defaultTextKey_;
    caret_ = lengthOf(text_);
    selectionStart_ = 0;
    selectionLength_ = 0;
    textEdited();
}

void EditWidget::unload() {
    setFocused(false);
    Label::unload();
}

// Focus can pass between two fields in either order. If field B takes it before field A lets go,
// keyboardOwner is already B when A arrives here with false, and the keyboard stays taken.
void EditWidget::setFocused(bool value) {
    if (!value) {
        // the release of a key held now goes elsewhere: nothing may go on repeating
        mover_.reset();
        eraser_.reset();
        printer_.reset();
        buffer_.reset();
        shiftDown_ = altDown_ = controlDown_ = false;
    }
    focused_ = value;
    GuiServices& services = GuiServices::get();
    if (value) {
        keyboardOwner = this;
        services.setKeyboardTaken(true);
    } else if (keyboardOwner == this) {
        keyboardOwner = nullptr;
        services.setKeyboardTaken(false);
    }
}

void EditWidget::setText(bool localizeText, const std::string& value) {
    Label::setText(localizeText, value);
    const int32_t length = lengthOf(text_);
    caret_ = std::min(std::max(caret_, 0), length);
    // A selection that no longer fits is dropped, not shortened: start 2 and length 3 end at 5, so
    // a new text of 3 characters clears it, while a caret at 6 moves to 3.
    if (selectionStart_ > length || selectionStart_ + selectionLength_ > length) {
        selectionStart_ = 0;
        selectionLength_ = 0;
    }
}

void EditWidget::setSelection(int32_t start, int32_t length) {
    const int32_t size = lengthOf(text_);
    start = std::min(std::max(start, 0), size);
    // Depends on the start already being clamped: in a text of 5, start 3 with length 9 becomes
    // length 2.
    length = std::min(std::max(length, 0), size - start);
    selectionStart_ = start;
    selectionLength_ = length;
}

bool EditWidget::acceptChar(int code) { return code >= 32 && code <= 126; }

int32_t EditWidget::maxLength() { return 12; }

// Has to follow every direct change of text_: it drops the resolved text, the measured box and the
// runs made from the old text, then lays out again. Localization goes off because the text is now
// what was typed, not a key.
void EditWidget::textEdited() {
    localize_ = false;
    resolvedText_.clear();
    measuredRect_ = ofRectangle();
    textRuns_.clear();
    shadowRuns_.clear();
    relayout(0, false);
}

void EditWidget::notifyChanged() {
    if (listener_) listener_->textChanged(this);
}

// Replaces the selection, if there is one, then inserts at the caret. Erasing first makes room:
// with 12 characters, a maximum of 12 and 3 selected, 9 remain and the new one fits as the tenth.
// Both steps lead to a single notification, sent after the caret is in place.
void EditWidget::insertChar(char code) {
    bool changed = false;
    if (hasSelection()) changed = eraseBack();
    const int32_t limit = listener_ ? listener_->maxLength() : 0;
    if (lengthOf(text_) < limit) {
        caret_ = std::min(std::max(caret_, 0), lengthOf(text_));
        text_.insert(static_cast<size_t>(caret_), 1, code);
        textEdited();
        ++caret_;
        changed = true;
    }
    if (changed) notifyChanged();
}

bool EditWidget::eraseBack() {
    const int32_t length = lengthOf(text_);
    // Without a selection the character before the caret goes. At caret 0 this gives -1, which the
    // range test below turns into false.
    int32_t from = caret_ - 1, count = 1;
    if (hasSelection()) {
        from = std::min(std::max(selectionStart_, 0), length);
        count = std::min(selectionLength_, length - from);
        selectionLength_ = 0;
    }
    if (from < 0 || from >= length || count <= 0) return false;
    text_.erase(static_cast<size_t>(from), static_cast<size_t>(count));
    textEdited();
    // The caret lands where the gap was: erasing start 2, length 3 from "abcdef" leaves "abf" with
    // the caret at 2.
    caret_ = from;
    return true;
}

void EditWidget::moveCaret(int code) {
    const int32_t length = lengthOf(text_);
    const int32_t a = caret_;
    int32_t b = a;
    if (code == kKeyLeft) b = a - 1;
    else if (code == kKeyRight) b = a + 1;
    else if (code == kKeyHome) b = 0;
    else if (code == kKeyEnd) b = length;
    b = std::min(std::max(b, 0), length);
    if (b == a) return;
    caret_ = b;
    // Restarts the blink in its visible half, so the caret can be seen while it moves.
    blinkClock_ = 0.0;

    int32_t& s = selectionStart_;
    int32_t& l = selectionLength_;
    if (!shiftDown_) {
        l = 0;
        return;
    }
    if (l <= 0) {
        // The first Shift move spans the old and new caret: from 4 to 3 selects start 3, length 1.
        s = std::min(a, b);
        l = std::abs(b - a);
        return;
    }
    // From here on the caret is taken to sit at one end of the selection, and the key moves that
    // end. With 2 to 5 selected, Left from caret 5 shrinks it to 2 to 4, while Left from caret 2
    // grows it to 1 to 5.
    if (code == kKeyLeft) {
        if (s < b) {
            l -= 1;
        } else if (s == b) {
            l = 0;
        } else {
            s -= 1;
            l += 1;
        }
    } else if (code == kKeyRight) {
        // The caret is at the left end, so moving right gives up one character: 2 to 5 becomes 3
        // to 5.
        if (s == a) {
            s += 1;
            l -= 1;
        } else {
            l += 1;
        }
    } else if (code == kKeyHome) {
        // The end away from the caret stays fixed. With 2 to 5 selected, Home gives 0 to 2 from
        // caret 5 and 0 to 5 from caret 2.
        const int32_t e = s < a ? s : s + l;
        l = std::abs(e - b);
        s = b;
    } else if (code == kKeyEnd) {
        if (s < a) {
            l = std::abs(s - b);
        } else {
            // With the caret at the left end, the right end is the fixed one: 2 to 5 in a text of
            // 8 becomes 5 to 8.
            const int32_t e = s + l;
            l = std::abs(b - e);
            s = e;
        }
    }
}

void EditWidget::copySelection() {
    if (!hasSelection()) return;
    const int32_t length = lengthOf(text_);
    const int32_t from = std::min(std::max(selectionStart_, 0), length);
    const int32_t count = std::min(selectionLength_, length - from);
    if (count <= 0) return;
    DeviceServices::get().setClipboardText(text_.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

void EditWidget::paste() {
    // Kept to compare at the end: pasting the same text over a selection changes nothing and sends
    // no notification.
    const std::string before = text_;
    if (hasSelection()) eraseBack();
    const std::string pasted = DeviceServices::get().clipboardText();
    const int32_t limit = listener_ ? listener_->maxLength() : 0;
    // every character passes the listener's test, and the text stops at the maximum
    std::string taken;
    for (char c : pasted) {
        // Counts what is left after the selection was erased, and rejected characters use up no
        // room. Without a listener the limit is 0 and nothing is taken.
        if (lengthOf(text_) + lengthOf(taken) >= limit) break;
        // Where char is signed, a byte above 127 would otherwise reach the listener as a negative
        // code.
        const int code = static_cast<unsigned char>(c);
        if (listener_ && listener_->acceptChar(code)) taken.push_back(c);
    }
    if (!taken.empty()) {
        caret_ = std::min(std::max(caret_, 0), lengthOf(text_));
        text_.insert(static_cast<size_t>(caret_), taken);
        caret_ += lengthOf(taken);
        textEdited();
    }
    if (text_ != before) notifyChanged();
}

// --- keys -------------------------------------------------------------------------------------

void EditWidget::keyPressed(int key) {
    // Without focus, keys go down the widget tree as usual; with it, the field keeps them to
    // itself.
    if (!focused_) {
        Widget::keyPressed(key);
        return;
    }
    if (key == kKeyShiftLeft || key == kKeyShiftRight) shiftDown_ = true;
    if (key == kKeyControlLeft || key == kKeyControlRight) controlDown_ = true;
    if (key == kKeyAltLeft || key == kKeyAltRight) altDown_ = true;
    if (key == kKeyCopy || key == kKeyPaste) {
        buffer_.keyDown(key);
        return;
    }
    if (key == kKeyEnter) {
        // Returns right after the call, since the listener may close the form and delete this
        // field.
        if (listener_) listener_->enterPressed(this);
        return;
    }
    // each action takes only its own keys; a listener may delete the field
    const Watch self = watch();
    printer_.keyDown(key);
    if (!self) return;
    mover_.keyDown(key);
    if (!self) return;
    eraser_.keyDown(key);
}

void EditWidget::keyReleased(int key) {
    if (!focused_) {
        Widget::keyReleased(key);
        return;
    }
    if (key == kKeyShiftLeft || key == kKeyShiftRight) shiftDown_ = false;
    if (key == kKeyControlLeft || key == kKeyControlRight) controlDown_ = false;
    if (key == kKeyAltLeft || key == kKeyAltRight) altDown_ = false;
    if (key == kKeyCopy || key == kKeyPaste) {
        buffer_.keyUp(key);
        return;
    }
    printer_.keyUp(key);
    mover_.keyUp(key);
    eraser_.keyUp(key);
}

void EditWidget::update(double& elapsed) {
    const Watch self = watch();
    Label::update(elapsed);
    if (!self) return;
    // Each repeat may notify the listener, hence the test after every action. The clipboard action
    // is not updated here, so holding paste inserts once.
    printer_.update(elapsed);
    if (!self) return;
    eraser_.update(elapsed);
    if (!self) return;
    mover_.update(elapsed);
    if (!self) return;
    blinkClock_ += elapsed;
}

// --- touches ----------------------------------------------------------------------------------

float EditWidget::widthOf(int32_t count) {
    ScalingFont* font = getFont();
    if (!font || count <= 0) return 0.0f;
    ScalingTextFont adapter(*font);
    const size_t n = std::min<size_t>(static_cast<size_t>(count), text_.size());
    const float base = adapter.baseFactor();
    const float width = adapter.stringWidth(text_.substr(0, n), false);
    return base != 0.0f ? width / base : width;
}

int32_t EditWidget::charIndexAt(const ofPoint& local) {
    const int32_t length = lengthOf(text_);
    const float x = local.x - bounds_.x;
    for (int32_t n = 1; n <= length; ++n) {
        // Gives the character under the point, not the nearest gap. With characters 10 wide, x =
        // 14 is past width 10 but within 20, so the index is 1. Points left of the text give 0,
        // points beyond it the length.
        if (x <= widthOf(n)) return n - 1;
    }
    return length;
}

bool EditWidget::touchDown(const ofPoint& point) {
    touchHeld_ = false;
    const Watch self = watch();
    if (Widget::touchDown(point)) return true;
    // The field is gone, so the touch counts as used.
    if (!self) return true;
    const ofPoint local = toLocal(point);
    if (!isInside(local)) {
        setFocused(false);
        return false;
    }
    const int32_t index = charIndexAt(local);
    if (!focused_) {
        // The touch that brings focus selects the whole text, so typing replaces it at once.
        selectionStart_ = 0;
        selectionLength_ = lengthOf(text_);
        caret_ = lengthOf(text_);
        setFocused(true);
    } else {
        selectionLength_ = 0;
        // An empty selection at the touched character is the starting point from which touchMoved
        // grows it.
        selectionStart_ = index;
    }
    dragIndex_ = index;
    touchHeld_ = true;
    return true;
}

void EditWidget::touchMoved(const ofPoint& point) {
    if (captured_) {
        Widget::touchMoved(point);
        return;
    }
    if (!touchHeld_) return;
    const int32_t i = charIndexAt(toLocal(point));
    const int32_t d = i - dragIndex_;
    int32_t& s = selectionStart_;
    int32_t& l = selectionLength_;
    // The step since the last event decides which edge moves. From an empty selection at 2,
    // dragging to 5 selects 2 to 5, and on to 6 extends the right edge. Moving right inside a
    // selection pulls its left edge along: 2 to 6 with the finger now at 4 becomes 4 to 6.
    if (d > 0) {
        if ((l <= 0 && i > s) || i > s + l) {
            l = std::abs(i - s);
        } else {
            const int32_t end = s + l;
            l = std::abs(end - i);
            s = i;
        }
    } else if (d < 0) {
        // Moving left but still right of the start draws the right edge in: 2 to 6 with the finger
        // at 4 becomes 2 to 4. Once left of the start, the left edge follows the finger.
        if (s <= i) {
            l = std::abs(i - s);
        } else {
            l += s - i;
            s = i;
        }
    }
    dragIndex_ = i;
    caret_ = i;
}

void EditWidget::touchUp(const ofPoint& point) {
    if (captured_) {
        Widget::touchUp(point);
        return;
    }
    if (!touchHeld_) return;
    touchHeld_ = false;
    // A plain tap places the caret here; after a drag, or the touch that selected everything, it
    // stays where it was put.
    if (!hasSelection()) caret_ = charIndexAt(toLocal(point));
}

// --- drawing ----------------------------------------------------------------------------------

bool EditWidget::isCaretShown() const {
    if (!focused_) return false;
    // Counts half seconds, and even counts show the caret: 1700 ms gives 3, hidden, and 2100 ms
    // gives 4, shown.
    const double phase = std::trunc(blinkClock_ / 1000.0 * 2.0);
    return std::fmod(phase, 2.0) == 0.0;
}

void EditWidget::drawSelf() {
    ScalingFont* font = getFont();
    if (!font) return;
    ScalingTextFont adapter(*font);
    const float base = adapter.baseFactor() != 0.0f ? adapter.baseFactor() : 1.0f;
    const uint32_t color = applyAlpha(textColor_);
    resolvedText_.clear();
    measuredRect_ = ofRectangle();
    relayout(0, false);

    const ofRectangle bounds = getBounds();
    const int32_t length = lengthOf(text_);
    const int32_t from = std::min(std::max(selectionStart_, 0), length);
    const int32_t count = hasSelection() ? std::min(selectionLength_, length - from) : 0;
    const float lineHeightUnits = adapter.getLineHeight() / base;
    // Drawn before the text so the characters lie on top. The band is 1.1 lines high and centred:
    // in a frame 40 high with a line of 20 it is 22 high and starts at 9.
    if (count > 0) {
        const float x = widthOf(from);
        const float w = widthOf(from + count) - x;
        const float h = lineHeightUnits * 1.1f;
        const float y = (frame_.height - h) * 0.5f;
        ofSetHexColor(static_cast<int>(selectionColor_));
        ScreenScale::instance().drawRect(bounds.x + x, bounds.y + y, w, h);
        ofSetHexColor(static_cast<int>(0xFFFFFFFFu));
    }

    // The text goes out as plain runs (left, centred vertically, whole units), never through
    // the markup reader: what the player typed cannot become a tag.
    if (!text_.empty()) {
        const int32_t c = lineHeight_ != 0 ? lineHeight_ : adapter.lineHeightUnits();
        const ofRectangle box = adapter.getStringBoundingBox(text_, bounds.x, bounds.y, false, c);
        const float y = std::floor(bounds.y + (bounds.height - box.height) * 0.5f);
        float x = std::floor(bounds.x);
        TextRunList runs;
        // Adds one piece of the text and moves x on by its width, so the pieces join up. "abcdef"
        // with 2 to 5 selected goes out as "ab", "cde" and "f"; empty pieces are left out.
        auto add = [&](int32_t start, int32_t size, bool selected) {
            if (size <= 0) return;
            TextRun run;
            run.x = x;
            run.y = y;
            run.text = text_.substr(static_cast<size_t>(start), static_cast<size_t>(size));
            run.hasColor = selected;
            run.color = selected ? selectedTextColor_ : color;
            x += adapter.stringWidth(run.text, false) / base;
            runs.push_back(run);
        };
        add(0, from, false);
        add(from, count, true);
        add(from + count, length - from - count, false);
        drawTextRuns(static_cast<uint32_t>(c), font, color, runs);
    }

    if (isCaretShown()) {
        // Remembered so that blending is switched off afterwards only if it was off before.
        const bool blending = ofGetBlendingEnabled();
        ofPushTint(255, 255, 255, 255);
        ofSetHexColor(static_cast<int>(caretColor_));
        ofEnableAlphaBlending();
        const float x = widthOf(caret_);
        const float h = lineHeightUnits * 1.25f;
        const float y = (frame_.height - h) * 0.5f;
        ScreenScale::instance().drawRect(bounds.x + x, bounds.y + y, 2.0f, h);
        if (!blending) ofDisableAlphaBlending();
        ofSetHexColor(static_cast<int>(0xFFFFFFFFu));
        ofPopTint();
    }
}
