#pragma once
// Remote (push) notifications: the payloads the application hands over become notification
// objects of their kind (RemoteNotification.h) and wait in a queue; each change of the page
// ("event_layout_did_change") shows the next one, one at a time, and each number only once
// for the life of the settings ("processed_remote_notifications": the shown numbers joined
// by ","; only the kMaxProcessed largest are kept, so the text and its reading at every
// page change stay small). The manager also carries the player's choice to have
// notifications ("config_remote_notification_state" and the device's flag) and the state
// the options page shows: 0 off, 1 switched on and waiting for a push token, 2 on.
//
// The on/off question (askPermission; the application's command
// "setup_remote_notifications" with "on" or another text, and the follow-up event) asks
// "MESSAGEBOX_SET_BONUSES_ON" (tag 2) or "MESSAGEBOX_SET_BONUSES_OFF" (tag 3) with
// "MESSAGEBOX_YES" and "MESSAGEBOX_NO". Only "yes" changes anything: the setting, the
// device's flag and the state, and then the follow-up event is posted (this manager as
// sender, no data); "no" and a box closed without a button leave everything as it was.
//
// "event_remote_notification_token_changed": the state becomes 2 when "social_net_PushToken"
// holds a token, else 0, and the game server is told the device's token (set_token).
//
// Main thread only (payloads come through the application, events from page switches and
// the platform layer, answers from the dialog queue).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "app/RemoteNotificationReceiver.h"
#include "core/EventListener.h"
#include "gui/DialogDelegate.h"

class RemoteNotification;

struct PendingNotification {
    std::unique_ptr<RemoteNotification> notification;
    uint32_t number = 0;
    std::string launch;  // always "launched"
    std::string params;  // the JSON text of the payload's parameters
};

class RemoteNotificationManager : public EventListener,
                                  public DialogDelegate,
                                  public RemoteNotificationReceiver {
public:
    static constexpr int kTagOn = 2;
    static constexpr int kTagOff = 3;
    static constexpr std::size_t kMaxProcessed = 1000;
    static const char* const kStateKey;      // "config_remote_notification_state"
    static const char* const kProcessedKey;  // "processed_remote_notifications"
    static const char* const kTokenKey;      // "social_net_PushToken"

    // Reads the player's choice against the device's flag (see the state above) and
    // subscribes to the page changes and token changes.
    RemoteNotificationManager();
    ~RemoteNotificationManager() override;
    RemoteNotificationManager(const RemoteNotificationManager&) = delete;
    RemoteNotificationManager& operator=(const RemoteNotificationManager&) = delete;

    // Makes the notification of the kind and queues it; false when no such kind exists.
    bool onRemoteNotification(const std::string& kind, uint32_t number, const std::string& params) override;
    void askPermission(bool on, const std::string& followUpEvent);

    bool onEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, int value) override;

    int getState() const { return state_; }
    std::size_t pendingCount() const { return pending_.size(); }
    RemoteNotification* getCurrent() const { return current_.get(); }

    // The numbers of a "processed_remote_notifications" text: fields split at "," (the
    // double quote quoting), those that are wholly a decimal number of 32 bits.
    static std::set<uint32_t> parseProcessed(const std::string& text);
    // The largest kMaxProcessed numbers, ascending, joined by ",".
    static std::string formatProcessed(const std::set<uint32_t>& numbers);

private:
    void showNext();
    void tokenChanged();

    std::deque<PendingNotification> pending_;
    std::unique_ptr<RemoteNotification> current_;
    std::string followUpEvent_;
    int state_ = 0;
};
