/*
 * Turns payloads into notification objects, queues them and shows one per layout change. A payload
 * enters through onRemoteNotification and waits in pending_ until a layout event reaches showNext,
 * which moves it to current_; that one must report itself finished before the next is taken. Shown
 * numbers are kept as text in the config, which showNext reads back to skip repeats. Apart from
 * the queue, state_ follows the stored choice and the device's flag at construction, then "yes"
 * answers and token events.
 */
#include "online/RemoteNotificationManager.h"

#include <utility>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Networking.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "gui/JMessageBox.h"
#include "ofLog.h"
#include "online/RemoteNotification.h"
#include "utils/CsvParser.h"
#include "utils/StringUtils.h"

const char* const RemoteNotificationManager::kStateKey = "config_remote_notification_state";
const char* const RemoteNotificationManager::kProcessedKey = "processed_remote_notifications";
const char* const RemoteNotificationManager::kTokenKey = "social_net_PushToken";

namespace {

// Null without an application; the callers below check for that and go on without stored settings.
Config* remoteConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

}  // namespace

RemoteNotificationManager::RemoteNotificationManager() {
    Device* device = Device::instance();
    // Without device support state_ stays 0 and no event is subscribed to.
    if (!device || !device->hasRemoteNotifications()) return;
    const bool deviceFlag = device->areRemoteNotificationsEnabled();
    if (Config* config = remoteConfig()) {
        // An empty text means that no choice is stored yet, so the device's flag becomes the
        // choice and the two agree below.
        if (config->getString(kStateKey).empty()) config->setBool(kStateKey, deviceFlag);
        const bool wanted = config->getBool(kStateKey);
        if (wanted == deviceFlag) {
            state_ = wanted ? 2 : 0;
        } else {
            // The stored choice wins over the device's flag. Stored on with the device off
            // switches the device on and gives state 1, which lasts until a token event makes it 2
            // or 0.
            device->setRemoteNotificationsEnabled(wanted);
            state_ = wanted ? 1 : 0;
        }
    } else {
        state_ = deviceFlag ? 2 : 0;
    }
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("event_layout_did_change", this);
    events.addListener("event_remote_notification_token_changed", this);
}

RemoteNotificationManager::~RemoteNotificationManager() { stopListening(); }

bool RemoteNotificationManager::onRemoteNotification(const std::string& kind, uint32_t number,
                                                     const std::string& params) {
    // The kind comes from the payload, so the object is made as the base type and its real type
    // checked. An unknown kind gives null, which fails the cast too; an object of another type is
    // deleted on return.
    std::unique_ptr<im::FactoryObject> object(
        im::FactoryObject::create<im::FactoryObject>("remote_notification_" + kind));
    if (!dynamic_cast<RemoteNotification*>(object.get())) return false;
    PendingNotification entry;
    entry.notification.reset(static_cast<RemoteNotification*>(object.release()));
    entry.number = number;
    entry.launch = "launched";
    entry.params = params;
    // Repeated numbers are not looked for here; showNext drops them when their turn comes.
    pending_.push_back(std::move(entry));
    return true;
}

bool RemoteNotificationManager::onEvent(Event* event) {
    if (!event) return false;
    if (event->name() == "event_layout_did_change")
        showNext();
    else if (event->name() == "event_remote_notification_token_changed")
        tokenChanged();
    return false;
}

std::set<uint32_t> RemoteNotificationManager::parseProcessed(const std::string& text) {
    // The set's ascending order makes begin() the smallest number, the one given up when there are
    // too many. With 1 to 1000 held, adding 1001 removes 1.
    std::set<uint32_t> numbers;
    if (text.empty()) return numbers;
    CSVReader reader(',', '"');
    reader.parseString(text);
    if (!reader.getParser()) return numbers;
    for (const std::vector<std::string>& row : reader.getParser()->rows()) {
        for (const std::string& field : row) {
            uint32_t number = 0;
            // A bad field costs only itself: "5,abc,7" gives 5 and 7.
            if (!parseDigits32(field, number)) continue;
            numbers.insert(number);
            // only the largest are kept: the rest would be dropped at the next write anyway
            if (numbers.size() > kMaxProcessed) numbers.erase(numbers.begin());
        }
    }
    return numbers;
}

std::string RemoteNotificationManager::formatProcessed(const std::set<uint32_t>& numbers) {
    std::set<uint32_t>::const_iterator it = numbers.begin();
    // The size check must come first, since the subtraction is unsigned and would wrap for a short
    // set. With 1002 numbers the two smallest are skipped.
    if (numbers.size() > kMaxProcessed) std::advance(it, numbers.size() - kMaxProcessed);
    std::string text;
    for (; it != numbers.end(); ++it) {
        if (!text.empty()) text += ',';
        text += std::to_string(*it);
    }
    return text;
}

void RemoteNotificationManager::showNext() {
    if (current_) {
        // An unfinished notification holds up the whole queue. A finished one is deleted here, not
        // at the moment it finishes, which can be inside its own show or dialogClosed.
        if (!current_->isFinished()) return;
        current_.reset();
    }
    if (pending_.empty()) return;
    Config* config = remoteConfig();
    std::set<uint32_t> processed = parseProcessed(config ? config->getString(kProcessedKey) : std::string());
    while (!pending_.empty()) {
        PendingNotification entry = std::move(pending_.front());
        pending_.pop_front();
        // A repeat is dropped and the loop goes on, so one layout change can discard several. With
        // 7, 7, 9 queued, the first change shows 7, and the next skips the second 7 and shows 9.
        if (processed.count(entry.number)) continue;
        processed.insert(entry.number);
        // Recorded before show, so the number counts as shown whatever show does.
        if (config) config->setString(kProcessedKey, formatProcessed(processed));
        current_ = std::move(entry.notification);
        // show may open a box or grant a reward; the entry is already out of the queue
        current_->show(entry.launch, entry.params);
        // One per layout change, even if show finished at once.
        return;
    }
}

void RemoteNotificationManager::askPermission(bool on, const std::string& followUpEvent) {
    // Kept until the answer arrives; a later question replaces it. The tag passed below returns as
    // the value in dialogClosed and tells which question was answered.
    followUpEvent_ = followUpEvent;
    Application* app = Application::instance();
    if (!app) return;
    app->showMessageBox(this, on ? kTagOn : kTagOff, on ? "MESSAGEBOX_SET_BONUSES_ON" : "MESSAGEBOX_SET_BONUSES_OFF",
                        "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void RemoteNotificationManager::dialogClosed(Dialog* dialog, int value) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    // only "yes" switches: "no" and a box closed without a button leave the choice alone
    if (box->result != JMessageBox::ResultLeft) return;
    if (value != kTagOn && value != kTagOff) return;
    Device* device = Device::instance();
    Config* config = remoteConfig();
    const bool on = value == kTagOn;
    if (device) device->setRemoteNotificationsEnabled(on);
    if (config) {
        config->setBool(kStateKey, on);
        config->save();
    }
    state_ = on ? 1 : 0;
    ofLog(OF_NOTICE, "remote notifications switched %s", on ? "on" : "off");
    if (!followUpEvent_.empty()) {
        // A copy, because a listener that asks a new question during the post would replace
        // followUpEvent_ and the text behind c_str().
        const std::string name = followUpEvent_;
        EventDispatcher::instance().post(name.c_str(), this);
    }
}

void RemoteNotificationManager::tokenChanged() {
    Config* config = remoteConfig();
    // Decided by the token alone, whatever the state was before; without a config it is 0.
    state_ = (config && !config->getString(kTokenKey).empty()) ? 2 : 0;
    Application* app = Application::instance();
    if (Networking* networking = app ? app->getNetworking() : nullptr) networking->setToken();
}
