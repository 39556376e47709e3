#pragma once
// The application's notification services: the remote notifications, the local reminders and
// the video advertisements, each made where the device supports it. Every application gets
// one (installNotificationServices, from the program's module installer):
//   constructor  the video-advertisement manager (empty)
//   data         (loading) the remote-notification manager when the device takes remote
//                notifications; it becomes the application's payload receiver, which hands
//                it a payload kept from before
//   title        (loading, after the purchases) the local reminders when the device keeps
//                local notifications: "data/notifications.xml" loaded, the device's
//                reminders cancelled, armed
//   handlers     (loading) the video advertisements of "videoads/videoads.json"
//   command      "setup_remote_notifications" (first parameter "on" or not, second the
//                follow-up event) asks the remote manager's on/off question
//   leaving      (before "event_application_close", once loading has finished) the local
//                reminders are scheduled while "options_notifications" is on
//   returning    (once loading has finished) the local reminders are cancelled and re-armed
// Main thread, except the loading stages (loading thread).
#include <memory>
#include <string>
#include <vector>

#include "app/AppModule.h"

class LocalNotificationManager;
class RemoteNotificationManager;
class VideoAdManager;

class NotificationServicesModule : public AppModule {
public:
    explicit NotificationServicesModule(Application& app);
    ~NotificationServicesModule() override;

    static NotificationServicesModule* find(const Application& app);

    // Null where the device does not support them, or before loading made them.
    RemoteNotificationManager* getRemoteNotifications() const { return remote_.get(); }
    LocalNotificationManager* getLocalNotifications() const { return local_.get(); }
    VideoAdManager& getVideoAds() { return *videoAds_; }

    // The loading steps, also for tests: each makes its manager when the device supports it.
    void createRemoteNotifications(Application& app);
    void createLocalNotifications(Application& app);

    // AppModule
    void load(Application& app, LoadStage stage) override;
    bool handleCommand(Application& app, const std::string& name, const std::vector<std::string>& params,
                       bool& result) override;
    void beforeApplicationClose(Application& app) override;
    void applicationReturned(Application& app) override;
    void shutdown(Application& app) override;

private:
    Application& app_;
    std::unique_ptr<VideoAdManager> videoAds_;
    std::unique_ptr<RemoteNotificationManager> remote_;
    std::unique_ptr<LocalNotificationManager> local_;
};

void installNotificationServices(Application& app);
