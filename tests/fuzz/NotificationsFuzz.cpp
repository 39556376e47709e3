// Fuzz target for the notification data from outside: the first byte picks the entry point,
// the rest is its input.
//   0  a remote-notification payload, handed to the application and shown by two page changes
//   1  the setting "processed_remote_notifications" read at a page change and written back
//   2  a reminders file ("data/notifications.xml") and texts built from each of its entries
//   3  a video-advertisement file, then the same text as the advertised-elements setting
// Whatever the input, shown numbers written back are ascending and at most 1,000, and no
// advertisement names a path outside its folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "online/LocalNotificationManager.h"
#include "online/NotificationServicesModule.h"
#include "online/RemoteNotificationManager.h"
#include "online/VideoAdManager.h"

namespace {

// Whether the path takes a step up: a part ".." between separators ("/" or "\\"). A name that
// only contains two dots, such as "..}" or "a..b", stays in its folder.
bool hasParentStep(const std::string& path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = path.find_first_of("/\\", start);
        const std::size_t end = cut == std::string::npos ? path.size() : cut;
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
        if (cut == std::string::npos) return false;
        start = cut + 1;
    }
}

class NotifyFuzzDevice : public Device {
public:
    bool hasRemoteNotifications() override { return true; }
    bool hasLocalNotifications() override { return true; }
    bool hasVideoAdSupport() override { return true; }
};

void notifyFuzzPageChange(Application& app) {
    EventDispatcher::instance().post("event_layout_did_change", nullptr);
    double ms = 16;
    app.update(ms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    NotifyFuzzDevice device;
    Device* saved = Device::instance();
    Device::setInstance(&device);
    {
        Application app;
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "fuzz");
        app.setConfig(std::move(config));
        Application::setInstance(&app);
        NotificationServicesModule& services = *NotificationServicesModule::find(app);
        services.createRemoteNotifications(app);
        switch (data[0] % 4) {
            case 0:
                app.handleNotificationPayload(input);
                notifyFuzzPageChange(app);
                notifyFuzzPageChange(app);
                break;
            case 1: {
                app.getConfig()->setString(RemoteNotificationManager::kProcessedKey, input);
                services.getRemoteNotifications()->onRemoteNotification("r", 5, "{}");
                notifyFuzzPageChange(app);
                const std::string written = app.getConfig()->getString(RemoteNotificationManager::kProcessedKey);
                // a 5 shown before leaves the text as it was
                if (written == input) break;
                const std::set<uint32_t> numbers = RemoteNotificationManager::parseProcessed(written);
                if (numbers.size() > RemoteNotificationManager::kMaxProcessed) __builtin_trap();
                if (RemoteNotificationManager::formatProcessed(numbers) != written) __builtin_trap();
                break;
            }
            case 2: {
                LocalNotificationManager manager(app);
                manager.loadText(input, "fuzz");
                std::string text, action;
                for (const auto& entry : manager.getNotifications())
                    manager.buildTexts({"a{1}", "b", "c", "d", "e", "f"}, entry.first, text, action);
                break;
            }
            default: {
                VideoAdManager& ads = services.getVideoAds();
                ads.loadText(input, "videoads/videoads.json");
                for (const auto& ad : ads.getAds()) {
                    for (const std::string& file : ad.second.files)
                        if (hasParentStep(file)) __builtin_trap();
                    if (hasParentStep(ad.second.layout)) __builtin_trap();
                }
                app.getConfig()->setString("video_ad_show_elements", input);
                ads.updateElementAds();
                ads.advertisedAmong({"a", "b"});
                break;
            }
        }
        Application::setInstance(nullptr);
    }
    Device::setInstance(saved);
    return 0;
}
