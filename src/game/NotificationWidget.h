#pragma once
// The notification pop-up (tag "Notification"): shows the oldest notification not yet shown,
// one at a time, in three named children of its layout: "clicker" (a button over the pop-up
// that runs the notification's click command), "msg" (a label with its text) and "icon" (an
// image, visible only while it has a picture).
//
// The pop-up's animation shows the child "popup"; an unload hides it (and empties "msg") so
// that a pop-up whose page left in the middle of it is not on the page when it comes back.
//
// The screen allows pop-ups by posting "e_notification_can_show"; from then on, whenever no
// pop-up is up and no dialog is shown or queued, the widget takes the next notification,
// fills its children, posts "show_achi" (a text list holding "play") for the layout's
// animation and plays "notification_appear". Half a second later the notification is marked
// shown (and saved); "event_achievement_animation_end" from the layout ends the pop-up and
// gives its icon back. Only the page on screen starts pop-ups: the widget starts none unless
// it is active (from its page's activation to its deactivation), so a page still coming in or
// already leaving takes nothing, and a pop-up whose page leaves (deactivates) or whose widget
// unloads before the half second stays unshown and is offered again later, on the next page
// that shows pop-ups. Whether a dialog is up follows "e_dialog_show" / "e_dialog_hide" while
// the widget listens, and is asked again (Dialog::shownCount) at every preparation and at every
// "e_dialog_hide": a dialog that closed while the page was away holds nothing back. The
// widget never consumes an event. Main thread only.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class NotificationInfo;

class NotificationWidget : public Widget, public EventListener {
public:
    static constexpr double kMarkDelaySeconds = 0.5;

    NotificationWidget() = default;
    explicit NotificationWidget(const std::string& name) : Widget(name) {}
    ~NotificationWidget() override;

    void prepare() override;
    void activate() override;
    void deactivate() override;
    void unload() override;
    // elapsed: milliseconds of the frame.
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    NotificationInfo* getCurrent() const { return current_; }
    bool isDialogShown() const { return dialogShown_; }
    bool canShowPopups() const { return canShow_; }
    bool isActive() const { return active_; }
    bool isMarkPending() const { return markPending_; }
    double getTimer() const { return timer_; }

private:
    void tryShow();
    void fillChildren();
    // Gives the icon's picture back and hides the image child.
    void releaseIcon();
    // Hides the child "popup" and empties "msg": a pop-up cut short by an unload must not
    // come back, without its icon, when the page is shown again.
    void hidePopup();
    static bool dialogsBusy();

    NotificationInfo* current_ = nullptr;  // owned by the notification manager
    std::string iconName_;                 // the picture acquired for current_; empty for none
    bool dialogShown_ = false;
    bool canShow_ = false;
    bool markPending_ = false;
    bool active_ = false;
    double timer_ = 0;
};
