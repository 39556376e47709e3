#include "shop/MessageBoxShowInAppBonus.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "utils/StringUtils.h"

MessageBoxShowInAppBonus::MessageBoxShowInAppBonus(const std::string& layoutFile) : JMessageBox(layoutFile) {}

MessageBoxShowInAppBonus::~MessageBoxShowInAppBonus() = default;

bool MessageBoxShowInAppBonus::shouldShow() {
    Device* device = Device::instance();
    if (device && toLower(device->getStore()).find("steam") != std::string::npos) return false;
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    if (!config || !config->getBool("messagebox_inapp_bonus_show")) return false;
    // no product record carries a bonus pack until the shop's products are loaded
    return false;
}
