#pragma once
// Reminders scheduled on the device when the player leaves, cancelled when the player comes
// back. Only on a device that keeps local notifications; the application's notifications
// module makes the one manager while loading, loads "data/notifications.xml", cancels what
// the device still holds and arms it.
//
//   <Notifications>
//     <Interval value="86400"/>                 delays of the game reminders, in file order
//     <Episode name="main_game_1">              a game's texts; "0" the general texts; with
//       <Notification text="NOTIFY_MAIN_" action="CONFIRM_NOTIFY_MAIN_"/>   element="1" an
//     </Episode>                                element's (counts once it was opened)
//   </Notifications>
//
// Leaving (applicationClose, called only while "options_notifications" is on) schedules once
// per departure: for each interval a reminder of a random candidate (the games available
// beside the chain being played, the game in progress or, early in the first game of its
// chain, the general texts, and the opened elements that have texts), one more of the game in
// progress after a random delay between 3600 and 82800 seconds, and one per hint that is
// recharging, due when it is back. Every due time between 22:00 and 11:59 local time moves to
// the next 12:00. Texts are translations chosen at random among the keys that begin with a
// prefix; a text's "{1}" to "{5}" become the translated element names of a reaction the
// player could make ("{res}" its results joined by ", "), by substitution only: a
// translation is never used as a format. Main thread.
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class Application;

struct LocalNotificationText {
    std::string text;    // key prefix of the notification's text
    std::string action;  // key prefix of its action text
};

class LocalNotificationManager {
public:
    static const char* const kFile;  // "data/notifications.xml"
    static constexpr int64_t kMinDelay = 3600;
    static constexpr int64_t kMaxDelay = 82800;

    explicit LocalNotificationManager(Application& app);

    // Reads the file (through the resource path the caller gives); clears the texts and
    // intervals first, appends to the element entries.
    void load(const std::string& path);
    void loadText(const std::string& text, const std::string& where);

    // The player leaves: schedules once, then stays disarmed until applicationResume.
    void applicationClose();
    // The player is back: the device's reminders are cancelled and the manager armed.
    void applicationResume();
    void arm() { armed_ = true; }
    bool isArmed() const { return armed_; }

    // Moves a due time out of the night, then hands it to the device.
    void scheduleLocalNotification(int64_t delay, const std::string& text, const std::string& action);
    // The text and the action text of a random notification of the entry, filled with the
    // values; false (both empty) when the entry has no notification.
    bool buildTexts(const std::vector<std::string>& values, const std::string& entry, std::string& text,
                    std::string& action) const;
    // The element names of a reaction the player can make in the game: its sources, then
    // its results, each in name order; empty for an unknown game.
    void fillValues(const std::string& game, std::vector<std::string>& values) const;
    // The text with "{1}".."{5}" and "{res}" replaced by the translated values.
    static std::string substitute(const std::string& text, const std::vector<std::string>& values);

    const std::map<std::string, std::vector<LocalNotificationText>>& getNotifications() const {
        return notifications_;
    }
    const std::vector<std::string>& getElementEntries() const { return elementEntries_; }
    const std::vector<uint32_t>& getIntervals() const { return intervals_; }

    // The local time of a moment (tests set a fake time zone; null: the system's).
    using LocalTimeFunction = bool (*)(int64_t seconds, std::tm& out);
    static void setLocalTimeFunction(LocalTimeFunction function);

private:
    void scheduleGameReminders();
    void scheduleHintReminders();

    Application& app_;
    std::map<std::string, std::vector<LocalNotificationText>> notifications_;
    std::vector<std::string> elementEntries_;
    std::vector<uint32_t> intervals_;
    bool armed_ = false;
};
