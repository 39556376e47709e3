#pragma once
// The main menu page (class "LayoutMainMenu"). Preparing it makes the page the click delegate
// of all its buttons that have none (a widget that steers its own buttons keeps them), asks the game server for a pending reward and, at most once per run,
// presents the running low-mana offer or else the in-app bonus box. Its buttons, by name:
//   "play"        dispatches "collapse" with ["play"] (a page controller shows its page "play")
//   "update"      opens the link "social_net_update_url" through the launcher's allow-list
//   "facebook", "twitter", "googleplus"   dispatch "event_<name>_click"
//   "exit"        dispatches "event_application_exit" (the application asks whether to quit)
// Other buttons keep their own click commands. The page itself takes no command.
// Each time the page becomes the shown page it posts "event_main_menu_didappear".
#include <string>
#include <vector>

#include "gui/JButton.h"
#include "gui/Layout.h"

class LayoutMainMenu : public Layout, public JButtonDelegate {
public:
    // The two offer questions of the preparation; tests replace them.
    struct OfferChecks {
        bool (*showLowManaOffer)();
        bool (*inAppBonusShouldShow)();
    };

    LayoutMainMenu();
    ~LayoutMainMenu() override;

    void prepare() override;
    void activate() override;
    void buttonClicked(JButton* button) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // Whether one of the offer boxes was shown in this run; tests clear it.
    static bool isInAppBonusShown();
    static void setInAppBonusShown(bool shown);
    // Null functions restore the shop's own answers.
    static void setOfferChecks(const OfferChecks& checks);
};
