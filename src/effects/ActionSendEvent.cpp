/*
 * Builds a short-lived event on the stack around one payload and dispatches it. The data and
 * params payloads are pointers into this action, so a listener that needs them later must copy
 * them.
 */
#include "effects/ActionSendEvent.h"

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

void ActionSendEvent::apply(float) {
    // Set before the dispatch, because setting it afterwards would undo a reset made by a listener
    // in the meantime.
    finished = true;
    if (eventName.empty()) return;
    EventDispatcher& bus = EventDispatcher::instance();
    if (data) {
        Event event(eventName, this, data.get());
        bus.dispatch(&event);
    } else if (!json.empty()) {
        JEvent event(eventName, this, json);
        bus.dispatch(&event);
    } else {
        Event event(eventName, this, &params);
        bus.dispatch(&event);
    }
}

bool ActionSendEvent::load(TiXmlElement* element) {
    Action::load(element);
    eventName = getXmlAttribute(element, "event", "");
    json = getXmlText(element, "");
    splitString(params, getXmlAttribute(element, "param", ""), ",;", true);
    return true;
}
