/*
 * Delivers the goods of a product whose definition is a JSON value in the configuration. handle
 * looks up the pack that the value names, asks the purchase manager which bonus the offered
 * product carries and whether it still runs, and hands both packs to the reward box. isConsumable
 * and goods parse the same value for the manager's questions about ownership and consumption, so
 * the three answers rest on one definition and nothing is kept between calls.
 */
#include "shop/InAppHandlerBonusPack.h"

#include "game/Commodities.h"
#include "game/Commodity.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "shop/BonusChecker.h"
#include "shop/InAppManager.h"
#include "app/Config.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "ofLog.h"

InAppHandlerBonusPack::InAppHandlerBonusPack(InAppManager& manager, const std::string& key)
    : manager_(manager), key_(key) {}

bool InAppHandlerBonusPack::handle(const std::string& productId, const std::string& /*receipt*/) {
    Config* config = Commodity::config();
    const std::string value = config ? config->getString(key_) : std::string();
    if (value.empty()) {
        ofLog(OF_ERROR, "InAppHandler: %s has no definition under %s; not delivered", productId.c_str(), key_.c_str());
        return false;
    }
    JsonDocument definition(value);
    const std::string what = definition.getRoot().getMember("what").asString();
    Commodities* registry = Commodities::instance();
    BonusPack* pack = (registry && !what.empty()) ? registry->getBonusPack(what) : nullptr;
    if (!pack) {
        ofLog(OF_ERROR, "InAppHandler: %s names no bonus pack (\"%s\"); not delivered", productId.c_str(),
              what.c_str());
        return false;
    }
    // Written through the registry's pointer, and only when empty, so a pack that came with a stat
    // of its own keeps it.
    if (pack->stat.empty()) pack->stat = "in_app_handler_bonus_base";
    // a trace of every delivery, not a fault
    ofLog(OF_NOTICE, "InAppHandler: InAppHandlerBonusPack::handle: Asking for info for name %s", productId.c_str());

    BonusPack* bonus = nullptr;
    const InAppManager::Product* product = productId.empty() ? nullptr : manager_.getProductById(productId);
    // From the id to its definition, then from the definition's key to what is on offer under it:
    // while a doubling offer runs, the bonus is that of the key's "_x2" twin.
    const InAppManager::Product* offered = product ? manager_.getProductByKey(product->key) : nullptr;
    if (offered) {
        const InAppManager::ProductBonus productBonus = manager_.getProductBonus(*offered);
        // True only when a pack was found, so the pointer can be used without a check of its own.
        if (manager_.isBonusActive(*offered)) {
            bonus = productBonus.pack;
            if (bonus->stat.empty()) bonus->stat = "in_app_handler_bonus";
        }
    }
    BonusChecker::showReward(pack, bonus, "SHOP_INAPP_SUCCESS_MESSAGE");

    // The flag is set before the event, so listeners already read the new value. The manager's
    // note of the delivery then saves the settings, this flag included.
    if (pack->name == "mana_unlimited") {
        if (config) config->setBool("mana_unlimited_purchased", true);
        JEvent event("update_mana_widget", this, std::string());
        EventDispatcher::instance().dispatch(&event);
    }
    return true;
}

bool InAppHandlerBonusPack::isConsumable() const {
    Config* config = Commodity::config();
    return isConsumableValue(config ? config->getString(key_) : std::string());
}

std::string InAppHandlerBonusPack::goods() const {
    Config* config = Commodity::config();
    const std::string value = config ? config->getString(key_) : std::string();
    if (value.empty()) return std::string();
    JsonDocument definition(value);
    return definition.getRoot().getMember("what").asString();
}

bool InAppHandlerBonusPack::isConsumableValue(const std::string& value) {
    if (value.empty()) return true;
    JsonDocument definition(value);
    const JsonValue root = definition.getRoot();
    if (root.getType() != JSON_OBJECT) return true;
    const JsonValue consumable = root.getMember("consumable");
    // A number gives false whatever its value, even 1, and so does a text such as "no"; an absent
    // member gives true.
    switch (consumable.getType()) {
    case JSON_BOOL:
        return consumable.asBool();
    case JSON_STRING:
        return consumable.asString().empty();
    case JSON_OBJECT:
    case JSON_ARRAY:
        return true;
    default:
        return consumable.isAbsent();
    }
}
