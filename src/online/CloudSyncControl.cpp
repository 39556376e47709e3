/*
 * Connects a page's cloud buttons to the cloud manager and decides when the badge beside them is
 * visible. prepare makes the control the delegate of its buttons and sets the badge; a click
 * starts the comparison, then hides the badge and switches its setting off.
 */
#include "online/CloudSyncControl.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/GameFlow.h"
#include "online/CloudManager.h"

namespace {
const char* const kCloudBlinkKey = "social_net_cloud_blink";
}  // namespace

// The thresholds are exclusive: for "TesselMirrak" 2 opened elements show no badge and 3 do.
bool CloudSyncControl::badgeWanted(bool blinkSetting, const std::string& gameId, unsigned openedElements) {
    if (!blinkSetting) return false;
    if (gameId == "TesselZorvan") return openedElements > 4;
    if (gameId == "TesselMirrak") return openedElements > 2;
    if (gameId == "TesselHalvern") return openedElements > 5;
    return true;
}

void CloudSyncControl::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    for (const char* name : {"cloud_steam", "cloud"})
        if (auto* button = dynamic_cast<JButton*>(findChild(name, true))) button->setDelegate(this);
    updateBadge();
}

void CloudSyncControl::setButtonDelegate(JButtonDelegate*, bool) {}

// Missing services have defaults: no config hides the badge, no device leaves an empty game id and
// so the setting alone decides, and no game flow counts as 0 opened elements.
void CloudSyncControl::updateBadge() {
    Widget* badge = findChild("badge", false);
    if (!badge) return;
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    const bool blink = config ? config->getBool(kCloudBlinkKey) : false;
    Device* device = Device::instance();
    const GameFlow* flow = GameFlow::instance();
    const unsigned opened = flow ? flow->getProgressCounts().mainOpened : 0;
    badge->setVisible(badgeWanted(blink, device ? device->getGameID() : std::string(), opened));
}

void CloudSyncControl::buttonClicked(JButton* button) {
    if (!button) return;
    const bool steam = button->getName() == "cloud_steam";
    // The manager may open dialogs or change the page, so the control is tested before its
    // children are searched.
    const Watch self = watch();
    Application* app = Application::instance();
    if (CloudManager* manager = CloudManager::of(app)) manager->onCloudButton(steam);
    if (!self) return;
    if (Widget* badge = findChild("badge", false)) badge->setVisible(false);
    if (Config* config = app ? app->getConfig() : nullptr) config->setBool(kCloudBlinkKey, false);
}
