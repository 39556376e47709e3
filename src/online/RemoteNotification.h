#pragma once
// The kinds of remote (push) notification, made by the class factory under the name
// "remote_notification_" + the payload's kind:
//
//   "remote_notification_r", "remote_notification_reminder"  RemoteNotificationReminder
//   "remote_notification_n", "remote_notification_news"      RemoteNotificationNews
//   "remote_notification_b", "remote_notification_bonus"     RemoteNotificationBonus
//
// show gets the launch text and the JSON text of the payload's parameters. A notification is
// finished once it has nothing more to show; the manager deletes finished ones at the next
// page change. Main thread.
//
// News: the message is "message" (else "m"), the button "button" (else "b"), the action
// "action" (else "a") with its parameters "params" (else "p"; an array gives one text per
// element, any other value its text). The text shown is a random translation among the keys
// beginning with the message, else the translation of the message. With a button and an
// action the box has that button (left) and "MESSAGEBOX_CANCEL" (right), and the left one
// runs the action as an application command; otherwise the box has the one button
// "DISMISS". Only the commands "layout" and "url" may be run (the link goes through the
// launcher's own allow-list); any other action is logged and dropped. A news item without a
// message shows nothing and finishes at once, so that it never holds up the queue.
//
// Bonus: a bonus pack read from the parameters (its items bounded as every outside pack:
// unknown commodities and negative amounts dropped, large amounts capped); a pack that names a
// statistic names "remote_notification_bonus" instead. The reward box shows it with the text
// "m" (else "message") and grants it; the notification finishes at once. The box gets no
// delegate: the notification may be deleted while the box still shows.
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "gui/DialogDelegate.h"

class RemoteNotification : public im::FactoryObject {
public:
    ~RemoteNotification() override = default;
    virtual void show(const std::string& launch, const std::string& params) = 0;
    bool isFinished() const { return finished_; }

protected:
    bool finished_ = false;
};

class RemoteNotificationReminder : public RemoteNotification {
public:
    // Shows nothing; finished at once.
    void show(const std::string& launch, const std::string& params) override;
};

class RemoteNotificationNews : public RemoteNotification, public DialogDelegate {
public:
    void show(const std::string& launch, const std::string& params) override;
    // The box closed: finished; the left button runs the action.
    void dialogClosed(Dialog* dialog, int value) override;

    const std::string& getAction() const { return action_; }
    const std::vector<std::string>& getActionParams() const { return actionParams_; }
    // Whether a payload may run the command (with these parameters).
    static bool isAllowedAction(const std::string& action);

private:
    std::string action_;
    std::vector<std::string> actionParams_;
    bool withAction_ = false;
};

class RemoteNotificationBonus : public RemoteNotification, public DialogDelegate {
public:
    // The statistic a pack of a bonus notification counts under.
    static const char* const kStatistic;  // "remote_notification_bonus"

    void show(const std::string& launch, const std::string& params) override;
    void dialogClosed(Dialog* dialog, int value) override;
};

// Registers the six factory names (once per process).
void registerRemoteNotificationKinds();
