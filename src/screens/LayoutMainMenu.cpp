/*
 * Turns the main menu's buttons into events or a web link and makes at most one shop offer until
 * the shown flag is reset. prepare() makes the page the delegate of its buttons, which leads their
 * clicks to buttonClicked(), and then runs the offer checks. The flag and the checks are shared by
 * the whole program, not held by a page, so they outlast any single menu.
 */
#include "screens/LayoutMainMenu.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Networking.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "shop/AutoOffers.h"
#include "shop/MessageBoxShowInAppBonus.h"

namespace {

bool g_inAppBonusShown = false;

bool shopLowManaOffer() { return AutoOffers::instance().showLowManaOfferIfRunning(); }
bool shopInAppBonus() { return MessageBoxShowInAppBonus::shouldShow(); }

// Reached through pointers so that setOfferChecks() can replace either check; these two are the
// defaults.
LayoutMainMenu::OfferChecks g_offerChecks{&shopLowManaOffer, &shopInAppBonus};

}  // namespace

LayoutMainMenu::LayoutMainMenu() = default;

LayoutMainMenu::~LayoutMainMenu() = default;

bool LayoutMainMenu::isInAppBonusShown() { return g_inAppBonusShown; }

void LayoutMainMenu::setInAppBonusShown(bool shown) { g_inAppBonusShown = shown; }

void LayoutMainMenu::setOfferChecks(const OfferChecks& checks) {
    // A null entry brings the default back, so both pointers can be called without a test.
    g_offerChecks.showLowManaOffer = checks.showLowManaOffer ? checks.showLowManaOffer : &shopLowManaOffer;
    g_offerChecks.inAppBonusShouldShow = checks.inAppBonusShouldShow ? checks.inAppBonusShouldShow : &shopInAppBonus;
}

void LayoutMainMenu::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    // every button of the page reports to the menu, except those a widget of the page steers
    // itself (the gallery's arrows, the promotions of the universe button)
    std::vector<JButton*> buttons;
    collectButtons(buttons, true);
    for (JButton* button : buttons)
        if (!button->getDelegate()) button->setDelegate(this);
    Application* app = Application::instance();
    // Placed before the early return below, so the reward is requested on every preparation, even
    // after an offer was shown.
    if (Networking* networking = app ? app->getNetworking() : nullptr) networking->requestReward();
    if (g_inAppBonusShown) return;
    // The low mana offer goes first, and the bonus is considered only when it returns false. If
    // neither applies, the flag stays false and the next preparation asks again.
    if (g_offerChecks.showLowManaOffer()) {
        g_inAppBonusShown = true;
    } else if (app && g_offerChecks.inAppBonusShouldShow()) {
        // queued on the application's dialogs, which delete the box once it was let go
        app->presentOwnedDialog(new MessageBoxShowInAppBonus("message_box/message_box_inapp_bonus.xml"), true,
                                nullptr, 0, std::string(), std::string(), std::string());
        g_inAppBonusShown = true;
    }
}

void LayoutMainMenu::activate() {
    const Watch self = watch();
    Layout::activate();
    if (!self) return;
    // Sent last, after the base class has activated the page; nothing of the page is used once the
    // listeners have run.
    Event shown("event_main_menu_didappear", this);
    EventDispatcher::instance().dispatch(&shown);
}

void LayoutMainMenu::buttonClicked(JButton* button) {
    if (!button) return;
    // A reference into the button, not a copy. Each branch is done with it before it dispatches,
    // so a listener may remove the button; code added after a dispatch must not read it.
    const std::string& name = button->getName();
    EventDispatcher& events = EventDispatcher::instance();
    if (name == "play") {
        const std::vector<std::string> page{"play"};
        Event event("collapse", this, &page);
        events.dispatch(&event);
    } else if (name == "update") {
        Application* app = Application::instance();
        Config* config = app ? app->getConfig() : nullptr;
        const std::string link = config ? config->getString("social_net_update_url") : std::string();
        // the value may come from the server's remote settings: only a web address is opened
        // (the launcher would also take the game's own mail addresses)
        if (link.empty()) return;
        if (!ofxHttpUtils::isWebAddress(link)) {
            ofLog(OF_WARNING, "Main menu: the update link is not a web address; not opened");
            return;
        }
        if (Device::instance()) Device::instance()->openURL(link);
    } else if (name == "facebook" || name == "twitter" || name == "googleplus") {
        // The name becomes part of the event, so "twitter" sends "event_twitter_click". A further
        // network needs its name in the condition above and a listener for the matching event.
        Event event("event_" + name + "_click", this);
        events.dispatch(&event);
    } else if (name == "exit") {
        Event event("event_application_exit", this);
        events.dispatch(&event);
    }
}

// Claims no command at all; the menu's actions run through buttonClicked() instead.
bool LayoutMainMenu::handleCommand(const std::string&, const std::vector<std::string>&) { return false; }
