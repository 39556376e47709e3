#include "gui/EventListener.h"

#include "gui/EventDispatcher.h"

EventListener::~EventListener() {
    if (EventDispatcher::exists()) EventDispatcher::instance().listenerDestroyed(this);
}
