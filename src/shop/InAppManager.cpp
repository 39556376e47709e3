/*
 * Takes a store purchase from the press of a button to delivered goods and keeps its record in a
 * file. buy asks the device; the answer is moved to the main thread, recorded as bought and saved,
 * and later calls of update deliver it through the product's handler and then ask for its
 * consumption. reload has to run first, since it builds the handlers, reads the records and
 * requests the prices. Callbacks reach the manager only through a weak handle, and the pending
 * ids, the records and the price texts are each guarded by their own lock.
 */
#include "shop/InAppManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/WaitScreen.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "core/EventDispatcher.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/InAppHandler.h"
#include "shop/InAppHandlerBonusPack.h"
#include "core/JEvent.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "ofLog.h"

namespace {

// Compared with product ids, not with configuration keys. This product's bonus period is counted
// from the first run, and getBonusOfferProduct judges it by its own offer rules.
const char* const kStarterKit = "inappStarterKit";

// The configuration keys of the products (those that begin with "inapp"), sorted, each once.
std::vector<std::string> inappKeys(const Config& config) {
    std::vector<std::string> keys;
    config.collectKeysWithPrefix("inapp", keys);
    // unique drops only neighbouring duplicates, so the sort must come first. The fixed order also
    // settles which of two keys defining one id wins.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// The number the decimal digits of a price text make together ("$1.99" gives 199); 0 for none.
uint64_t priceDigits(const std::string& price) {
    uint64_t value = 0;
    for (char c : price) {
        if (c < '0' || c > '9') continue;
        // Below this bound value * 10 + 9 still fits into 64 bits. The digits read so far are
        // kept, so an overlong text gives a huge number and not a wrapped small one.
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

// Goods are saved with the settings but statuses in the purchase file. This value bridges the
// moment between the two writes, so that a stop there does not grant the goods twice.
const char* const kDeliveredKey = "inapp_delivered";

// A record of that product and receipt under any key.
bool hasPurchaseRecord(const std::map<std::string, std::shared_ptr<InAppManager::Purchase>>& records,
                       const std::string& productId, const std::string& receipt) {
    // Walks the values because a record's key need not be its receipt: the second product of a
    // shared receipt is stored under a numbered key.
    for (const auto& entry : records)
        if (entry.second->name == productId && entry.second->receipt == receipt) return true;
    return false;
}

void dispatchJson(const std::string& name, const std::string& json) {
    // The event is a local and is gone when this returns, so a listener must copy what it needs
    // later.
    JEvent event(name, nullptr, json);
    EventDispatcher::instance().dispatch(&event);
}

// A purchase event with {"id": ..., "ticket": ...} (or {"id": ...} alone).
void postEvent(const std::string& name, const std::string& id, const std::string& ticket, bool withTicket) {
    if (withTicket) {
        dispatchJson(name, jsonText(id, ticket));
        return;
    }
    JsonDocument doc(std::string("{}"));
    doc.getOrAddMember("id", JSON_STRING).setString(id);
    dispatchJson(name, doc.toJson());
}

// "event_inapp_error" with {"id": ..., "error": ...}.
void postError(const std::string& id, const std::string& error) {
    JsonDocument doc(std::string("{}"));
    doc.getOrAddMember("id", JSON_STRING).setString(id);
    doc.getOrAddMember("error", JSON_STRING).setString(error);
    dispatchJson("event_inapp_error", doc.toJson());
}

// The player declined: the stores' "inapp_user_cancelled" and the desktop device's emulated
// store's "User Canceled" (its "No").
bool isCancellation(const std::string& error) { return error == "inapp_user_cancelled" || error == "User Canceled"; }

// A failed purchase or consumption: the error's own text when the string table translates it,
// otherwise "SHOP_INAPP_ERROR".
void reportError(const std::string& error) {
    if (Application* app = Application::instance())
        app->showPlainMessageBox(InAppManager::errorText(error), nullptr, 0, "DISMISS", std::string());
}

}  // namespace

// A product added this way has no key: getProductById finds it, but it has no "_x2" twin and
// getProductBonus gives it no bonus.
void InAppManager::addProduct(const std::string& id, const std::string& price) {
    Product product;
    product.id = id;
    product.price = price;
    addProduct(product);
}

// Id and key together identify a definition. One id under two keys gives two products and stands
// twice in productList_; the same pair again is replaced in place. So both lists keep the same
// length and order, which copyPrices relies on when it matches by index.
void InAppManager::addProduct(const Product& product) {
    if (product.id.empty()) return;
    for (Product& existing : products_) {
        if (existing.id != product.id || existing.key != product.key) continue;
        existing = product;
        return;
    }
    products_.push_back(product);
    productList_.push_back(product.id);
}

// Rebuilds the product list and asks the device for prices; reload and the retry timer both come
// here. Product pointers handed out earlier are invalid afterwards, so they must not be kept
// across a call.
void InAppManager::loadProducts(const Config& config) {
    products_.clear();
    productList_.clear();
    // Dropping the state also disowns an earlier request: its late answer finds the weak pointer
    // expired, or a state other than the current one.
    prices_.reset();
    Device* device = Device::instance();
    // a device that offers no purchases gets no products and is asked for no prices
    if (!device || !device->hasInApp()) {
        setCheapestManaProduct("mana200");
        return;
    }
    for (const std::string& key : inappKeys(config)) {
        JsonDocument value(config.getString(key));
        const JsonValue root = value.getRoot();
        // Other settings share the prefix and are sorted out here: "inapp_delivered", for example,
        // holds an array and is no product.
        if (root.getType() != JSON_OBJECT || root.childCount() == 0) continue;
        Product product;
        product.id = root.getMember("id").asString();
        product.what = root.getMember("what").asString();
        product.key = key;
        // each key is a definition of its own, also when another key names the same id
        addProduct(product);
    }
    if (productList_.empty()) {
        setCheapestManaProduct("mana200");
        return;
    }
    // the device writes the texts into a list of its own, which lives as long as an answer may
    // come; an answer given inside the request is taken once the lists are complete
    std::shared_ptr<PriceState> state = std::make_shared<PriceState>();
    // One entry per definition in the order of products_, with an empty price until the device
    // writes one.
    for (const std::string& id : productList_) state->list.push_back(PriceListEntry{id, std::string()});
    prices_ = state;
    std::weak_ptr<Life> weak = life_;
    std::weak_ptr<PriceState> weakState = state;
    device->retrievePriceList(state->list, &state->lock, [weak, weakState]() {
        std::shared_ptr<PriceState> answered = weakState.lock();
        if (!answered) return;
        {
            // The lock decides whether the request has returned yet. Before that the answer leaves
            // only a mark, because the lists are still being set up; the guard ends before the job
            // runs, as onPricesAnswer needs the lock itself.
            ScopedLock guard(answered->lock);
            if (answered->inside) {
                answered->answered = true;
                return;
            }
        }
        // The job may wait for the main thread while another loadProducts runs, so the state is
        // compared with the current one before the answer counts.
        runForOwner(weak, [weakState](InAppManager& manager) {
            if (manager.prices_ == weakState.lock()) manager.onPricesAnswer();
        });
    });
    bool answeredInside = false;
    {
        // Clearing one flag and reading the other under a single lock leaves no gap: an answer
        // from another thread either has left its mark by now or goes through the callback's own
        // path, so it is neither lost nor handled twice.
        ScopedLock guard(state->lock);
        state->inside = false;
        answeredInside = state->answered;
    }
    copyPrices();
    // Set before the answer is handled: the other way round, the default would replace the product
    // that onPricesAnswer found.
    setCheapestManaProduct("mana200");
    if (answeredInside) onPricesAnswer();
}

// When several keys share the id, the first definition in key order answers. The pointer leads
// into products_ and holds until that list changes.
const InAppManager::Product* InAppManager::getProductById(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const Product& product : products_)
        if (product.id == id) return &product;
    return nullptr;
}

// With the setting on and an offer of type 2 running for "inapp3", this gives "inapp3_x2";
// otherwise the key comes back unchanged.
std::string InAppManager::offerKey(const std::string& key) {
    Config* config = Commodity::config();
    if (config && config->getBool("inapp_mulx2_bonuses_enabled") && AutoOffers::instance().getOfferBonusType(key) == 2)
        return key + "_x2";
    return key;
}

const InAppManager::Product* InAppManager::getProductByKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    // during a mana-x2 offer the product of the key's "_x2" twin is sold in its place
    const std::string offered = offerKey(key);
    // If no product is defined under the twin's key, the search falls through to the plain key, so
    // a running offer cannot make a product disappear.
    if (offered != key) {
        for (const Product& product : products_)
            if (product.key == offered) return &product;
    }
    for (const Product& product : products_)
        if (product.key == key) return &product;
    return nullptr;
}

// Takes the pack from the first source that has one: the product's definition, then the device,
// then a running automatic action. A null pack means no bonus. The times may be set even then, so
// callers must test the pack first.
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
    // The starter kit ignores "bonusEndTime": its period runs from the first run for the
    // configured timeout.
    if (product.id == kStarterKit) {
        bonus.endTime = starterKitOfferEnd();
        bonus.startTime = config->getStamp("notify_first_run_time");
    } else {
        const JsonValue end = root.getMember("bonusEndTime");
        if (end.getType() == JSON_INT) {
            bonus.endTime = end.asInt();
        } else if (end.getType() == JSON_FLOAT) {
            const double seconds = double(end.asFloat());
            // Converting an infinite or NaN value to an integer is undefined, so such a value
            // becomes 0, which isBonusActive reads as no end. A finite 12.7 gives 12.
            bonus.endTime = std::isfinite(seconds) ? int64_t(std::trunc(seconds)) : 0;
        }
    }
    // the platform's own bonus, for a product that has none of its own
    Device* device = Device::instance();
    // The device is asked only while no pack has been found, so a definition's own bonus has
    // precedence. An unknown pack name leaves the times as they were.
    const InAppBonus own = (device && !bonus.pack) ? device->getInAppBonus(product.id) : InAppBonus();
    if (BonusPack* ownPack = (!own.pack.empty() && registry) ? registry->getBonusPack(own.pack) : nullptr) {
        bonus.pack = ownPack;
        bonus.endTime = own.endTime;
    }
    // the bonus of a running automatic action
    const AutoAction* actions = AutoAction::instance();
    const AutoAction::ActionData* action = actions ? actions->findAction(product.id) : nullptr;
    // The price must have arrived from the store before an automatic action counts.
    if (!bonus.pack && !product.price.empty() && action && registry) {
        bonus.pack = registry->getBonusPack(action->bonusPackName());
        const uint32_t timeout = config->hasKey("auto_action_timeout") ? config->getUInt("auto_action_timeout") : 7200;
        // Both parts are widened before the sum, so it cannot wrap at 32 bits. An action started
        // at 1000 without a configured timeout ends at 1000 + 7200 = 8200.
        bonus.endTime = int64_t(action->startTime) + int64_t(timeout);
        bonus.startTime = int64_t(action->startTime);
    }
    return bonus;
}

bool InAppManager::isBonusActive(const Product& product) const {
    const ProductBonus bonus = getProductBonus(product);
    const int64_t now = Commodity::now();
    // The last second still counts: a bonus ending at 500 is active at 500 and over at 501. An end
    // of 0 means it has none.
    return bonus.pack && (bonus.endTime == 0 || bonus.endTime >= now);
}

// Picks the product to advertise: the cheapest one that has a bonus pack and is not owned, or an
// empty text. Of "$1.99" (199) and "$0.99" (99) the second wins; on equal prices the earlier
// definition stays.
std::string InAppManager::getBonusOfferProduct(bool allowStarterKit) const {
    std::string chosen;
    uint64_t chosenPrice = 0;
    for (const Product& definition : products_) {
        const Product* product = &definition;
        const std::string& id = definition.id;
        if (id == kStarterKit) {
            // An open starter kit ends the search at once, even when a cheaper product was already
            // chosen. When closed or not allowed, it is passed over and is not compared by price.
            if (allowStarterKit && isStarterKitOfferOpen()) return id;
            continue;
        }
        if (!getProductBonus(*product).pack || isOwned(id)) continue;
        const uint64_t price = priceDigits(product->price);
        if (chosen.empty() || price < chosenPrice) {
            chosen = id;
            chosenPrice = price;
        }
    }
    return chosen;
}

// The handlers come first because load marks the records for processing, and deliver can do
// nothing for a product without a handler. The price request comes last, as its answer may arrive
// inside the call.
void InAppManager::reload() {
    Config* config = Commodity::config();
    if (config) registerHandlers(*config);
    load();
    if (config) loadProducts(*config);
}

// Asks for the id as it was sent to the store. While a doubling offer runs, that is the twin's id
// and not the one the button named.
bool InAppManager::isPending(const std::string& id) const {
    std::lock_guard<std::recursive_mutex> guard(pending_->lock);
    return pending_->ids.count(id) != 0;
}

const char* const InAppManager::kFileName = "purchases.xml";

InAppManager::InAppManager() { life_->owner = this; }

// A callback that has just turned its weak handle into a strong one finds no owner here and drops
// its job.
InAppManager::~InAppManager() {
    std::lock_guard<std::mutex> guard(life_->lock);
    life_->owner = nullptr;
}

void InAppManager::onMainThread(std::function<void(InAppManager&)> job) { runForOwner(life_, std::move(job)); }

// Off the main thread this queues itself as a module step and returns; on it, or when there is no
// application, the job runs before the call returns. Callers must therefore be ready for both, and
// the job needs its own copies of the arguments.
void InAppManager::runForOwner(const std::weak_ptr<Life>& weak, std::function<void(InAppManager&)> job) {
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        app->addModuleStep([weak, job]() { runForOwner(weak, job); });
        return;
    }
    InAppManager* owner = nullptr;
    if (std::shared_ptr<Life> life = weak.lock()) {
        std::lock_guard<std::mutex> guard(life->lock);
        owner = life->owner;
    }
    // the manager goes only on the main thread, so it stays for the call; no lock is held
    // during it, so the job may start purchases whose answers come at once
    if (owner) job(*owner);
}

// True means the store was asked or an offer's box took the press over. The id is first exchanged
// for the product sold in its place, and the pending entry, the store's answer and the record then
// go by that id.
bool InAppManager::buy(const std::string& id) {
    if (id.empty()) return false;
    std::string target = id;
    const Product* product = getProductById(id);
    if (product) {
        if (const Product* offered = getProductByKey(product->key)) target = offered->id;
    }
    // an owned product never reaches the store again, whatever the page that asked shows
    if (refuseOwned(id) || (target != id && refuseOwned(target))) return false;
    if (WaitScreen* wait = WaitScreen::current()) wait->show();
    if (product) {
        // Comes before the pending entry is made, so an intercepted press leaves nothing to take
        // back.
        if (AutoOffers::instance().interceptPurchase(product->key)) {
            // the offer's box answers the press: nothing waits for the store
            if (WaitScreen* wait = WaitScreen::current()) wait->hide();
            return true;
        }
    }
    Device* device = Device::instance();
    Config* config = Commodity::config();
    // With this setting no pending entry is kept, so a repeated press goes to the store again.
    // removePending reads the same setting and treats such an answer as expected.
    const bool untracked = config && config->getBool("disable_inapp_request");
    bool started = false;
    {
        // Held across the device call. The mutex has to be recursive: an answer given inside
        // buyInApp on the main thread runs purchaseAnswer at once, and removePending takes this
        // lock a second time.
        std::unique_lock<std::recursive_mutex> guard(pending_->lock);
        if (!untracked) {
            // The same product is not asked for twice while its first answer is awaited.
            if (pending_->ids.count(target) != 0) return false;
            // noted before the device is asked, so an answer given inside buyInApp finds it
            pending_->ids.insert(target);
        }
        // whole seconds, which do not wrap at 2^32 s as their low 32 bits would
        if (config) config->setStamp("inapp_pressed", Commodity::now());
        // the answer holds the manager only weakly: a late answer after it went is dropped
        std::weak_ptr<Life> weak = life_;
        std::weak_ptr<PendingSet> pendingWeak = pending_;
        started = device && device->buyInApp(target, [weak, pendingWeak](const std::string& product,
                                                                          const std::string& ticket, int32_t success,
                                                                          const std::string& error) {
            std::shared_ptr<PendingSet> set = pendingWeak.lock();
            if (set) ++set->answers;
            runForOwner(weak, [product, ticket, success, error](InAppManager& manager) {
                manager.purchaseAnswer(product, ticket, success, error);
            });
        });
        // The device refused, so the note is taken back. Erasing by iterator removes one entry,
        // where erasing by value would remove all equal ones. If an answer inside the call has
        // already removed it, find comes back empty-handed.
        if (!started && !untracked) {
            std::multiset<std::string>::iterator it = pending_->ids.find(target);
            if (it != pending_->ids.end()) pending_->ids.erase(it);
        }
    }
    if (!started) {
        if (Application* app = Application::instance())
            app->showPlainMessageBox("SHOP_INAPP_ERROR", nullptr, 0, "DISMISS", std::string());
        if (WaitScreen* wait = WaitScreen::current()) wait->hide();
    }
    return started;
}

// The entry for an answer from another thread: the arguments are copied into the job, since the
// caller's strings may be gone by the time it runs.
void InAppManager::onPurchaseAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                                    const std::string& error) {
    onMainThread([productId, receipt, success, error](InAppManager& manager) {
        manager.purchaseAnswer(productId, receipt, success, error);
    });
}

void InAppManager::onConsumeAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                                   const std::string& error) {
    onMainThread([productId, receipt, success, error](InAppManager& manager) {
        manager.consumeAnswer(productId, receipt, success, error);
    });
}

// Whatever the outcome, the wait screen goes and the pending entry is removed first, so the player
// is not left blocked and the product can be asked for again.
void InAppManager::purchaseAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                                  const std::string& error) {
    if (WaitScreen* wait = WaitScreen::current()) wait->hide();
    removePending(productId);
    if (success) {
        onPurchased(productId, receipt);
        return;
    }
    // The store still holds an earlier purchase. A consumable one is consumed so that it can be
    // bought again; for a product that is not consumable, nothing more happens here. No error
    // event is posted in either case.
    if (error == "already_owned") {
        if (isConsumable(productId)) {
            if (Device* device = Device::instance()) device->consumeInApp(productId, std::string(), BuyInAppCallback());
        }
        return;
    }
    // Counts as neither success nor failure: no box, no event and no record. The purchase is
    // recorded when a later answer reports success.
    if (error == "inapp_pending") return;
    // Declining shows no box, but the event still goes out, so listeners learn that the purchase
    // has ended.
    if (!isCancellation(error)) reportError(error);
    postError(productId, error);
}

// After a failure the record stays at kConsumeRequested, which processRecords passes over, so it
// is not asked for again in this session. The file holds it as kDelivered, and the next load makes
// it due again.
void InAppManager::consumeAnswer(const std::string& productId, const std::string& receipt, int32_t success,
                                 const std::string& error) {
    removePending(productId);
    if (success) {
        inAppConsumed(productId, receipt);
        return;
    }
    if (isCancellation(error) || error == "inapp_pending") return;
    reportError(error);
}

void InAppManager::removePending(const std::string& productId) {
    Config* config = Commodity::config();
    // Without tracking there is no entry to find, so the answer counts as removed from the start.
    bool removed = config && config->getBool("disable_inapp_request");
    {
        std::lock_guard<std::recursive_mutex> guard(pending_->lock);
        std::multiset<std::string>::iterator it = pending_->ids.find(productId);
        if (it != pending_->ids.end()) {
            pending_->ids.erase(it);
            removed = true;
        }
    }
    // Called after the lock is released. An answer nobody was waiting for does not reach the
    // automatic action while tracking is on.
    if (removed && AutoAction::instance()) AutoAction::instance()->onPurchaseAnswer(productId);
}

// Gives a text key and not the translated text. An error the string table cannot translate becomes
// the general one; when there is no table at all, it is passed on as it is.
std::string InAppManager::errorText(const std::string& error) {
    if (error.empty()) return "SHOP_INAPP_ERROR";
    if (const Localization* localization = Localization::instance())
        return localization->getString(error, true).empty() ? "SHOP_INAPP_ERROR" : error;
    return error;
}

// The receipt itself is the key. Without one, the product "gold" gives "_gold", to which
// emptyReceiptKey adds a number.
std::string InAppManager::recordKey(const std::string& receipt, const std::string& productId) {
    return receipt.empty() ? "_" + productId : receipt;
}

// The caller must hold recordsLock_, as the counter and the search belong together. The first
// purchase of "gold" gives "_gold#000001", the next "_gold#000002"; if that key is taken, the loop
// goes on to 3.
std::string InAppManager::emptyReceiptKey(const std::string& productId) {
    // zero-padded, so the file (written in key order) keeps the order of the purchases and a
    // reload numbers them the same way; a number whose key a receipt holds already is passed
    // over, so no record is replaced
    std::string key;
    do {
        const uint32_t next = ++emptyReceiptCount_[productId];
        char number[16];
        std::snprintf(number, sizeof number, "#%06u", unsigned(next));
        key = recordKey(std::string(), productId) + number;
    } while (records_.count(key) != 0);
    return key;
}

// Records the purchase and leaves the delivery to update. A purchase without a receipt gets a new
// record each time, because two of them cannot be told apart. An answer with a receipt already
// recorded for the product ends early: only the first of the two events goes out and nothing is
// written.
void InAppManager::onPurchased(const std::string& productId, const std::string& receipt) {
    postEvent("event_inapp_buy", productId, receipt, true);
    {
        std::lock_guard<std::recursive_mutex> guard(recordsLock_);
        std::string key;
        if (receipt.empty()) {
            key = emptyReceiptKey(productId);
        } else {
            key = recordKey(receipt, productId);
            std::map<std::string, std::shared_ptr<Purchase>>::iterator it = records_.find(key);
            if (it != records_.end()) {
                if (it->second->name == productId) return;  // already recorded
                // the second product of a receipt kept under a key of its own (below)
                if (hasPurchaseRecord(records_, productId, receipt)) return;
                // An example: "r1" is bought for "gold" and undelivered when it is answered for
                // "gems" too. "gold" keeps the key "r1", and "gems" goes under "_gems#000001" with
                // "r1" as its receipt.
                if (it->second->status == kBought) {
                    // an undelivered purchase is never dropped: both stay
                    ofLog(OF_ERROR, "InAppManager: receipt %s answered for %s and %s; both kept", receipt.c_str(),
                          it->second->name.c_str(), productId.c_str());
                    key = emptyReceiptKey(productId);
                } else {
                    records_.erase(it);
                }
            }
        }
        std::shared_ptr<Purchase> record = std::make_shared<Purchase>();
        record->name = productId;
        record->receipt = receipt;
        record->status = kBought;
        records_[key] = record;
    }
    // Written before anything is granted, so a purchase whose delivery is interrupted is found
    // again as bought at the next start.
    save();
    needsProcessing_ = true;
    postEvent("event_inapp_bought", productId, receipt, true);
}

void InAppManager::inAppConsumed(const std::string& productId, const std::string& receipt) {
    {
        std::lock_guard<std::recursive_mutex> guard(recordsLock_);
        std::shared_ptr<Purchase> found;
        // The name is compared as well, because a receipt shared by two products leads to the
        // record of just one of them.
        std::map<std::string, std::shared_ptr<Purchase>>::iterator it = records_.find(recordKey(receipt, productId));
        if (it != records_.end() && it->second->name == productId) found = it->second;
        if (!found && receipt.empty()) {
            // a purchase without receipt: the earliest of that product waiting for its consumption
            for (const auto& entry : records_)
                if (entry.second->name == productId && entry.second->receipt.empty() &&
                    entry.second->status == kConsumeRequested) {
                    found = entry.second;
                    break;
                }
        }
        if (!found) {
            ofLog(OF_ERROR, "%s shouldn't be called for unexpected purchases (\"%s\", \"%s\")",
                  "InAppManager::inAppConsumed", productId.c_str(), receipt.c_str());
            return;
        }
        // The record is kept and not erased, so a receipt that the store reports again is
        // recognised and brings no second delivery.
        found->status = kConsumed;
    }
    save();
}

// Meant to be called repeatedly. A record moves one step per call: a bought one is delivered in
// the first, and its consumption is asked for in the next. False means that nothing is left to do
// for now.
bool InAppManager::update() {
    if (!needsProcessing_) return false;
    needsProcessing_ = processRecords();
    return needsProcessing_;
}

bool InAppManager::processRecords() {
    // A copy of the shared pointers, so handlers and listeners run without the lock and may add
    // records meanwhile; the map can change without disturbing the loop.
    std::vector<std::pair<std::string, std::shared_ptr<Purchase>>> list;
    {
        std::lock_guard<std::recursive_mutex> guard(recordsLock_);
        list.assign(records_.begin(), records_.end());
    }
    // In the loop the call stands left of the "||" on purpose: with the flag first, one delivery
    // would cut off the calls for the records after it.
    bool any = false;
    for (const auto& entry : list) {
        Purchase& record = *entry.second;
        if (record.status == kBought)
            any = deliver(entry.first, record) || any;
        else if (record.status == kDelivered)
            any = requestConsume(record) || any;
    }
    if (any) save();
    return any;
}

// Grants the goods, notes that in the settings, moves the status on and drops the note once the
// file is written. A stop between the grant's save and the file's leaves the note behind, and the
// next start skips the grant. False leaves the record as bought; it is tried again after the next
// purchase, load or restore.
bool InAppManager::deliver(const std::string& key, Purchase& record) {
    InAppHandler* handler = getHandler(record.name);
    if (!handler) return false;
    if (!isNotedDelivered(key)) {
        if (!handler->handle(record.name, record.receipt)) return false;  // stays bought
        // the grant and its note reach the disk together before the record moves on
        noteDelivered(key, true);
    }
    record.status = kDelivered;
    // The store is told after the goods were granted and noted, so a stop before this point does
    // not leave a finished purchase without its goods.
    if (Device* device = Device::instance()) device->finishInApp(InAppInfo(), record.receipt);
    // If the file could not be written, it may still say bought. The note then stays and keeps the
    // goods from being granted again after a restart.
    if (save()) noteDelivered(key, false);
    postEvent("event_inapp_given", record.name, std::string(), false);
    return true;
}

// A product that is not consumable stops at kDelivered for good, and that lasting record is what
// isOwned finds.
bool InAppManager::requestConsume(Purchase& record) {
    InAppHandler* handler = getHandler(record.name);
    if (handler && !handler->isConsumable()) return false;
    // Set before the device is asked: an answer inside the call sets kConsumed, which a later
    // assignment would overwrite.
    record.status = kConsumeRequested;
    std::weak_ptr<Life> weak = life_;
    if (Device* device = Device::instance())
        device->consumeInApp(record.name, record.receipt,
                             [weak](const std::string& product, const std::string& data, int32_t success,
                                    const std::string& error) {
                                 runForOwner(weak, [product, data, success, error](InAppManager& manager) {
                                     manager.consumeAnswer(product, data, success, error);
                                 });
                             });
    // Not reported as a change: the file writes this status as kDelivered, so there is nothing new
    // to save, and update can come to rest.
    return false;
}

// With goods unknown, the product's own id stands in, so two such products are not mistaken for
// the same goods.
std::string InAppManager::goodsOf(const std::string& productId) const {
    const InAppHandler* handler = getHandler(productId);
    const std::string goods = handler ? handler->goods() : std::string();
    return goods.empty() ? productId : goods;
}

// A consumable product is not owned, however often it was bought. Otherwise a purchase of the
// product itself counts, or one of another lasting product with the same goods: if p1 and p2 both
// bring pack X, buying p1 makes p2 owned too.
bool InAppManager::isOwned(const std::string& productId) const {
    const InAppHandler* handler = getHandler(productId);
    if (!handler || handler->isConsumable()) return false;
    // the products of the purchases not consumed, taken under the lock; the handlers read the
    // settings, which are asked without it
    std::set<std::string> bought;
    {
        std::lock_guard<std::recursive_mutex> guard(recordsLock_);
        // Relies on the order of the status values: bought, delivered and consumption requested
        // lie in this range, undetermined and consumed outside it. A purchase still waiting for
        // its delivery therefore counts already.
        for (const auto& entry : records_)
            if (entry.second->status >= kBought && entry.second->status <= kConsumeRequested)
                bought.insert(entry.second->name);
    }
    if (bought.count(productId) != 0) return true;
    const std::string goods = goodsOf(productId);
    for (const std::string& name : bought) {
        const InAppHandler* other = getHandler(name);
        // A consumable purchase with the same goods gives no ownership.
        if (other && !other->isConsumable() && goodsOf(name) == goods) return true;
    }
    return false;
}

// Tells the player as well as answering. buy asks about the second id only when the first was not
// refused, so one press shows one box.
bool InAppManager::refuseOwned(const std::string& productId) const {
    if (!isOwned(productId)) return false;
    ofLog(OF_NOTICE, "InAppManager: %s is owned; not bought again", productId.c_str());
    if (Application* app = Application::instance())
        app->showPlainMessageBox("SHOP_ALREADY_BOUGHT", nullptr, 0, "DISMISS", std::string());
    return true;
}

bool InAppManager::isConsumable(const std::string& productId) const {
    // a product nobody handles is not known to be consumable: consuming an owned one would
    // take it from the player
    InAppHandler* handler = getHandler(productId);
    return handler && handler->isConsumable();
}

// Drops the earlier handlers, also those given through setHandler, so pointers from getHandler
// must not be kept across a reload. Whether the device offers purchases does not matter here:
// records from before can still be delivered.
void InAppManager::registerHandlers(const Config& config) {
    handlers_.clear();
    for (const std::string& key : inappKeys(config)) {
        JsonDocument value(config.getString(key));
        const std::string id = value.getRoot().getMember("id").asString();
        // of two keys that define one id, the later one's handler is kept
        if (!id.empty()) setHandler(id, std::unique_ptr<InAppHandler>(new InAppHandlerBonusPack(*this, key)));
    }
}

void InAppManager::setHandler(const std::string& productId, std::unique_ptr<InAppHandler> handler) {
    if (productId.empty()) return;
    handlers_[productId] = std::move(handler);
}

InAppHandler* InAppManager::getHandler(const std::string& productId) const {
    std::map<std::string, std::unique_ptr<InAppHandler>>::const_iterator it = handlers_.find(productId);
    return it == handlers_.end() ? nullptr : it->second.get();
}

// Gives copies, so the caller can read them without the lock while the records go on changing.
std::vector<std::pair<std::string, InAppManager::Purchase>> InAppManager::records() const {
    std::vector<std::pair<std::string, Purchase>> out;
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    for (const auto& entry : records_) out.emplace_back(entry.first, *entry.second);
    return out;
}

// --- the record file -------------------------------------------------------------------------

std::string InAppManager::filePath() const {
    // A path set beforehand wins. Without an application the bare file name is used, relative to
    // the working directory.
    if (!filePath_.empty()) return filePath_;
    Application* app = Application::instance();
    return app ? app->documentPath(kFileName) : std::string(kFileName);
}

// Replaces the records in memory with those of the file. The counters start again too, so records
// without a receipt get their numbers anew in file order. Without a device the list stays empty
// and the file's state is not judged.
void InAppManager::load() {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    records_.clear();
    emptyReceiptCount_.clear();
    Device* device = Device::instance();
    const std::string path = filePath();
    if (!device) return;
    if (!device->documentFileExists(path)) {
        fileGuard_.usable();  // nothing there to keep
        return;
    }
    std::string text;
    TiXmlDocument document;
    const gamedata::RecordRead read = gamedata::readRecordFile(*device, path, text, kMaxFileBytes);
    if (read != gamedata::RecordRead::Read || (!text.empty() && !parseXmlText(text, &document))) {
        // the undelivered purchases in it are not lost to the next purchase's write
        fileGuard_.unusable(path, "InAppManager", read);
        return;
    }
    fileGuard_.usable();
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* element = root ? root->FirstChildElement("Purchase") : nullptr; element;
         element = element->NextSiblingElement("Purchase")) {
        // a record names its product: one without is no purchase of anything
        if (!element->Attribute("name") || !*element->Attribute("name")) continue;
        std::shared_ptr<Purchase> record = std::make_shared<Purchase>();
        record->name = getXmlAttribute(element, "name", std::string());
        record->receipt = getXmlAttribute(element, "receipt", std::string());
        // A status that is absent, no number or out of range becomes kUndetermined, which
        // processRecords passes over: a damaged entry grants nothing, but it is kept.
        int status = 0;
        if (element->QueryIntAttribute("status", &status) != TIXML_SUCCESS || status < kUndetermined ||
            status > kConsumed)
            status = kUndetermined;
        // The answer to a request from an earlier session may not come any more, so the
        // consumption is due again.
        record->status = status == kConsumeRequested ? kDelivered : status;
        std::string key =
            record->receipt.empty() ? emptyReceiptKey(record->name) : recordKey(record->receipt, record->name);
        // one receipt answered for two products is kept twice (see onPurchased): the second
        // comes back under a key of its own instead of being dropped; of one product and
        // receipt the first element wins
        const auto taken = records_.find(key);
        if (taken != records_.end() && taken->second->name != record->name) {
            if (hasPurchaseRecord(records_, record->name, record->receipt)) continue;
            key = emptyReceiptKey(record->name);
        }
        records_.emplace(key, record);
    }
    // Lets the next update pick up purchases left bought or delivered by the last session.
    needsProcessing_ = true;
}

// Builds the document under the lock and writes it after releasing it, so slow storage does not
// hold up other users of the records. The result matters to deliver, which drops its note only
// after a successful write.
bool InAppManager::save() const {
    TiXmlElement root("Purchases");
    {
        std::lock_guard<std::recursive_mutex> guard(recordsLock_);
        for (const auto& entry : records_) {
            TiXmlElement element("Purchase");
            element.SetAttribute("name", entry.second->name.c_str());
            element.SetAttribute("receipt", entry.second->receipt.c_str());
            // a consumption asked for is asked for again after a restart
            const int status = entry.second->status == kConsumeRequested ? kDelivered : entry.second->status;
            element.SetAttribute("status", status);
            root.InsertEndChild(element);
        }
    }
    // After load found a file it could not read, the guard decides whether it may be replaced yet;
    // until then the records live in memory alone.
    if (!fileGuard_.mayWrite()) {
        ofLog(OF_ERROR, "InAppManager: not saved: the unreadable %s is still in the way", filePath().c_str());
        return false;
    }
    Device* device = Device::instance();
    if (!device || !device->writeFile(filePath(), printXmlDocument(root))) {
        ofLog(OF_ERROR, "InAppManager: %s could not be written", filePath().c_str());
        return false;
    }
    fileGuard_.usable();
    return true;
}

// The keys delivered but not yet written as delivered, in the configuration value
// "inapp_delivered" (a JSON array), saved with the goods.
bool InAppManager::isNotedDelivered(const std::string& key) const {
    Config* config = Commodity::config();
    if (!config) return false;
    // Compares the record's key and not its receipt, so a numbered key must come out the same
    // after a reload for the note to be found.
    JsonDocument noted(config->getString(kDeliveredKey));
    const JsonValue root = noted.getRoot();
    if (root.getType() != JSON_ARRAY) return false;
    for (int i = 0; i < root.childCount(); ++i)
        if (root.getElement(i).asString() == key) return true;
    return false;
}

// Adds or removes one key and saves the settings at once, together with the goods just granted.
// The key is taken out first in either case, so adding it twice leaves one entry. An empty list is
// stored as an empty text.
void InAppManager::noteDelivered(const std::string& key, bool delivered) {
    Config* config = Commodity::config();
    if (!config) return;
    JsonDocument noted(config->getString(kDeliveredKey));
    std::vector<std::string> keys;
    const JsonValue root = noted.getRoot();
    if (root.getType() == JSON_ARRAY)
        for (int i = 0; i < root.childCount(); ++i) keys.push_back(root.getElement(i).asString());
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    if (delivered) keys.push_back(key);
    if (keys.empty()) {
        config->setString(kDeliveredKey, std::string());
    } else {
        JsonDocument out(std::string("[]"));
        const JsonValue array = out.getRoot();
        for (const std::string& k : keys) array.getOrAddMember("", JSON_STRING).setString(k);
        config->setString(kDeliveredKey, out.toJson());
    }
    // A failed save is only logged: the goods are already granted in memory, and the delivery goes
    // on.
    if (!config->save()) ofLog(OF_ERROR, "InAppManager: the settings could not be saved after a delivery");
}

// --- the device's own reports -------------------------------------------------------------------

BuyInAppCallback InAppManager::purchaseCompletion() {
    // The same path as the callback in buy, for answers the device gives without a call of buy
    // waiting. With no pending entry, removePending does nothing more, and a success is recorded
    // as usual.
    std::weak_ptr<Life> weak = life_;
    std::weak_ptr<PendingSet> pendingWeak = pending_;
    return [weak, pendingWeak](const std::string& product, const std::string& ticket, int32_t success,
                               const std::string& error) {
        if (std::shared_ptr<PendingSet> set = pendingWeak.lock()) ++set->answers;
        runForOwner(weak, [product, ticket, success, error](InAppManager& manager) {
            manager.purchaseAnswer(product, ticket, success, error);
        });
    };
}

BuyInAppCallback InAppManager::consumeCompletion() {
    std::weak_ptr<Life> weak = life_;
    return [weak](const std::string& product, const std::string& data, int32_t success, const std::string& error) {
        runForOwner(weak, [product, data, success, error](InAppManager& manager) {
            manager.consumeAnswer(product, data, success, error);
        });
    };
}

// Both completions hold the manager weakly, so the device may keep them longer than the manager
// lives.
void InAppManager::storeDeviceCompletions(Device& device) {
    device.setPurchaseCompletion(purchaseCompletion());
    device.setConsumeCompletion(consumeCompletion());
}

// --- restoring ---------------------------------------------------------------------------------

std::function<void(bool)> InAppManager::completionCallback() {
    std::weak_ptr<PendingSet> weakPending = pending_;
    std::weak_ptr<Life> weak = life_;
    return [weakPending, weak](bool success) {
        if (std::shared_ptr<PendingSet> state = weakPending.lock()) ++state->retrievals;
        runForOwner(weak, [success](InAppManager& manager) { manager.onRestored(success); });
    };
}

// The device fills two parallel lists in the shared state under their lock; the records are
// touched only when the answer reaches onRestored.
void InAppManager::restorePurchases() {
    Device* device = Device::instance();
    if (!device) return;
    std::shared_ptr<RestoredState> state = restored_;
    device->retrievePurchases(state->ids, state->receipts, &state->lock, completionCallback());
}

void InAppManager::onRestored(bool success) {
    if (!success) return;
    // The pairs are copied out first, so the lock shared with the device is released before the
    // records are locked and the two are not held together.
    std::vector<std::pair<std::string, std::string>> pairs;
    {
        std::shared_ptr<RestoredState> state = restored_;
        ScopedLock guard(state->lock);
        // An id and a receipt belong together by index. If the lists differ in length, the surplus
        // is ignored: three ids and two receipts give two pairs.
        const size_t count = std::min(state->ids.size(), state->receipts.size());
        for (size_t i = 0; i < count; ++i) pairs.emplace_back(state->ids[i], state->receipts[i]);
    }
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(recordsLock_);
        for (const auto& pair : pairs) {
            const std::string& id = pair.first;
            const std::string& receipt = pair.second;
            if (id.empty()) continue;
            std::string key;
            if (receipt.empty()) {
                // a purchase without receipt is known when one of that product without receipt is
                if (hasPurchaseRecord(records_, id, receipt)) continue;
                key = emptyReceiptKey(id);
            } else {
                key = recordKey(receipt, id);
                // A known receipt is passed over whatever its status, so restoring does not
                // deliver a purchase again that was already delivered or consumed.
                if (records_.count(key) != 0) continue;
            }
            std::shared_ptr<Purchase> record = std::make_shared<Purchase>();
            record->name = id;
            record->receipt = receipt;
            record->status = kBought;
            records_[key] = record;
            changed = true;
        }
    }
    if (!changed) return;
    // As in onPurchased, the new records reach the file before update may deliver them.
    save();
    needsProcessing_ = true;
}

int64_t starterKitOfferEnd() {
    Config* config = Commodity::config();
    if (!config) return 0;
    // whole seconds: a first run past 2^32 s is no first run in 1970
    const int64_t first = config->getStamp("notify_first_run_time");
    const int64_t timeout = config->getUInt("social_net_starter_kit_timeout");
    // Compares before adding, since the sum could overflow; it stops at the largest value instead.
    // A first run at 1000 with a timeout of 3600 ends at 4600.
    return first > INT64_MAX - timeout ? INT64_MAX : first + timeout;
}

bool isStarterKitOfferOpen() {
    Config* config = Commodity::config();
    if (!config) return false;
    if (config->getBool("disable_starter_kit_inapp")) return false;
    if (config->getBool("social_net_starter_kit_bought")) return false;
    // a timed offer in the starter kit's place
    if (AutoOffers::instance().getOfferBonusType("inapp3") != -1) return false;
    // a first run after now (the clock was set back) counts as running: the offer is open
    const int64_t since = Commodity::now() - config->getStamp("notify_first_run_time");
    // With a timeout of 3600 the offer is open at 3600 seconds and closed at 3601. A negative
    // difference, such as -50, passes too.
    return since <= int64_t(config->getUInt("social_net_starter_kit_timeout"));
}

// --- prices ------------------------------------------------------------------------------------

namespace {

std::mutex& cheapestLock() {
    static std::mutex* lock = new std::mutex();  // kept to the end of the process
    return *lock;
}

// Hands out a reference to the shared text, so the caller must hold cheapestLock() for as long as
// it uses it.
std::string& cheapestText() {
    static std::string* text = new std::string("mana200");
    return *text;
}

}  // namespace

std::string cheapestManaProduct() {
    std::lock_guard<std::mutex> guard(cheapestLock());
    return cheapestText();
}

void setCheapestManaProduct(const std::string& id) {
    std::lock_guard<std::mutex> guard(cheapestLock());
    cheapestText() = id;
}

void InAppManager::copyPrices() {
    std::shared_ptr<PriceState> state = prices_;
    if (!state) return;
    // Matched by index, with the name as a check. A product added after the request has no entry
    // and keeps the price it has.
    ScopedLock guard(state->lock);
    // one entry per definition, in the same order
    for (size_t i = 0; i < products_.size() && i < state->list.size(); ++i)
        if (state->list[i].name == products_[i].id) products_[i].price = state->list[i].price;
}

// Takes over the prices if they are complete, otherwise plans another request. The lock is only
// tried, so the main thread does not wait for a device still writing its list, and it is released
// again because copyPrices takes it itself.
void InAppManager::onPricesAnswer() {
    std::shared_ptr<PriceState> state = prices_;
    Device* device = Device::instance();
    if (state && state->lock.tryLock()) {
        state->lock.unlock();
        if (device && device->isPriceListRetrived() == 0) {
            copyPrices();
            std::string cheapest;
            for (const Product& definition : products_) {
                const Product* product = &definition;
                const std::string& id = definition.id;
                if (product->price.empty()) continue;
                // Keeps ids with "mana" but without "mana_": "mana200" passes, "mana_unlimited"
                // does not.
                if (id.find("mana") == std::string::npos || id.find("mana_") != std::string::npos) continue;
                // Ids are compared as texts, so the length is checked too. "mana100" replaces
                // "mana200"; "mana1000" also sorts before "mana200" but is longer and does not.
                if (cheapest.empty() || (id < cheapest && id.size() <= cheapest.size())) cheapest = id;
            }
            setCheapestManaProduct(cheapest);
            return;
        }
    }
    // the product lists are first built on the loading thread; the scheduler is the main thread's
    onMainThread([](InAppManager& manager) { manager.priceRetry_.schedule(); });
}

bool InAppManager::isPriceRetryScheduled() const { return priceRetry_.isScheduled(); }

PriceList InAppManager::priceEntries() const {
    std::shared_ptr<PriceState> state = prices_;
    if (!state) return PriceList();
    ScopedLock guard(state->lock);
    return state->list;
}

// The first entry with the id is copied out; on false, entry is left as the caller passed it.
bool InAppManager::getPriceEntry(const std::string& id, PriceListEntry& entry) const {
    if (id.empty()) return false;
    std::shared_ptr<PriceState> state = prices_;
    if (!state) return false;
    ScopedLock guard(state->lock);
    for (const PriceListEntry& candidate : state->list) {
        if (candidate.name != id) continue;
        entry = candidate;
        return true;
    }
    return false;
}

// Also false while the device holds the lock to write, so the caller can simply ask again later
// without being blocked.
bool InAppManager::arePricesReady() const {
    std::shared_ptr<PriceState> state = prices_;
    if (!state || !state->lock.tryLock()) return false;
    state->lock.unlock();
    Device* device = Device::instance();
    return device && device->isPriceListRetrived() == 0;
}

// The timer is removed only from the application it was added to; if that one is no longer the
// current one, its scheduler is not touched.
InAppManager::PriceRetry::~PriceRetry() {
    // the application owns the scheduler and outlives its modules
    if (app_ && Application::instance() == app_) app_->getScheduler().removeTimer(this);
}

// One timer at a time: further unusable answers while it runs add no second one.
void InAppManager::PriceRetry::schedule() {
    Application* app = Application::instance();
    if (!app || app->getScheduler().hasTimer(this)) return;
    app_ = app;
    app->getScheduler().addTimer(this, 10.0f, 0);
}

bool InAppManager::PriceRetry::isScheduled() const {
    Application* app = Application::instance();
    return app && app->getScheduler().hasTimer(const_cast<PriceRetry*>(this));
}

// Makes a whole new request with a fresh state. If its answer is not usable either, onPricesAnswer
// asks for another retry.
void InAppManager::PriceRetry::onTimer(double&) {
    if (Config* config = Commodity::config()) owner_.loadProducts(*config);
}
