#pragma once
// A frame that holds at most one element picture (tag "ElementSlot").
//
// It is filled by the event named in its "event" attribute, whose JSON document describes the
// element ({"element": {"name", "frame", "size": {"slotSize": true}}, "text": {"id", "msg"}});
// its "clear" button empties it, its "click" button reports a click, and a press on the held
// picture that moves more than 4 units reports a drag. Descendants it works with (found by
// name, at any depth): "frame" (shown while empty), "element" (the holder of the picture,
// shown while filled), "clear" (shown while filled), "click" (shown while empty).
//
// Events posted (sender: the slot): "event_element_slot" with the text "add", "remove" or
// "click"; "event_element_slot_dragged" with the picture. The slot consumes no event.
//
// The picture is the slot's: setElement deletes the one it held. A slot without an "element"
// holder cannot show a picture; one given to it is deleted. Main thread only.
//
//   <ElementSlot name="place0" event="fill_place0" width="120" height="120">
//       <Image name="frame" .../> <Widget name="element" .../>
//       <Button name="clear" .../> <Button name="click" .../>
//   </ElementSlot>
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class ElementWidget;
class JsonDocument;

class ElementSlot : public Widget, public JButtonDelegate, public EventListener {
public:
    static const char* const kSlotEvent;     // "event_element_slot"
    static const char* const kDraggedEvent;  // "event_element_slot_dragged"
    // A press must move farther than this (in the slot's units) to start a drag.
    static constexpr float kDragDistance = 4.0f;

    ElementSlot();
    ~ElementSlot() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Empties the slot (posting "remove"), takes its buttons and subscribes to its event.
    void prepare() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    void buttonClicked(JButton* button) override;
    bool onEvent(Event* event) override;

    // Deletes the picture held and holds `picture` (null: empty), then posts "add" or
    // "remove".
    void setElement(ElementWidget* picture);
    // Builds the picture a fill message describes and holds it (nothing without members).
    void fillFromEvent(JsonDocument* document);

    ElementWidget* getElement() const;
    const std::string& getEventName() const { return eventName_; }
    void setEventName(const std::string& name) { eventName_ = name; }
    bool isArmed() const { return armed_; }

private:
    ElementWidget* picture_ = nullptr;
    Watch pictureAlive_;  // the picture's existence: its holder may have deleted it
    ofPoint pressPoint_{0, 0, 0};
    bool armed_ = false;
    std::string eventName_;
    std::string subscribedName_;
};
