#pragma once
// The purchase manager as the game uses it so far: its products (id, price text, the
// configuration key that defines it and the goods), the two product lists handed to the
// device when purchases are restored, and buying a product through the device. A product with
// a pending purchase is refused. The device may answer a purchase later and on another
// thread: the pending set has its own lock, and an answer that comes after the manager is
// gone is dropped. A successful answer posts "event_inapp_buy" with {"id": product id,
// "ticket": transaction} for the listeners of the main thread (through the application's
// queue when one is published, else at once on the answering thread); a failure answered on
// the main thread shows the box "SHOP_INAPP_ERROR" unless the player canceled.
//
// Products come from the configuration: every key that begins with "inapp" whose value is a
// JSON object with a non-empty "id" ("what" names the goods, "bonus" a bonus pack that goes
// with the product while "bonusEndTime" has not passed). The device fills the price texts.
// There are no timed offers yet: no x2 variant replaces a key's product, and no automatic
// action or device supplies a bonus.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class BonusPack;
class Config;

class InAppManager {
public:
    struct Product {
        std::string id;
        std::string price;  // localised price text, e.g. "$1.99"
        std::string key;    // the configuration key that defines it (empty: added by code)
        std::string what;   // the bonus pack of the goods
    };
    // The bonus that goes with a product: a pack of the commodity registry (null: none) and
    // the bonus's end in seconds since 1970 (0: no end).
    struct ProductBonus {
        BonusPack* pack = nullptr;
        int64_t endTime = 0;
    };

    void addProduct(const std::string& id, const std::string& price);
    void addProduct(const Product& product);
    // Replaces the products with those the configuration defines (keys in ascending byte
    // order) and asks the device for their price texts.
    void loadProducts(const Config& config);

    // Null when the manager has no product of that id (or the id is empty).
    const Product* getProductById(const std::string& id) const;
    // The product defined under that configuration key; null when none.
    const Product* getProductByKey(const std::string& key) const;
    // The bonus of a product: the pack its "bonus" member names (the commodity registry's)
    // and its end ("bonusEndTime"; for the starter kit the end of the starter-kit offer).
    ProductBonus getProductBonus(const Product& product) const;
    // Whether the product's bonus runs now: it has a pack and its end is 0 or not yet past.
    bool isBonusActive(const Product& product) const;
    // The product to advertise: the starter kit at once when allowed and its offer is open;
    // otherwise, of the products that have a price text and a bonus pack, the one whose price
    // text's digits read as the smallest number (the earlier one on a tie); empty for none.
    std::string getBonusOfferProduct(bool allowStarterKit) const;

    // Starts the purchase through the device; false when refused (no device, unknown to the
    // device, already pending).
    bool buy(const std::string& id);
    bool isPending(const std::string& id) const;

    std::vector<std::string>& getProductList() { return productList_; }
    std::vector<std::string>& getPurchaseList() { return purchaseList_; }
    // The callback handed to the device with the two lists when purchases are restored; it
    // counts the retrievals and does nothing once the manager is gone.
    std::function<void(bool)> completionCallback();
    int getRetrievals() const { return pending_->retrievals; }

private:
    struct PendingSet {
        std::mutex lock;
        std::set<std::string> ids;
        std::atomic<int> retrievals{0};
    };
    std::map<std::string, Product> products_;
    std::shared_ptr<PendingSet> pending_ = std::make_shared<PendingSet>();
    std::vector<std::string> productList_;  // ids in the order they were added
    std::vector<std::string> purchaseList_;
};

// True while the starter-kit offer may be shown: not disabled ("disable_starter_kit_inapp"),
// not bought ("social_net_starter_kit_bought") and now minus "notify_first_run_time" at most
// "social_net_starter_kit_timeout" seconds (a first run in the future counts as open).
bool isStarterKitOfferOpen();
// The end of the starter-kit offer: "notify_first_run_time" plus the timeout, in seconds.
int64_t starterKitOfferEnd();
