/*
 * Starts a social connection from a button click or from the box's answer, and dismisses a message
 * box when the connection reports back. The callbacks hold no pointer to the greeting box; they
 * look up the dialog current at that moment, so the box may be gone by then. A report from another
 * thread is posted as an event, which a single listener turns into the dismissal on the main
 * thread.
 */
#include "screens/MessageBoxFacebookGreeting.h"

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "online/SocialManager.h"

const char* const MessageBoxFacebookGreeting::kDefaultLayout = "message_box/message_box_connect_facebook.xml";
const char* const MessageBoxFacebookGreeting::kGameCenterEvent = "event_gamecenter_connect";

namespace {

const char* const kDismissEvent = "e_dismiss_shown_box";
const char* const kButtons[] = {"connect_facebook", "connect_googleplus", "close_button"};

// Hears the dismissals handed over from other threads, on the main thread. Made on the main
// thread the first time a greeting box is made or a dismissal runs there; lives to the end.
class ShownBoxDismisser : public EventListener {
public:
    ShownBoxDismisser() { EventDispatcher::instance().addListener(kDismissEvent, this); }
    ~ShownBoxDismisser() override { stopListening(); }
    bool onEvent(Event* event) override {
        if (event && event->name() == kDismissEvent) dismissShownApplicationBox();
        return false;
    }
};

// The function-local static is built by the first call only; later calls add no second listener.
void ensureDismisser() { static ShownBoxDismisser dismisser; }

void connectFacebook() {
    // The callback ignores its arguments, so whatever outcome is reported dismisses the box.
    SocialManager::instance().connect(
        "facebook", [](const SocialAction&, int, const std::string&) { dismissShownApplicationBox(); });
}

}  // namespace

void dismissShownApplicationBox() {
    Application* app = Application::instance();
    if (!app) return;
    // Must come before ensureDismisser: the listener has to be made on the main thread, and a
    // posted dismissal is heard only once it exists, which the constructor of the box takes care
    // of.
    if (!app->isMainThread()) {
        app->postForMainThread(kDismissEvent, std::string());
        return;
    }
    ensureDismisser();
    // The cast gives null both when no dialog is shown and when the current one is not a message
    // box.
    auto* box = dynamic_cast<JMessageBox*>(app->getDialogManager().getCurrentDialog());
    if (box) box->dismiss();
}

void dismissShownApplicationBoxNow() {
    Application* app = Application::instance();
    auto* box = app ? dynamic_cast<JMessageBox*>(app->getDialogManager().getCurrentDialog()) : nullptr;
    if (box) box->dismiss();
}

MessageBoxFacebookGreeting::MessageBoxFacebookGreeting(const std::string& layoutFile)
    : JMessageBox(layoutFile.empty() ? std::string(kDefaultLayout) : layoutFile) {
    ensureDismisser();
}

void MessageBoxFacebookGreeting::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    // A layout may leave out some of the buttons; those are skipped.
    for (const char* name : kButtons)
        if (auto* button = dynamic_cast<JButton*>(findChild(name, true))) button->setDelegate(this);
}

void MessageBoxFacebookGreeting::buttonClicked(JButton* button) {
    const Watch self = watch();
    const std::string name = button ? button->getName() : std::string();
    if (name == "connect_facebook") {
        connectFacebook();
    } else if (name == "connect_googleplus") {
        GameCenterConnectCallback callback = &dismissShownApplicationBoxNow;
        EventDispatcher::instance().post(kGameCenterEvent, nullptr, eventRecord(&callback));
    } else if (name == "close_button") {
        dismiss();
    }
    // Dismissing may have destroyed the box, so the base handler runs only while the watch holds.
    if (!self) return;
    JMessageBox::onButtonClick(button);
}

void MessageBoxFacebookGreeting::dialogClosed(Dialog* dialog, int) {
    if (dialog != this || result != ResultLeft) return;
    connectFacebook();
}
