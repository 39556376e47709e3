#include "shop/InAppManager.h"

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

const char* const kStarterKit = "inappStarterKit";

// The number the decimal digits of a price text make together ("$1.99" gives 199); 0 for none.
uint64_t priceDigits(const std::string& price) {
    uint64_t value = 0;
    for (char c : price) {
        if (c < '0' || c > '9') continue;
        if (value > (UINT64_MAX - 9) / 10) break;  // absurdly long texts stop growing
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

std::string jsonText(const std::string& id, const std::string& ticket) {
    JsonDocument doc(std::string("{}"));
    doc.getOrAddMember("id", JSON_STRING).setString(id);
    doc.getOrAddMember("ticket", JSON_STRING).setString(ticket);
    return doc.toJson();
}

// "event_inapp_buy" for the main thread's listeners.
void postBought(const std::string& id, const std::string& ticket) {
    const std::string json = jsonText(id, ticket);
    if (Application* app = Application::instance()) {
        app->postForMainThread("event_inapp_buy", json);
        return;
    }
    JEvent event("event_inapp_buy", nullptr, json);
    EventDispatcher::instance().dispatch(&event);
}

// A failed purchase: the box "SHOP_INAPP_ERROR" on the main thread, unless the player
// canceled it or it waits at the store.
void reportFailure(const std::string& error) {
    if (error == "User Canceled" || error == "inapp_user_cancelled" || error == "inapp_pending") return;
    Application* app = Application::instance();
    if (app && app->isMainThread()) app->showPlainMessageBox("SHOP_INAPP_ERROR", nullptr, 0, "DISMISS", std::string());
}

}  // namespace

void InAppManager::addProduct(const std::string& id, const std::string& price) {
    Product product;
    product.id = id;
    product.price = price;
    addProduct(product);
}

void InAppManager::addProduct(const Product& product) {
    if (product.id.empty()) return;
    if (products_.count(product.id) == 0) productList_.push_back(product.id);
    products_[product.id] = product;
}

void InAppManager::loadProducts(const Config& config) {
    products_.clear();
    productList_.clear();
    std::vector<std::string> keys;
    config.collectKeysWithPrefix("inapp", keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const std::string& key : keys) {
        JsonDocument value(config.getString(key));
        const JsonValue root = value.getRoot();
        if (root.getType() != JSON_OBJECT || root.childCount() == 0) continue;
        Product product;
        product.id = root.getMember("id").asString();
        product.what = root.getMember("what").asString();
        product.key = key;
        // the first key that defines an id keeps it
        if (product.id.empty() || products_.count(product.id) != 0) continue;
        addProduct(product);
    }
    Device* device = Device::instance();
    if (!device || productList_.empty()) return;
    PriceList prices;
    for (const std::string& id : productList_) prices.push_back(PriceListEntry{id, std::string()});
    device->retrievePriceList(prices, nullptr, CompletionCallback());
    for (const PriceListEntry& entry : prices) {
        std::map<std::string, Product>::iterator it = products_.find(entry.name);
        if (it != products_.end()) it->second.price = entry.price;
    }
}

const InAppManager::Product* InAppManager::getProductById(const std::string& id) const {
    if (id.empty()) return nullptr;
    std::map<std::string, Product>::const_iterator it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

const InAppManager::Product* InAppManager::getProductByKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    for (const std::string& id : productList_) {
        const Product* product = getProductById(id);
        if (product && product->key == key) return product;
    }
    return nullptr;
}

InAppManager::ProductBonus InAppManager::getProductBonus(const Product& product) const {
    ProductBonus bonus;
    Config* config = Commodity::config();
    if (!config || product.key.empty()) return bonus;
    JsonDocument value(config->getString(product.key));
    const JsonValue root = value.getRoot();
    if (root.getType() != JSON_OBJECT) return bonus;
    const std::string packName = root.getMember("bonus").asString();
    Commodities* registry = Commodities::instance();
    bonus.pack = (!packName.empty() && registry) ? registry->getBonusPack(packName) : nullptr;
    if (product.id == kStarterKit) {
        bonus.endTime = starterKitOfferEnd();
    } else {
        const JsonValue end = root.getMember("bonusEndTime");
        if (end.getType() == JSON_INT) {
            bonus.endTime = end.asInt();
        } else if (end.getType() == JSON_FLOAT) {
            const double seconds = double(end.asFloat());
            bonus.endTime = std::isfinite(seconds) ? int64_t(std::trunc(seconds)) : 0;
        }
    }
    return bonus;
}

bool InAppManager::isBonusActive(const Product& product) const {
    const ProductBonus bonus = getProductBonus(product);
    return bonus.pack && (bonus.endTime == 0 || bonus.endTime >= Commodity::now());
}

std::string InAppManager::getBonusOfferProduct(bool allowStarterKit) const {
    std::string chosen;
    uint64_t chosenPrice = 0;
    for (const std::string& id : productList_) {
        const Product* product = getProductById(id);
        if (!product) continue;
        if (id == kStarterKit) {
            if (allowStarterKit && isStarterKitOfferOpen()) return id;
            continue;
        }
        if (!getProductBonus(*product).pack) continue;
        const uint64_t price = priceDigits(product->price);
        if (chosen.empty() || price < chosenPrice) {
            chosen = id;
            chosenPrice = price;
        }
    }
    return chosen;
}

bool InAppManager::isPending(const std::string& id) const {
    std::lock_guard<std::mutex> guard(pending_->lock);
    return pending_->ids.count(id) != 0;
}

bool InAppManager::buy(const std::string& id) {
    if (id.empty()) return false;
    Device* device = Device::instance();
    if (!device) return false;
    {
        std::lock_guard<std::mutex> guard(pending_->lock);
        if (!pending_->ids.insert(id).second) return false;
    }
    // the answer holds the pending set only weakly: a late answer after the manager went
    // finds nothing to update and posts nothing
    std::weak_ptr<PendingSet> weak = pending_;
    const bool started = device->buyInApp(
        id, [weak](const std::string& product, const std::string& ticket, int32_t success, const std::string& error) {
            std::shared_ptr<PendingSet> set = weak.lock();
            if (!set) return;
            {
                std::lock_guard<std::mutex> guard(set->lock);
                set->ids.erase(product);
            }
            if (success)
                postBought(product, ticket);
            else
                reportFailure(error);
        });
    if (!started) {
        std::lock_guard<std::mutex> guard(pending_->lock);
        pending_->ids.erase(id);
    }
    return started;
}

std::function<void(bool)> InAppManager::completionCallback() {
    std::weak_ptr<PendingSet> weak = pending_;
    return [weak](bool) {
        if (std::shared_ptr<PendingSet> state = weak.lock()) ++state->retrievals;
    };
}

int64_t starterKitOfferEnd() {
    Config* config = Commodity::config();
    if (!config) return 0;
    return int64_t(config->getUInt("notify_first_run_time")) + int64_t(config->getUInt("social_net_starter_kit_timeout"));
}

bool isStarterKitOfferOpen() {
    Config* config = Commodity::config();
    if (!config) return false;
    if (config->getBool("disable_starter_kit_inapp")) return false;
    if (config->getBool("social_net_starter_kit_bought")) return false;
    // no timed offer runs in the starter kit's place: the timed offers do not exist yet
    const int64_t since = Commodity::now() - int64_t(config->getUInt("notify_first_run_time"));
    return since <= int64_t(config->getUInt("social_net_starter_kit_timeout"));
}
