/*
 * Implements the custom bonuses: a base with placeholder answers, a handler that pays mana for
 * installed games, and one that asks the game server about a subscription. A caller makes a
 * handler by class name, runs init so that the pack exists, then reads the texts or calls activate
 * or check. activate writes the state "check" and refreshes BonusChecker; a later check hands the
 * handler itself to the callback. The install handler answers inside check, the subscription
 * handler from its HTTP callbacks, so a mutex guards its pending flag, key and callback.
 */
#include "shop/BonusHandler.h"

#include <cmath>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "ofxHttpUtils.h"
#include "online/InstallGamePromo.h"
#include "shop/BonusChecker.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

ofxHttpUtils* g_subscribeClient = nullptr;

Config* bonusHandlerConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// Chosen anew at each call, so offers set through setPromotions take effect at once, even for
// handlers already alive.
InstallGamePromo& installOffers() {
    if (InstallGamePromo* offers = BonusHandlerInstalledGame::offers()) return *offers;
    return InstallGamePromo::instance();
}

PromoManager& installPromotions() {
    if (PromoManager* manager = BonusHandlerInstalledGame::promotions()) return *manager;
    return PromoManager::instance();
}

// The local path of the current offer's shop icon in the alternative document folder.
std::string installOfferIconPath(const InstallGameOffer* offer) {
    // No offer or no icon gives an empty path; without an application the icon's local path is
    // returned unchanged.
    if (!offer || !offer->shopIcon) return std::string();
    Application* app = Application::instance();
    const std::string& local = offer->shopIcon->getLocalPath();
    return app ? app->altDocumentPath(local) : local;
}

}  // namespace

// --- base ------------------------------------------------------------------------------------

BonusHandler::BonusHandler() = default;
// Defined here because the header only forward-declares BonusPack, and deleting pack_ needs the
// complete type.
BonusHandler::~BonusHandler() = default;

void BonusHandler::init(JsonDocument&) {}
bool BonusHandler::isAvailable() { return true; }
BonusPack* BonusHandler::getBonusPack(bool) { return nullptr; }
std::string BonusHandler::getButtonText() { return "custom"; }
std::string BonusHandler::getDescriptionText() { return "custom"; }
std::string BonusHandler::getIconName() { return "custom"; }
std::string BonusHandler::getMessageText() { return "custom"; }
std::string BonusHandler::getIconBoxName() { return std::string(); }
void BonusHandler::activate(const std::string&) {}

void BonusHandler::check(const std::string& key, BonusCheckCallback callback) {
    // Ownership goes to the callback; with none, the handler deletes itself. After either branch
    // the object must not be touched.
    if (callback)
        callback(key, -1, std::string(), this);
    else
        delete this;
}

BonusHandler* createBonusHandler(const std::string& className) {
    if (className.empty()) return nullptr;
    return im::FactoryObject::create<BonusHandler>(className);
}

int32_t bonusIntMember(const JsonValue& value) {
    if (value.getType() == JSON_INT) return value.asInt();
    if (value.getType() == JSON_FLOAT) {
        const double real = value.asFloat();
        // Casting a double outside the int32 range is undefined, so the limits and what lies
        // beyond them give 0 first: 12.9 becomes 12 and -3.7 becomes -3, while 3e9 and NaN become
        // 0.
        if (!std::isfinite(real) || real >= 2147483647.0 || real <= -2147483648.0) return 0;
        return static_cast<int32_t>(real);
    }
    return 0;
}

// --- installed game ----------------------------------------------------------------------------

namespace {
InstallGamePromo* g_installOffers = nullptr;
PromoManager* g_installPromotions = nullptr;
}  // namespace

void BonusHandlerInstalledGame::setPromotions(InstallGamePromo* offers, PromoManager* manager) {
    g_installOffers = offers;
    g_installPromotions = manager;
}
InstallGamePromo* BonusHandlerInstalledGame::offers() { return g_installOffers; }
PromoManager* BonusHandlerInstalledGame::promotions() { return g_installPromotions; }

// The manager is looked up once and kept in held_, so the destructor releases the one that was
// held even if setPromotions replaced it in between.
BonusHandlerInstalledGame::BonusHandlerInstalledGame() : held_(&installPromotions()) { held_->hold(); }

BonusHandlerInstalledGame::~BonusHandlerInstalledGame() { held_->release(); }

// Builds the pack from the current offer, else from the bonus's own "text" and "reward" members.
// Until this has run, getBonusPack answers null.
void BonusHandlerInstalledGame::init(JsonDocument& config) {
    InstallGameOffer* offer = installOffers().currentOffer();
    pack_.reset(new BonusPack());
    pack_->stat = "installed_game";
    pack_->header = "Install Game";
    pack_->text = offer ? std::to_string(offer->reward) : config.getMember("text").asString();
    BonusPackItem item;
    Commodities* registry = Commodities::instance();
    item.commodity = registry ? registry->get("mana") : nullptr;
    item.showAmount = true;
    // An offer whose reward is not positive falls back to the configured number. The result is
    // then kept within 0 and kMaxItemAmount, so a configured -5 ends as 0.
    item.amount = offer && offer->reward > 0 ? offer->reward : bonusIntMember(config.getMember("reward"));
    if (item.amount > BonusPack::kMaxItemAmount) item.amount = BonusPack::kMaxItemAmount;
    if (item.amount < 0) item.amount = 0;
    // When "mana" cannot be found the pack stays without items, which is why check tests for an
    // empty list before it writes an amount.
    if (item.commodity) pack_->items.push_back(item);
}

bool BonusHandlerInstalledGame::isAvailable() {
    InstallGameOffer* offer = installOffers().currentOffer();
    if (!offer || !offer->shopIcon) return false;
    Device* device = Device::instance();
    return device && device->fileExists(installOfferIconPath(offer));
}

// With requireText, a pack whose text is empty counts as no pack; the bonus list passes false and
// takes it either way.
BonusPack* BonusHandlerInstalledGame::getBonusPack(bool requireText) {
    if (!pack_ || (requireText && pack_->text.empty())) return nullptr;
    return pack_.get();
}

std::string BonusHandlerInstalledGame::getButtonText() { return "SHOP_BONUS_BTN_INSTALLOFFERS"; }

std::string BonusHandlerInstalledGame::getDescriptionText() {
    InstallGameOffer* offer = installOffers().currentOffer();
    return offer ? offer->gameName : std::string();
}

std::string BonusHandlerInstalledGame::getIconName() { return "VIEWOFFERS"; }
std::string BonusHandlerInstalledGame::getMessageText() { return "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS"; }

std::string BonusHandlerInstalledGame::getIconBoxName() {
    return installOfferIconPath(installOffers().currentOffer());
}

void BonusHandlerInstalledGame::activate(const std::string& key) {
    InstallGamePromo& offers = installOffers();
    InstallGameOffer* offer = offers.currentOffer();
    if (!offer) return;
    // Made before the checker is refreshed, so the setting written below does not depend on the
    // offer pointer still being valid.
    const std::string clickedKey = InstallGamePromo::offerKey(*offer, InstallGamePromo::kClickedPrefix);
    // The state must read "check" before refresh runs, because the reload picks up bonuses by that
    // state.
    BonusChecker::setBonusState(key, 1, false);
    if (BonusChecker* checker = BonusChecker::instance()) checker->refresh();
    if (Config* config = bonusHandlerConfig()) config->setBool(clickedKey, true);
    offers.openCurrentOffer();
}

// Pays the offers that were clicked, are installed now and have no paid mark. Two such offers
// worth 100 and 50 give a total of 150; the pack then gets the amount 150 and the second game's
// name as its header.
void BonusHandlerInstalledGame::check(const std::string& key, BonusCheckCallback callback) {
    InstallGamePromo& offers = installOffers();
    Config* config = bonusHandlerConfig();
    // 64 bits, so that the sum of the rewards does not wrap before it is cut to kMaxItemAmount.
    int64_t total = 0;
    std::string lastName;
    for (const auto& offer : offers.offers()) {
        const std::string installedKey = InstallGamePromo::offerKey(*offer, InstallGamePromo::kInstalledPrefix);
        bool whole = false;
        const uint32_t paid = config ? parseUnsigned(config->getString(installedKey), whole) : 0;
        // Paid means that the setting parses as a whole number other than 0; a 0 or other text
        // leaves the offer open.
        if (whole && paid != 0) continue;
        const std::string clickedKey = InstallGamePromo::offerKey(*offer, InstallGamePromo::kClickedPrefix);
        if (!config || !config->getBool(clickedKey)) continue;
        Device* device = Device::instance();
        if (!device || !device->isGameInstalled(offer->platformId)) continue;
        // The mark is set as soon as the reward is counted, so a later check skips this offer.
        config->setBool(installedKey, true);
        total += offer->reward;
        lastName = offer->gameName;
        offers.reportInstalled(*offer);
    }
    if (total > 0) {
        if (total > BonusPack::kMaxItemAmount) total = BonusPack::kMaxItemAmount;
        if (pack_ && !pack_->items.empty()) pack_->items.front().amount = static_cast<int32_t>(total);
        if (pack_) pack_->header = lastName;
        // Comes before the event: the bonus list answers it with a rebuild, whose install handlers
        // read the current offer but do not select one.
        offers.selectCurrentOffer();
        EventDispatcher::instance().post("event_shop_bonus_update_buttons", this);
        BonusChecker::setBonusState(key, 0, false);
        if (callback) callback(key, 0, std::string(), this);
        else delete this;
        return;
    }
    if (callback) callback(key, 1, std::string(), this);
    else delete this;
}

// --- subscription ------------------------------------------------------------------------------

BonusHandlerSubscribe::BonusHandlerSubscribe() = default;

// Cancelling here happens while lock_, key_ and callback_ still exist, since members are destroyed
// after the destructor's body.
BonusHandlerSubscribe::~BonusHandlerSubscribe() { cancelHttpRequests(); }

void BonusHandlerSubscribe::setHttpClient(ofxHttpUtils* client) { g_subscribeClient = client; }

// Takes its own copy of the named pack, so filling in the stat leaves the registry's pack as it
// was. An unknown "id" leaves the handler without a pack.
void BonusHandlerSubscribe::init(JsonDocument& config) {
    Commodities* registry = Commodities::instance();
    const BonusPack* named = registry ? registry->getBonusPack(config.getMember("id").asString()) : nullptr;
    if (!named) {
        pack_.reset();
        return;
    }
    pack_.reset(new BonusPack(*named));
    if (pack_->stat.empty()) pack_->stat = "subscribe";
}

BonusPack* BonusHandlerSubscribe::getBonusPack(bool) { return pack_.get(); }
std::string BonusHandlerSubscribe::getButtonText() { return "SHOP_BONUS_BTN_SUBSCRIBE"; }
std::string BonusHandlerSubscribe::getDescriptionText() { return "SHOP_BONUS_DESC_SUBSCRIBE"; }
std::string BonusHandlerSubscribe::getIconName() { return "SUBSCRIBE"; }
std::string BonusHandlerSubscribe::getMessageText() { return "SHOP_BONUS_MESSAGEBOX_SUBSCRIBE"; }

// State and checker come first, so the bonus is being watched even when there is no device to open
// the mail.
void BonusHandlerSubscribe::activate(const std::string& key) {
    BonusChecker::setBonusState(key, 1, false);
    if (BonusChecker* checker = BonusChecker::instance()) checker->refresh();
    Device* device = Device::instance();
    if (!device) return;
    Config* config = bonusHandlerConfig();
    const std::string address = config ? config->getString("offer_subscribe_email") : std::string();
    device->sendMail(address, "Subscribe", "{" + device->getUDID() + "}");
}

// The device id is URL-encoded so that its characters cannot break the query; without a device
// that part stays empty.
std::string BonusHandlerSubscribe::checkAddress() {
    Config* config = bonusHandlerConfig();
    std::string address = config ? config->getString(kGameServerStatsKey) : std::string();
    if (address.empty()) address = kGameServerStatsAddress;
    Device* device = Device::instance();
    return address + kCheckQuery + urlEncode(device ? device->getUDID() : std::string());
}

// Key and callback are stored before the form is sent, because the answer may arrive on the worker
// thread before addForm returns. The lock is no longer held at that point.
void BonusHandlerSubscribe::check(const std::string& key, BonusCheckCallback callback) {
    {
        ScopedLock guard(lock_);
        if (pending_) return;  // one check per handler
        pending_ = true;
        callback_ = callback;
        key_ = key;
    }
    ofxHttpForm form;
    form.method = OFX_HTTP_GET;
    form.action = checkAddress();
    form.name = form.action;
    form.listener = this;
    form.maxBodyBytes = 4096;
    ofxHttpUtils& client = g_subscribeClient ? *g_subscribeClient : theHttpUtils();
    client.addForm(form);
}

void BonusHandlerSubscribe::onResponse(ofxHttpResponse& response) {
    if (response.status != 200 || trimString(response.responseBody) != "1") {
        answer(1, std::string());
        return;
    }
    Config* config = bonusHandlerConfig();
    // The old value is read before the flag is set, since it decides between a grant and a
    // refusal. Without settings the confirmation counts as the first.
    const bool rewarded = config && config->getBool("offer_subscribe");
    if (config) config->setBool("offer_subscribe", true);
    answer(rewarded ? -1 : 0, rewarded ? kGreed : std::string());
}

void BonusHandlerSubscribe::onError(ofxHttpResponse& response) {
    answer(1, response.reasonForStatus.empty() ? std::string("failed") : response.reasonForStatus);
}

// Clears pending_ under the lock, so a second response or error finds nothing to answer. The lock
// is released before the callback runs, because the callback may delete the handler and the mutex
// with it.
void BonusHandlerSubscribe::answer(int outcome, const std::string& text) {
    BonusCheckCallback callback = nullptr;
    std::string key;
    {
        ScopedLock guard(lock_);
        if (!pending_) return;
        pending_ = false;
        callback = callback_;
        key = key_;
    }
    // a confirmation already rewarded ends the bonus without a second reward; anything that is
    // not a confirmation leaves it started, to be asked again
    if (outcome < 0) BonusChecker::setBonusState(key, 2, true);
    // Without a callback the handler is still inside its HTTP listener call, so its deletion is
    // queued as an application step instead of being done here.
    if (callback)
        callback(key, outcome, text, this);
    else if (Application* app = Application::instance())
        app->addModuleStep([this] { delete this; });
}
