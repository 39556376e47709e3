/*
 * Checks that the bus exists before using it, because instance would otherwise create one.
 */
#include "gui/EventListener.h"

#include "gui/EventDispatcher.h"

EventListener::~EventListener() { stopListening(); }

void EventListener::stopListening() {
    if (EventDispatcher::exists()) EventDispatcher::instance().listenerDestroyed(this);
}
