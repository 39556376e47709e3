/*
 * Reports the no-ads offer as hidden, and records its purchase in the settings, if there are any,
 * before posting the event.
 */
#include "app/NoAdsOffer.h"

#include "app/Application.h"
#include "app/Config.h"
#include "core/EventDispatcher.h"

bool isNoAdsInappVisible() { return false; }

bool markNoAdsBought() {
    Application* app = Application::instance();
    if (Config* config = app ? app->getConfig() : nullptr) config->setBool("ad_inapp_bought", true);
    EventDispatcher::instance().post("no_ads_bought", nullptr);
    return true;
}
