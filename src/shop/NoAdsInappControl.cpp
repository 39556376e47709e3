/*
 * Keeps a no-ads offer and the widget around it visible or hidden together. prepare() sets the
 * state once and subscribes to two events, each of which runs refresh() again until unload() ends
 * the subscriptions.
 */
#include "shop/NoAdsInappControl.h"

#include "app/NoAdsOffer.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"

NoAdsInappControl::~NoAdsInappControl() { stopListening(); }

void NoAdsInappControl::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    refresh();
    if (!self) return;
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : {"event_inapp_buy", "no_ads_bought"}) {
        // Removing first leaves one subscription per event when prepare() runs again.
        events.removeListenerFrom(name, this);
        events.addListener(name, this);
    }
}

void NoAdsInappControl::unload() {
    // The dispatcher may already be gone at unload, so it is used only while it exists.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

bool NoAdsInappControl::onEvent(Event* event) {
    if (event && (event->name() == "event_inapp_buy" || event->name() == "no_ads_bought")) refresh();
    return false;
}

void NoAdsInappControl::refresh() {
    Widget* offer = findChild("inappNoAds", true);
    if (!offer) return;
    const bool visible = isNoAdsInappVisible();
    offer->setVisible(visible);
    setVisible(visible);
    EventDispatcher::instance().post("event_scrollview_content_changed", this);
}
