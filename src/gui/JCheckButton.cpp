/*
 * Runs the toggle as a four-state machine. touchUp moves kOn or kOff to its waiting twin before
 * the base class runs the click; the click reaches notifyClick, which calls requestToggle, and the
 * delegate's answer returns through a ToggleCompletion into finishToggle. The waiting state links
 * these steps: notifyClick and the completion both do nothing without it. Radio buttons take the
 * same path with their own delegate, then announce an accepted change on the event bus, where the
 * rest of the group picks it up.
 */
#include "gui/JCheckButton.h"

#include <tinyxml.h>

#include <cstring>

#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/GuiServices.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/json/JsonWriter.h"

// --- the completion ---------------------------------------------------------------------------

ToggleCompletion::ToggleCompletion(JCheckButton* button, void (JCheckButton::*finish)(bool))
    : button_(button), finish_(finish), used_(std::make_shared<bool>(false)) {}

void ToggleCompletion::operator()(bool accepted) const {
    // Copies of a completion share the flag behind used_, so an answer through one copy spends
    // them all; a default-constructed completion has no flag and stops here. The flag is set
    // before finish_ runs, so a nested call cannot answer twice.
    if (!used_ || *used_) return;
    *used_ = true;
    JCheckButton* button = button_.get();
    if (!button || !finish_ || !button->isWaiting()) return;
    (button->*finish_)(accepted);
}

// --- check button -----------------------------------------------------------------------------

JCheckButton::JCheckButton() = default;

JCheckButton::JCheckButton(const std::string& name) : JButton(name) {}

JCheckButton::~JCheckButton() = default;

void JCheckButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    JButton::loadXml(basePath, element);
    if (!element) return;
    if (const char* value = element->Attribute("read_only"))
        readOnly_ = std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0;
}

void JCheckButton::prepare() {
    onWidget_ = findChild("on", false);
    offWidget_ = findChild("off", false);
    showToggleState();
    JButton::prepare();
}

void JCheckButton::showToggleState() {
    if (!onWidget_ || !offWidget_) return;
    // A waiting button keeps the look it had before the tap: kOnWaiting still shows the "on"
    // child, at alpha 0.5, until the answer settles the state.
    const bool on = toggleState_ == kOn || toggleState_ == kOnWaiting;
    const float alpha = isWaiting() ? 0.5f : 1.0f;
    onWidget_->setVisible(on);
    offWidget_->setVisible(!on);
    (on ? onWidget_ : offWidget_)->setAlpha(alpha);
}

void JCheckButton::setToggleState(int32_t state) {
    // Relies on the enum's order, so -1 and 4 leave the state as it was. Setting a state here asks
    // no delegate and posts no event.
    if (state < kOn || state > kOffWaiting) return;
    toggleState_ = state;
    showToggleState();
}

bool JCheckButton::touchDown(const ofPoint& point) {
    if (readOnly_ || isWaiting()) return false;
    return JButton::touchDown(point);
}

void JCheckButton::touchUp(const ofPoint& point) {
    if (readOnly_) return;
    if (pressed_ && enabled_) {
        // the wait began while the button was held (its state was set from code): the press
        // ends without a click
        if (isWaiting()) {
            JButton::touchCancelled(point);
            return;
        }
        // only a release that clicks starts the wait: a release outside leaves the button
        // as it was, so it can never be left waiting with nobody asked
        if (containsParentPoint(point)) {
            // The wait was ruled out above, so the state is kOn (0) or kOff (2) and becomes 1 or
            // 3. This must come before JButton::touchUp, because its click asks the delegate only
            // if the button already waits.
            toggleState_ = toggleState_ == kOn ? kOnWaiting : kOffWaiting;
            showToggleState();
        }
    }
    // The click may delete the button, so nothing may touch a member after this call.
    JButton::touchUp(point);
}

void JCheckButton::notifyClick() {
    if (isWaiting()) requestToggle();
}

void JCheckButton::askDelegate(JCheckButtonDelegate* delegate) {
    if (!delegate) return;
    // finishToggle is virtual, so the member pointer reaches the radio button's override as well.
    // The delegate may answer inside this call, in which case the state is already settled when it
    // returns.
    delegate->confirmToggle(this, ToggleCompletion(this, &JCheckButton::finishToggle));
}

void JCheckButton::requestToggle() { askDelegate(checkDelegate_); }

void JCheckButton::finishToggle(bool accepted) {
    // From kOnWaiting, true gives kOff and false gives kOn; from kOffWaiting it is the reverse.
    if (accepted)
        toggleState_ = toggleState_ == kOnWaiting ? kOff : kOn;
    else
        toggleState_ = toggleState_ == kOnWaiting ? kOn : kOff;
    showToggleState();
}

// --- radio button -----------------------------------------------------------------------------

const char* const JRadioButton::kChangeEvent = "event_radio_button_change";

JRadioButton::JRadioButton() { EventDispatcher::instance().addListener(kChangeEvent, this); }

JRadioButton::JRadioButton(const std::string& name) : JCheckButton(name) {
    EventDispatcher::instance().addListener(kChangeEvent, this);
}

// the listener base takes the button off the bus
JRadioButton::~JRadioButton() = default;

void JRadioButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    if (element) {
        const char* layout = element->Attribute("layout");
        // A missing "layout" counts as "current". A missing "group" becomes the empty name, so
        // such buttons of one layout form a group together.
        if (!layout || std::strcmp(layout, "current") == 0) {
            // the layout shown now; none shown gives an empty name
            GuiServices& services = GuiServices::get();
            Layout* current = services.currentLayout();
            layoutName_ = current ? services.currentLayoutName() : std::string();
        } else {
            layoutName_ = layout;
        }
        const char* name = element->Attribute("group");
        group_ = name ? name : "";
    }
    JCheckButton::loadXml(basePath, element);
}

bool JRadioButton::touchDown(const ofPoint& point) {
    if (toggleState_ == kOn) return false;
    return JCheckButton::touchDown(point);
}

void JRadioButton::touchUp(const ofPoint& point) {
    if (toggleState_ == kOn) return;
    JCheckButton::touchUp(point);
}

// The delegate set through setCheckDelegate is not asked for a radio button.
void JRadioButton::requestToggle() { askDelegate(radioDelegate_); }

void JRadioButton::finishToggle(bool accepted) {
    JCheckButton::finishToggle(accepted);
    if (!accepted) return;
    // The names are escaped so that a quote in one cannot break the JSON. Switching on "b" in
    // group "g" of layout "main" posts {"layout":"main","group":"g","state":0,"name":"b"}.
    std::string text = "{\"layout\":\"";
    JsonWriter::appendEscaped(layoutName_.c_str(), text);
    text += "\",\"group\":\"";
    JsonWriter::appendEscaped(group_.c_str(), text);
    text += "\",\"state\":" + std::to_string(toggleState_) + ",\"name\":\"";
    JsonWriter::appendEscaped(getName().c_str(), text);
    text += "\"}";
    JEvent event(kChangeEvent, this, text);
    EventDispatcher::instance().dispatch(&event);
}

bool JRadioButton::onEvent(Event* event) {
    if (!event || event->name() != kChangeEvent || event->sender() == this) return false;
    JEvent* change = dynamic_cast<JEvent*>(event);
    JsonDocument* document = change ? change->document() : nullptr;
    if (!document) return false;
    JsonValue root = document->getRoot();
    const std::string layout = root.getMember("layout").asString();
    const std::string name = root.getMember("group").asString();
    const int state = root.getMember("state").asInt();
    if (layout != layoutName_ || name != group_ || state != kOn) return false;
    // Written directly instead of through finishToggle, so switching off posts no further event. A
    // member that was waiting stops waiting too, and its pending completion then has no effect.
    toggleState_ = kOff;
    showToggleState();
    return false;
}
