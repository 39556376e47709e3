/*
 * Owns the three notification managers and ties their lifetimes to the application's stages.
 * load() makes or fills one manager per stage, and the later callbacks work only with what those
 * stages left behind, so a null manager simply means nothing to do. The remote manager is also
 * known to the application by raw pointer, so that pointer is withdrawn before the manager goes.
 */
#include "online/NotificationServicesModule.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "online/LocalNotificationManager.h"
#include "online/RemoteNotificationManager.h"
#include "online/VideoAdManager.h"

NotificationServicesModule::NotificationServicesModule(Application& app)
    : app_(app), videoAds_(new VideoAdManager(app)) {}

NotificationServicesModule::~NotificationServicesModule() {
    // Only its own registration is withdrawn, so a receiver set by someone else stays. After
    // shutdown() remote_ is null and nothing happens here.
    if (remote_ && app_.getRemoteNotificationReceiver() == remote_.get()) app_.setRemoteNotificationReceiver(nullptr);
}

NotificationServicesModule* NotificationServicesModule::find(const Application& app) {
    return app.findModule<NotificationServicesModule>();
}

void NotificationServicesModule::createRemoteNotifications(Application& app) {
    Device* device = Device::instance();
    // A second call keeps the manager already made.
    if (remote_ || !device || !device->hasRemoteNotifications()) return;
    remote_.reset(new RemoteNotificationManager());
    app.setRemoteNotificationReceiver(remote_.get());
}

void NotificationServicesModule::createLocalNotifications(Application& app) {
    Device* device = Device::instance();
    // Leaving here also leaves the device's reminders uncancelled, as the cancelling comes further
    // down.
    if (local_ || !device || !device->hasLocalNotifications()) return;
    local_.reset(new LocalNotificationManager(app));
    local_->load(app.resourcePath(LocalNotificationManager::kFile));
    device->cancelLocalNotifications();
    local_->arm();
}

void NotificationServicesModule::load(Application& app, LoadStage stage) {
    switch (stage) {
        case LoadStage::Data:
            createRemoteNotifications(app);
            break;
        case LoadStage::Title:
            createLocalNotifications(app);
            break;
        case LoadStage::Handlers:
            videoAds_->load("videoads/videoads.json");
            break;
        default:
            break;
    }
}

bool NotificationServicesModule::handleCommand(Application& /*app*/, const std::string& name,
                                               const std::vector<std::string>& params, bool& result) {
    if (name != "setup_remote_notifications") return false;
    // The command counts as handled even without a remote manager. Parameters "on", "next" ask
    // with true and "next"; no parameters ask with false and an empty event.
    result = false;
    if (remote_) remote_->askPermission(!params.empty() && params[0] == "on", params.size() > 1 ? params[1] : "");
    return true;
}

void NotificationServicesModule::beforeApplicationClose(Application& app) {
    // the loading thread makes the manager: until loading has finished it is not touched here
    Config* config = app.getConfig();
    if (app.isLoaded() && local_ && config && config->getBool("options_notifications")) local_->applicationClose();
}

void NotificationServicesModule::applicationReturned(Application& app) {
    if (app.isLoaded() && local_) local_->applicationResume();
}

void NotificationServicesModule::shutdown(Application& app) {
    // The receiver goes first, as the reset below would leave the application with a dangling
    // pointer.
    if (remote_ && app.getRemoteNotificationReceiver() == remote_.get()) app.setRemoteNotificationReceiver(nullptr);
    remote_.reset();
    local_.reset();
}

void installNotificationServices(Application& app) {
    app.addModule(std::unique_ptr<AppModule>(new NotificationServicesModule(app)));
}
