#pragma once
// The box that invites the player to connect a social account. Its layout file is given to the
// constructor ("message_box/message_box_connect_facebook.xml" when empty); its buttons:
//   "connect_facebook"    connects "facebook" (SocialManager::connect); when the connection
//                         finishes, the box shown at that moment is dismissed
//   "connect_googleplus"  posts "event_gamecenter_connect" (no sender) with the callback
//                         dismissShownApplicationBoxNow as data
//   "close_button"        dismisses the box
// and every click then goes on as a message box click (result and dismiss). As its own
// dialog delegate, a box answered with the left button (result 1) connects "facebook" too.
#include <functional>
#include <string>

#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

class MessageBoxFacebookGreeting : public JMessageBox, public DialogDelegate {
public:
    static const char* const kDefaultLayout;   // "message_box/message_box_connect_facebook.xml"
    static const char* const kGameCenterEvent;  // "event_gamecenter_connect"

    explicit MessageBoxFacebookGreeting(const std::string& layoutFile = std::string());

    void prepare() override;
    void buttonClicked(JButton* button) override;
    void dialogClosed(Dialog* dialog, int value) override;
};

// The data of "event_gamecenter_connect" (a record of this type): the callback to run once the
// connection finished.
using GameCenterConnectCallback = std::function<void()>;

// Dismisses the box the application's dialog queue shows now, when there is an application,
// its queue and a shown box. Any thread: away from the main thread the dismissal is handed to
// the main thread's next update.
void dismissShownApplicationBox();
// The same at once, for callers on the main thread.
void dismissShownApplicationBoxNow();
