#pragma once
// The purchase manager: the products the configuration defines (every key that begins with
// "inapp" whose value is a JSON object with a non-empty "id"; "what" names the goods, "bonus"
// a bonus pack that goes with the product while "bonusEndTime" has not passed), their price
// texts from the device, buying through the device, and a record of every bought transaction
// in the writable file "purchases.xml".
//
// The device may answer on any thread; every answer is handed to the main thread (the
// application's set-up queue) before anything else happens, so the purchase events always
// dispatch there. An answer that comes after the manager is gone is dropped.
//
// Records move through their statuses in `update`: bought (1) is delivered through the
// product's handler (2), a consumable delivered purchase is consumed (3, written as 2) and the
// consumption's success ends it (4). A delivery is crash-safe: once the handler granted the
// goods, the record's key is noted as delivered in the configuration store and saved before
// the record's new status is written, and a record at 1 whose key is noted advances without
// a second grant. An answer without receipt is a transaction of its own (its key carries a
// sequence number kept in memory), so two such purchases deliver twice.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/Device.h"
#include "game/GameDataFiles.h"
#include "core/TimerListener.h"
#include "base/Mutex.h"

class Application;
class BonusPack;
class Config;
class InAppHandler;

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
        // the start of a timed bonus (the starter kit's first run, an automatic action's
        // start); 0 none. The time left is never more than end - start (a start after now,
        // the clock set back, counts as now).
        int64_t startTime = 0;
    };

    // Adds a product definition; one of the same id and key is replaced.
    void addProduct(const std::string& id, const std::string& price);
    void addProduct(const Product& product);
    // Replaces the products with those the configuration defines (one definition per key, keys
    // in ascending byte order; two keys may name one id) and asks the device for their price
    // texts. While the device offers no purchases (Device::hasInApp false) the lists stay
    // empty and no price is asked for.
    void loadProducts(const Config& config);

    // The first definition of that id; null when there is none (or the id is empty).
    const Product* getProductById(const std::string& id) const;
    // The definitions in the order of their keys.
    const std::vector<Product>& getProducts() const { return products_; }
    // The key whose product is sold for `key`: key + "_x2" while a mana-x2 timed offer covers
    // the key ("inapp_mulx2_bonuses_enabled" on), else the key.
    static std::string offerKey(const std::string& key);
    // Set-up again (a timed offer changed the products): handlers, records, products.
    void reload();
    // The product defined under offerKey(key), else under the key itself; null when none.
    const Product* getProductByKey(const std::string& key) const;
    // The bonus of a product: the pack its "bonus" member names (the commodity registry's)
    // and its end ("bonusEndTime"; for the starter kit the end of the starter-kit offer).
    ProductBonus getProductBonus(const Product& product) const;
    // Whether the product's bonus runs now: it has a pack, its start is not after now and its
    // end is 0 or not yet past.
    bool isBonusActive(const Product& product) const;
    // The product to advertise: the starter kit at once when allowed and its offer is open;
    // otherwise, of the products that have a price text and a bonus pack and are not owned,
    // the one whose price text's digits read as the smallest number (the earlier one on a
    // tie); empty for none.
    std::string getBonusOfferProduct(bool allowStarterKit) const;

    enum PurchaseStatus { kUndetermined = 0, kBought = 1, kDelivered = 2, kConsumeRequested = 3, kConsumed = 4 };
    struct Purchase {
        std::string name;     // product id
        std::string receipt;  // the platform's ticket (may be empty)
        int status = kUndetermined;
    };
    static const char* const kFileName;  // "purchases.xml"
    // A larger record file is not read (and is moved aside whole, not copied).
    static constexpr std::size_t kMaxFileBytes = gamedata::kMaxRecordBytes;

    InAppManager();
    ~InAppManager();
    InAppManager(const InAppManager&) = delete;
    InAppManager& operator=(const InAppManager&) = delete;

    // Starts the purchase through the device; false when refused (no device, unknown to the
    // device, already pending, owned). A refusal by the device shows "SHOP_INAPP_ERROR"; an
    // owned product (the one asked for, or the one sold in its place) never reaches the device:
    // refuseOwned answers.
    bool buy(const std::string& id);
    bool isPending(const std::string& id) const;
    // Whether the product is owned: its handler says it is not consumable, and a purchase of
    // it, or of another product that is not consumable and whose handler names the same goods,
    // is recorded as bought or delivered (statuses 1 to 3; 0 is no known purchase, 4 was
    // consumed). The one check of ownership: buy, the questions that lead to a purchase, the
    // shop entries' "owned" state and the product to advertise all ask it. A consumable
    // product, or one nobody handles, is never owned.
    bool isOwned(const std::string& productId) const;
    // For an owned product: the plain box "SHOP_ALREADY_BOUGHT" with "DISMISS" and true (the
    // caller asks nothing and buys nothing); false, nothing shown, otherwise.
    bool refuseOwned(const std::string& productId) const;

    // The device's answers (any thread; handed to the main thread).
    void onPurchaseAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                          const std::string& error);
    void onConsumeAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                         const std::string& error);

    // The completions the device keeps for outcomes the platform reports by itself: they act
    // as the answers to `buy` and to a consumption (any thread; nothing once the manager is
    // gone). storeDeviceCompletions hands both to the device.
    BuyInAppCallback purchaseCompletion();
    BuyInAppCallback consumeCompletion();
    void storeDeviceCompletions(Device& device);

    // The record file: the document folder's "purchases.xml" unless set.
    void setFilePath(const std::string& path) { filePath_ = path; }
    std::string filePath() const;
    // Re-reads the records. A file that is there but cannot be read or parsed (no regular
    // file, larger than kMaxFileBytes) is kept aside ("purchases.xml.bad") before anything
    // replaces it, and is never written over when no copy could be made; its records are not
    // processed.
    void load();
    bool save() const;
    // One processing pass when one is due; answers whether another pass follows.
    bool update();
    // One bonus-pack handler per product id the configuration defines (keys in ascending byte
    // order; of two keys with one id the later one's handler is kept).
    void registerHandlers(const Config& config);
    // The handler of a product id (owned); a later one for the same id replaces it.
    void setHandler(const std::string& productId, std::unique_ptr<InAppHandler> handler);
    InAppHandler* getHandler(const std::string& productId) const;
    // A copy of the records in key order.
    std::vector<std::pair<std::string, Purchase>> records() const;
    // The text of the box for a failed purchase: the error when the string table translates it
    // (without a string table: when it is not empty), else "SHOP_INAPP_ERROR".
    static std::string errorText(const std::string& error);
    // The key of a record: the receipt, else "_" and the product id.
    static std::string recordKey(const std::string& receipt, const std::string& productId);

    // The product ids, one per definition, in the order of the definitions and price entries.
    const std::vector<std::string>& getProductList() const { return productList_; }
    // Asks the device for the earlier purchases: it fills a list of its own (product ids and
    // receipts, under the list's lock) and answers through completionCallback; each pair that
    // has no record yet becomes one at status 1 (a pair without receipt when no purchase of
    // that product without receipt is recorded) and is delivered.
    void restorePurchases();
    // The callback handed to the device with the restored list; it counts the retrievals and
    // does nothing once the manager is gone.
    std::function<void(bool)> completionCallback();
    int getRetrievals() const { return pending_->retrievals; }

    // The device's answer to the price request: with the prices reported, the cheapest mana
    // product is chosen from them; otherwise the product lists are rebuilt (and the prices asked
    // for again) 10 seconds later, until the device reports them.
    void onPricesAnswer();
    // The price retry is scheduled.
    bool isPriceRetryScheduled() const;

    // The device's price entries (product id and price text), in the order of the product
    // list; a copy, taken under the entries' lock. Empty before the first request.
    PriceList priceEntries() const;
    // The entry of a product id (a copy); false when the id is empty or has no entry.
    bool getPriceEntry(const std::string& id, PriceListEntry& entry) const;
    // Prices can be shown: the entries' lock is free at once and the device reports its
    // price list retrieved.
    bool arePricesReady() const;

private:
    struct Life {
        std::mutex lock;
        InAppManager* owner = nullptr;
    };
    // Runs `job` on the main thread while this manager lives: at once on it (or when there is
    // no application), otherwise through the application's set-up queue.
    void onMainThread(std::function<void(InAppManager&)> job);
    static void runForOwner(const std::weak_ptr<Life>& weak, std::function<void(InAppManager&)> job);
    void purchaseAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                        const std::string& error);
    void consumeAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                       const std::string& error);
    void removePending(const std::string& productId);
    void onPurchased(const std::string& productId, const std::string& receipt);
    void inAppConsumed(const std::string& productId, const std::string& receipt);
    void onRestored(bool success);
    bool processRecords();
    bool deliver(const std::string& key, Purchase& record);
    bool requestConsume(Purchase& record);
    bool isConsumable(const std::string& productId) const;
    // The goods its handler names; the id itself when it names none.
    std::string goodsOf(const std::string& productId) const;
    // A fresh key for an answer without receipt (never one a record holds already).
    std::string emptyReceiptKey(const std::string& productId);
    bool isNotedDelivered(const std::string& key) const;
    void noteDelivered(const std::string& key, bool delivered);

    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    std::string filePath_;
    mutable std::recursive_mutex recordsLock_;
    std::map<std::string, std::shared_ptr<Purchase>> records_;
    std::map<std::string, uint32_t> emptyReceiptCount_;  // per product id, guarded by recordsLock_
    std::atomic<bool> needsProcessing_{false};
    std::map<std::string, std::unique_ptr<InAppHandler>> handlers_;
    struct PendingSet {
        std::recursive_mutex lock;
        std::multiset<std::string> ids;
        std::atomic<int> retrievals{0};
        std::atomic<int> answers{0};
    };
    std::vector<Product> products_;  // one per key, in key order
    std::shared_ptr<PendingSet> pending_ = std::make_shared<PendingSet>();
    std::vector<std::string> productList_;  // the ids of products_, in the same order
    // The earlier purchases the device reports (two lists of one length: product ids and
    // receipts), under their own lock; kept while an answer may come.
    struct RestoredState {
        Mutex lock;
        std::vector<std::string> ids;
        std::vector<std::string> receipts;
    };
    std::shared_ptr<RestoredState> restored_ = std::make_shared<RestoredState>();
    mutable gamedata::BadFileGuard fileGuard_;
    // The price texts the device fills (under their own lock, so a late answer finds them).
    struct PriceState {
        Mutex lock;
        PriceList list;
        bool inside = true;     // the request is still running on the caller's stack
        bool answered = false;  // it answered meanwhile
    };
    std::shared_ptr<PriceState> prices_;
    void copyPrices();
    // Rebuilds the product lists once when the scheduler fires.
    class PriceRetry : public TimerListener {
    public:
        explicit PriceRetry(InAppManager& owner) : owner_(owner) {}
        ~PriceRetry();
        void onTimer(double& elapsed) override;
        void schedule();
        bool isScheduled() const;

    private:
        InAppManager& owner_;
        Application* app_ = nullptr;  // whose scheduler holds the timer
    };
    PriceRetry priceRetry_{*this};
};

// The product whose price the shop compares others with: "mana200" at start and after every
// rebuild of the product lists, then the one chosen from the device's prices. Any thread.
std::string cheapestManaProduct();
void setCheapestManaProduct(const std::string& id);

// True while the starter-kit offer may be shown: not disabled ("disable_starter_kit_inapp"),
// not bought ("social_net_starter_kit_bought") and now minus "notify_first_run_time" at most
// "social_net_starter_kit_timeout" seconds. A first run after now (the clock was set back)
// counts as running: the offer is open, and its countdown shows at most the whole timeout.
bool isStarterKitOfferOpen();
// The end of the starter-kit offer: "notify_first_run_time" plus the timeout, in seconds.
int64_t starterKitOfferEnd();
