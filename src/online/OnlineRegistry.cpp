/*
 * Gathers the layer's registrations, hooks and modules behind three calls that only forward to the
 * services' own functions, so a new service is added by one line in the matching list.
 */
#include "online/OnlineRegistry.h"

#include "core/FactoryObject.h"
#include "online/BannersModule.h"
#include "online/CloudManager.h"
#include "online/DemoVideoAd.h"
#include "online/DynamicImage.h"
#include "online/FaceBookHandler.h"
#include "online/NotificationServicesModule.h"
#include "online/OnlineModule.h"
#include "online/RemoteNotification.h"
#include "online/StatisticsModule.h"

void registerOnlineLayerClasses() {
    registerOnlineWidgetClasses();
    registerSocialHandlerClasses();
    registerRemoteNotificationKinds();
    registerBannerClasses();
    registerCloudClasses();
}

void installOnlineLayerHooks() { installOnlineHooks(); }

// The first call also runs installOnlineHooks(), so the hooks are installed even without a
// separate call to installOnlineLayerHooks().
void installOnlineLayerModules(Application& app) {
    installOnlineModule(app);
    installDemoVideoAd(app);
    installStatisticsModule(app);
    installBannersModule(app);
    installNotificationServices(app);
    installCloudModule(app);
}

void registerOnlineWidgetClasses() { IM_REGISTER_CLASS("DynamicImage", DynamicImage); }

void registerSocialHandlerClasses() { IM_REGISTER_CLASS("facebook", FaceBookHandler); }
