/*
 * Runs the notification pop-up as a small state machine driven by frame updates and events. Events
 * set the flags that permit or block a pop-up, and update tries to start one on each frame while
 * they allow it. Starting one stores the record in current_, which blocks the next until the end
 * event, a page change or an unload clears it. A timer started at the same moment decides when the
 * manager is told that the record was shown. Calls that may destroy the widget are followed by a
 * check of a Watch before members are touched again.
 */
#include "game/NotificationWidget.h"

#include <vector>

#include "app/Application.h"
#include "gui/Dialog.h"
#include "gui/DialogManager.h"
#include "app/SoundTable.h"
#include "game/Notifications.h"
#include "graphics/ImageManager.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "utils/ResourcePath.h"

namespace {
const char* const kNotificationWidgetEvents[] = {"event_achievement_animation_end", "e_notification_can_show", "e_dialog_show",
                               "e_dialog_hide"};
}  // namespace

// Covers a widget destroyed without an unload. After an unload iconName_ is already empty, so the
// picture is not given back twice.
NotificationWidget::~NotificationWidget() {
    stopListening();
    releaseIcon();
}

void NotificationWidget::prepare() {
    Widget::prepare();
    EventDispatcher& bus = EventDispatcher::instance();
    for (const char* name : kNotificationWidgetEvents) bus.addListener(name, this);
    // Permission to show does not survive a new preparation: the page has to post
    // "e_notification_can_show" again.
    timer_ = 0;
    markPending_ = false;
    canShow_ = false;
    active_ = false;
    // a dialog may have come or gone while the widget heard nothing: ask
    dialogShown_ = Dialog::shownCount() > 0;
    if (!current_) hidePopup();
}

void NotificationWidget::activate() {
    // The base activation may end in this widget's destruction, and writing active_ then would
    // touch freed memory.
    const Watch self = watch();
    Widget::activate();
    if (self) active_ = true;
}

void NotificationWidget::deactivate() {
    active_ = false;
    // the page leaves: a pop-up not yet marked shown waits for the next page
    if (markPending_) {
        current_ = nullptr;
        markPending_ = false;
        timer_ = 0;
    }
    Widget::deactivate();
}

void NotificationWidget::unload() {
    // Listening stops first, so no event reaches a half-unloaded widget. The icon and the pop-up
    // are handled before the base unload because both are found by searching the children.
    EventDispatcher::instance().removeListener(this);
    releaseIcon();
    hidePopup();
    timer_ = 0;
    current_ = nullptr;
    markPending_ = false;
    active_ = false;
    Widget::unload();
}

void NotificationWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    if (timer_ > 0) {
        // elapsed is in milliseconds and the timer in seconds. At 16 ms a frame, 0.5 falls to
        // 0.004 after 31 frames and below zero on the 32nd, which marks the record.
        timer_ -= elapsed / 1000.0;
        if (markPending_ && timer_ <= 0 && current_) {
            markPending_ = false;
            if (NotificationMng* manager = NotificationMng::instance()) manager->markShown(current_);
        }
    }
    if (canShow_) tryShow();
}

bool NotificationWidget::dialogsBusy() {
    Application* application = Application::instance();
    if (!application) return false;
    DialogManager& dialogs = application->getDialogManager();
    // Queued dialogs count as well: they have not been shown yet, so dialogShown_ knows nothing of
    // them.
    return dialogs.getCurrent() != nullptr || dialogs.waitingCount() > 0;
}

void NotificationWidget::tryShow() {
    if (!active_ || current_ || dialogShown_ || dialogsBusy()) return;
    NotificationMng* manager = NotificationMng::instance();
    NotificationInfo* next = manager ? manager->firstUnshown() : nullptr;
    if (!next) return;
    // The state is complete before the event goes out, because a listener may answer during the
    // dispatch, and onEvent acts on the end event only while current_ is set.
    current_ = next;
    timer_ = kMarkDelaySeconds;
    markPending_ = true;
    fillChildren();
    // the layout's animation answers this event; it may unload or delete the widget
    const Watch self = watch();
    const std::vector<std::string> play(1, "play");
    Event shown("show_achi", this, &play);
    EventDispatcher::instance().dispatch(&shown);
    if (!self) return;
    Application* application = Application::instance();
    if (SoundTable* sounds = application ? application->getSoundTable() : nullptr)
        sounds->playIfEnabled("notification_appear");
}

void NotificationWidget::fillChildren() {
    if (!current_) return;
    Widget* clickerWidget = findChild("clicker", true);
    if (JButton* clicker = dynamic_cast<JButton*>(clickerWidget)) {
        // The button is reused, so the previous notification's command has to go even when the new
        // one has none.
        clicker->clearClickCommands();
        if (!current_->clickCmd.empty())
            clicker->addClickCommand(current_->clickCmd, current_->clickParam, current_->clickHandler);
    }
    if (Label* msg = Widget::findLabel(this, "msg", true)) msg->setText(false, current_->toString());
    // iconName_ remembers a single picture. Overwriting it before the release would leave the old
    // picture acquired for good.
    releaseIcon();
    JImage* icon = Widget::findImage(this, "icon", true);
    if (!icon) return;
    ScalingImage* picture = nullptr;
    std::string name;
    // the icon may come from the saved notifications: it must stay inside the resources
    if (!current_->icon.empty() && resolveResourcePath("", current_->icon, name)) {
        if (ImageManager* images = JImage::imageManager()) {
            picture = images->getImage(name);
            // The name is kept only when a picture was obtained, so that each later release
            // matches a successful getImage.
            if (picture) iconName_ = name;
        }
    }
    icon->setImage(picture);
    icon->setVisible(picture != nullptr);
}

void NotificationWidget::hidePopup() {
    if (Widget* popup = findChild("popup", true)) popup->setVisible(false);
    if (Label* msg = Widget::findLabel(this, "msg", true)) msg->setText(false, std::string());
}

void NotificationWidget::releaseIcon() {
    if (JImage* icon = Widget::findImage(this, "icon", true)) {
        icon->setImage(nullptr);
        icon->setVisible(false);
    }
    if (iconName_.empty()) return;
    // The name is copied and the member cleared before the release, so a repeated call finds
    // nothing left to give back. The image child has let go of the picture by then.
    const std::string name = iconName_;
    iconName_.clear();
    if (ImageManager* images = JImage::imageManager()) images->releaseImage(name);
}

bool NotificationWidget::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "event_achievement_animation_end") {
        if (current_) {
            releaseIcon();
            current_ = nullptr;
        }
    } else if (name == "e_dialog_show") {
        dialogShown_ = true;
    } else if (name == "e_dialog_hide") {
        // another dialog may still be up
        dialogShown_ = Dialog::shownCount() > 0;
    } else if (name == "e_notification_can_show") {
        canShow_ = true;
    }
    return false;
}
