/*
 * Decides whether a bonus box may be shown and fills it with the amounts of one bonus pack.
 * chooseBonus() is run separately by shouldShow() and by prepare(), so prepare() tests its result
 * afresh and does not rely on the earlier answer. The three amounts select a panel by name, and
 * only that panel is made visible and given texts. A click is handed to
 * MessageBoxX2::dismissToShop().
 */
#include "shop/MessageBoxShowInAppBonus.h"

#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "gui/Label.h"
#include "shop/AutoOffers.h"
#include "shop/InAppManager.h"
#include "shop/MessageBoxX2.h"
#include "shop/ShopModule.h"
#include "utils/StringUtils.h"

namespace {

// The number of a key "inapp" + 0..19; -1 for any other key.
int inAppBonusKeyNumber(const std::string& key) {
    // Six or seven characters leave room for one or two digits, as in "inapp7" and "inapp12".
    if (key.compare(0, 5, "inapp") != 0 || key.size() < 6 || key.size() > 7) return -1;
    int number = 0;
    for (size_t i = 5; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return -1;
        number = number * 10 + (key[i] - '0');
    }
    // A leading zero is refused, so "inapp07" gives -1 while "inapp0" gives 0; "inapp20" fails the
    // range test below.
    if (key.size() == 7 && key[5] == '0') return -1;
    return number <= 19 ? number : -1;
}

InAppManager* inAppBonusManager() {
    return ShopModule::currentInAppManager();
}

}  // namespace

MessageBoxShowInAppBonus::MessageBoxShowInAppBonus(const std::string& layoutFile) : JMessageBox(layoutFile) {}

MessageBoxShowInAppBonus::~MessageBoxShowInAppBonus() = default;

BonusPack* MessageBoxShowInAppBonus::chooseBonus() {
    InAppManager* manager = inAppBonusManager();
    if (!manager) return nullptr;
    // a copy: a definition of every key, also of two keys that name one product id
    const std::vector<InAppManager::Product> products = manager->getProducts();
    BonusPack* chosen = nullptr;
    int chosenNumber = -1;
    for (const InAppManager::Product& definition : products) {
        const InAppManager::Product* product = &definition;
        BonusPack* pack = manager->getProductBonus(*product).pack;
        if (!pack) continue;
        const int number = inAppBonusKeyNumber(product->key);
        // Products keyed "inapp2", "inapp5" and "inapp3" leave the pack of "inapp5". A first pack
        // whose key has no such number keeps chosenNumber at -1 and is never replaced, and an
        // equal number keeps the earlier pack.
        if (!chosen || (chosenNumber >= 0 && number > chosenNumber)) {
            chosen = pack;
            chosenNumber = number;
        }
    }
    return chosen;
}

std::string MessageBoxShowInAppBonus::panelName(int mana, int gray, int dotted) {
    // 500 mana, 2 "gray" and 0 "dotted" give "011".
    return std::string(1, dotted != 0 ? '1' : '0') + (gray != 0 ? '1' : '0') + (mana != 0 ? '1' : '0');
}

bool MessageBoxShowInAppBonus::shouldShow() {
    Device* device = Device::instance();
    if (device && toLower(device->getStore()).find("steam") != std::string::npos) return false;
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    if (!config || !config->getBool("messagebox_inapp_bonus_show")) return false;
    if (!inAppBonusManager()) return false;
    const uint32_t opened = AutoOffers::openedElements();
    if (opened < 8) return false;
    const BonusPack* bonus = chooseBonus();
    if (!bonus) return false;
    // Leaving out the first letter matches both "Starter" and "starter".
    if (bonus->name.find("tarter") != std::string::npos && opened < 15) return false;
    // One non-zero amount is enough, and it rules out the panel name "000".
    return bonus->getAmountOf("mana") != 0 || bonus->getAmountOf("gray") != 0 || bonus->getAmountOf("dotted") != 0;
}

void MessageBoxShowInAppBonus::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    setButtonDelegate(this, true);
    if (!isXmlLoaded()) return;
    const BonusPack* bonus = chooseBonus();
    const int mana = bonus ? bonus->getAmountOf("mana") : 0;
    const int gray = bonus ? bonus->getAmountOf("gray") : 0;
    const int dotted = bonus ? bonus->getAmountOf("dotted") : 0;
    Widget* panel = findChild(panelName(mana, gray, dotted), true);
    if (!panel) return;
    panel->setVisible(true);
    panel->setConditionVisible(true);
    const std::string manaText = std::to_string(mana);
    // The search starts at the panel, so labels of the same name in other panels keep their texts.
    for (const char* name : {"mana_amount", "mana_amount_shadow"})
        if (Label* label = findLabel(panel, name, true)) label->setText(false, manaText);
    if (Label* label = findLabel(panel, "gray_time", true)) label->setText(false, std::to_string(gray) + "h");
    if (Label* label = findLabel(panel, "dotted_time", true)) label->setText(false, std::to_string(dotted) + "h");
}

void MessageBoxShowInAppBonus::buttonClicked(JButton* button) { MessageBoxX2::dismissToShop(*this, button); }
