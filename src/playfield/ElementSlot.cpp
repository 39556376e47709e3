/*
 * Keeps one element picture inside a holder widget and switches the surrounding widgets between
 * the empty and the filled state. Filling by event, clearing by button and the reset in prepare
 * all go through setElement, which replaces the picture, updates visibility and posts the change.
 * Touches arm a drag on press, report it once the movement is long enough and disarm on release.
 * Many calls here can end the slot or the picture, so both are followed through watches that are
 * tested before further use.
 */
#include "playfield/ElementSlot.h"

#include <tinyxml.h>

#include <cmath>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "playfield/ElementWidget.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

const char* const ElementSlot::kSlotEvent = "event_element_slot";
const char* const ElementSlot::kDraggedEvent = "event_element_slot_dragged";

ElementSlot::ElementSlot() = default;

ElementSlot::~ElementSlot() {
    stopListening();
    // the picture is a child of the "element" holder, which deletes it with the tree
}

// The holder owns the picture and may delete it on its own, which leaves picture_ dangling. Go
// through this getter, which tests the watch first, instead of reading the field.
ElementWidget* ElementSlot::getElement() const { return pictureAlive_ ? picture_ : nullptr; }

void ElementSlot::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    const char* name = element->Attribute("event");
    // A missing attribute clears the name, including one given earlier by setEventName.
    eventName_ = name ? name : "";
}

void ElementSlot::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    setElement(nullptr);
    if (!self) return;
    for (const char* name : {"clear", "click"})
        if (JButton* button = dynamic_cast<JButton*>(findChild(name, true))) button->setDelegate(this);
    // Comparing with the name last subscribed keeps a repeated prepare from adding a second
    // listener. Going from "fill_a" to "fill_b" removes the first and adds the second; going to an
    // empty name only removes.
    if (!subscribedName_.empty() && subscribedName_ != eventName_)
        EventDispatcher::instance().removeListenerFrom(subscribedName_, this);
    if (!eventName_.empty() && subscribedName_ != eventName_) EventDispatcher::instance().addListener(eventName_, this);
    subscribedName_ = eventName_;
}

void ElementSlot::setElement(ElementWidget* picture) {
    const Watch self = watch();
    if (ElementWidget* old = getElement()) {
        // Passing the picture already held does not delete it; it is detached and added again
        // below.
        if (old != picture) Widget::destroy(old);
    }
    picture_ = nullptr;
    pictureAlive_ = Watch();

    Widget* holder = findChild("element", true);
    if (picture && !holder) {
        // nowhere to show it: the slot owns it, so it goes
        Widget::destroy(picture);
        picture = nullptr;
    }
    if (Widget* frame = findChild("frame", true)) frame->setVisible(picture == nullptr);
    if (holder) {
        if (picture) {
            // It must leave any former parent before it is added here, and it is marked as owned
            // so that the holder's tree deletes it.
            picture->detachFromParent();
            picture->setOwned(true);
            picture->setPosition(0, 0);
            picture->setVisible(true);
            holder->addChild(picture, 0, true);
            picture_ = picture;
            pictureAlive_ = picture->watch();
        }
        holder->setVisible(picture != nullptr);
    }
    if (Widget* clear = findChild("clear", true)) clear->setVisible(picture != nullptr);
    if (Widget* click = findChild("click", true)) click->setVisible(picture == nullptr);
    // The event carries this slot as sender, so nothing is posted once the slot is gone. Emptying
    // a slot that is already empty still posts "remove".
    if (!self) return;
    EventDispatcher::instance().post(kSlotEvent, this, picture ? "add" : "remove");
}

void ElementSlot::fillFromEvent(JsonDocument* document) {
    if (!document) return;
    JsonValue root = document->getRoot();
    // A document without members leaves the held picture alone; one with any member goes on to
    // replace it.
    if (root.getType() != JSON_OBJECT || root.childCount() == 0) return;
    const JsonValue element = root.getMember("element");
    const std::string name = element.getMember("name").asString();
    const std::string frame = element.getMember("frame").asString();

    ElementWidget* picture = new ElementWidget();
    picture->setElementName(name);
    picture->setFrameKind(ElementWidget::parseElementFrameKind(frame));
    const JsonValue size = element.getMember("size");
    if (!size.isAbsent()) {
        const JsonValue slotSize = size.getMember("slotSize");
        // Only a JSON true counts, so a number or a text here leaves the size unset.
        if (slotSize.getType() == JSON_BOOL && slotSize.asBool()) {
            if (Widget* holder = findChild("element", true)) {
                const ofRectangle box = holder->getFrame();
                picture->setSize(ofRectangle(0, 0, box.width, box.height));
            }
        }
    }
    const Watch self = watch();
    picture->prepare();
    // Without a holder setElement deletes the picture, so the pointer must not be used after this
    // call.
    setElement(picture);
    if (!self) return;

    const JsonValue text = root.getMember("text");
    if (text.getType() == JSON_OBJECT) {
        if (Label* label = Widget::findLabel(this, text.getMember("id").asString(), true))
            label->setText(false, text.getMember("msg").asString());
    }
}

bool ElementSlot::touchDown(const ofPoint& point) {
    const Watch self = watch();
    const bool accepted = Widget::touchDown(point);
    if (!self) return true;
    armed_ = false;
    if (getElement()) {
        pressPoint_ = toLocal(point);
        const ofRectangle frame = getFrame();
        // The edges of the frame count as inside. An armed press is reported as accepted even when
        // no child took it.
        armed_ = pressPoint_.x >= 0 && pressPoint_.y >= 0 && pressPoint_.x <= frame.width &&
                 pressPoint_.y <= frame.height;
    }
    return accepted || armed_;
}

void ElementSlot::touchMoved(const ofPoint& point) {
    const Watch self = watch();
    if (captured_) Widget::touchMoved(point);
    if (!self) return;
    ElementWidget* picture = getElement();
    if (!picture || !armed_) return;
    const ofPoint local = toLocal(point);
    const float dx = local.x - pressPoint_.x;
    const float dy = local.y - pressPoint_.y;
    // The distance runs from the press point, not from the last move: an offset of (3, 4) gives 5
    // and starts a drag, one of exactly 4 does not. Disarming before the post limits a press to
    // one drag event.
    if (std::sqrt(dx * dx + dy * dy) > kDragDistance) {
        armed_ = false;
        EventDispatcher::instance().post(kDraggedEvent, this, static_cast<im::FactoryObject*>(picture));
    }
}

void ElementSlot::touchUp(const ofPoint& point) {
    if (captured_) {
        const Watch self = watch();
        Widget::touchUp(point);
        if (!self) return;
    }
    // Disarms without a capture too, so a later move cannot start a drag from an old press.
    armed_ = false;
}

void ElementSlot::buttonClicked(JButton* button) {
    if (!button) return;
    if (button->getName() == "clear") {
        setElement(nullptr);
    } else if (button->getName() == "click") {
        EventDispatcher::instance().post(kSlotEvent, this, "click");
    }
}

bool ElementSlot::onEvent(Event* event) {
    // Tested against the current name, so after setEventName events of the old name are ignored
    // even before prepare moves the subscription.
    if (event && !eventName_.empty() && event->name() == eventName_) fillFromEvent(event->json());
    return false;
}
