/*
 * Unsubscribes a listener through the dispatcher, but only if one exists already.
 */
#include "core/EventListener.h"

#include "core/EventDispatcher.h"

EventListener::~EventListener() { stopListening(); }

void EventListener::stopListening() {
    if (EventDispatcher::exists()) EventDispatcher::instance().listenerDestroyed(this);
}
