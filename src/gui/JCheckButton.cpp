#include "gui/JCheckButton.h"

#include <tinyxml.h>

#include <cstring>

#include "app/Application.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/json/JsonWriter.h"

// --- the completion ---------------------------------------------------------------------------

ToggleCompletion::ToggleCompletion(JCheckButton* button, void (JCheckButton::*finish)(bool))
    : button_(button), finish_(finish), used_(std::make_shared<bool>(false)) {}

void ToggleCompletion::operator()(bool accepted) const {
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
        readOnly = std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0;
}

void JCheckButton::prepare() {
    onWidget = findChild("on", false);
    offWidget = findChild("off", false);
    showToggleState();
    JButton::prepare();
}

void JCheckButton::showToggleState() {
    if (!onWidget || !offWidget) return;
    const bool on = toggleState == kOn || toggleState == kOnWaiting;
    const float alpha = isWaiting() ? 0.5f : 1.0f;
    onWidget->setVisible(on);
    offWidget->setVisible(!on);
    (on ? onWidget : offWidget)->setAlpha(alpha);
}

void JCheckButton::setToggleState(int32_t state) {
    if (state < kOn || state > kOffWaiting) return;
    toggleState = state;
    showToggleState();
}

bool JCheckButton::touchDown(const ofPoint& point) {
    if (readOnly || isWaiting()) return false;
    return JButton::touchDown(point);
}

void JCheckButton::touchUp(const ofPoint& point) {
    if (readOnly) return;
    if (pressed && enabled) {
        // the wait began while the button was held (its state was set from code): the press
        // ends without a click
        if (isWaiting()) {
            JButton::touchCancelled(point);
            return;
        }
        // only a release that clicks starts the wait: a release outside leaves the button
        // as it was, so it can never be left waiting with nobody asked
        if (containsParentPoint(point)) {
            toggleState = toggleState == kOn ? kOnWaiting : kOffWaiting;
            showToggleState();
        }
    }
    JButton::touchUp(point);
}

void JCheckButton::notifyClick() {
    if (isWaiting()) requestToggle();
}

void JCheckButton::askDelegate(JCheckButtonDelegate* delegate) {
    if (!delegate) return;
    delegate->confirmToggle(this, ToggleCompletion(this, &JCheckButton::finishToggle));
}

void JCheckButton::requestToggle() { askDelegate(checkDelegate); }

void JCheckButton::finishToggle(bool accepted) {
    if (accepted)
        toggleState = toggleState == kOnWaiting ? kOff : kOn;
    else
        toggleState = toggleState == kOnWaiting ? kOn : kOff;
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
        if (!layout || std::strcmp(layout, "current") == 0) {
            // the layout shown now; none shown gives an empty name
            Application* app = Application::instance();
            Layout* current = app ? app->getCurrentLayout() : nullptr;
            layoutName = current ? app->getCurrentLayoutName() : std::string();
        } else {
            layoutName = layout;
        }
        const char* name = element->Attribute("group");
        group = name ? name : "";
    }
    JCheckButton::loadXml(basePath, element);
}

bool JRadioButton::touchDown(const ofPoint& point) {
    if (toggleState == kOn) return false;
    return JCheckButton::touchDown(point);
}

void JRadioButton::touchUp(const ofPoint& point) {
    if (toggleState == kOn) return;
    JCheckButton::touchUp(point);
}

void JRadioButton::requestToggle() { askDelegate(radioDelegate); }

void JRadioButton::finishToggle(bool accepted) {
    JCheckButton::finishToggle(accepted);
    if (!accepted) return;
    std::string text = "{\"layout\":\"";
    JsonWriter::appendEscaped(layoutName.c_str(), text);
    text += "\",\"group\":\"";
    JsonWriter::appendEscaped(group.c_str(), text);
    text += "\",\"state\":" + std::to_string(toggleState) + ",\"name\":\"";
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
    if (layout != layoutName || name != group || state != kOn) return false;
    toggleState = kOff;
    showToggleState();
    return false;
}
