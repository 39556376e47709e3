/*
 * Starts a timed bonus on another product after a purchase and ends it when its time is over.
 * onPurchaseAnswer picks the product with chooseProduct, and startAction builds a bonus pack,
 * registers it with Commodities and keeps a record in actions_. update withdraws the pack together
 * with an expired record, so the two lists must change together. Changes are written by save and
 * read back by load in the constructor, with fileGuard_ deciding whether the file may be
 * overwritten. getStarterKitTimeLeft stands apart and reads only the purchase manager.
 */
#include "shop/AutoAction.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "ofLog.h"
#include "shop/InAppManager.h"
#include "shop/ShopModule.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

AutoAction* g_autoActionsInstance = nullptr;

// The fallback serves only for a missing configuration or key; a stored 0 is used as 0.
uint32_t actionConfigUInt(const char* key, uint32_t fallback) {
    Config* config = Commodity::config();
    if (!config || !config->hasKey(key)) return fallback;
    return config->getUInt(key);
}

// In seconds; without the key an action runs for 7200, which is two hours.
int64_t actionTimeout() { return actionConfigUInt("auto_action_timeout", 7200); }

int64_t actionNow() { return Commodity::now(); }

InAppManager* actionInAppManager() {
    return ShopModule::currentInAppManager();
}

void actionAssertMainThread() {
    Application* app = Application::instance();
    (void)app;
    assert(!app || app->isMainThread());
}

// Case matters: "StarterKit" and "starterKit" in chooseProduct are two different tests.
bool actionContains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A stored start: a decimal number of seconds, 0 when the text is none or does not fit.
int64_t readStartTime(const std::string& text) {
    // strtoll sets errno only on failure, so an old value has to be cleared first. Text after the
    // number is ignored: "12ab" gives 12.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() ? int64_t(value) : 0;
}

}  // namespace

const char* const AutoAction::kFileName = "auto_action.xml";

bool AutoAction::ActionData::isActive(int64_t now, int64_t timeout) const {
    // The last second still counts: with a start of 1000 and a timeout of 7200 the action is
    // active at 8200 and over at 8201.
    return wallclock::secondsSince(startTime, now) <= timeout;
}

AutoAction::AutoAction() {
    Config* config = Commodity::config();
    std::string text = config ? config->getString("auto_action_info") : std::string();
    // An empty object has no members, which makes chooseProduct fall back to the order of the
    // product list.
    if (text.empty()) text = "{}";
    table_.reset(new JsonDocument(text));
    // Records are restored during construction, so the configuration, the device and the commodity
    // registry have to exist before this object does.
    load();
}

AutoAction::~AutoAction() {
    // Another object may have been set in the meantime; only the current instance clears the
    // pointer.
    if (g_autoActionsInstance == this) g_autoActionsInstance = nullptr;
}

AutoAction* AutoAction::instance() { return g_autoActionsInstance; }

void AutoAction::setInstance(AutoAction* actions) { g_autoActionsInstance = actions; }

bool AutoAction::isEnabled() {
    Config* config = Commodity::config();
    return config && config->getBool("auto_action_enable");
}

std::string AutoAction::filePath() {
    Application* app = Application::instance();
    return app ? app->documentPath(kFileName) : std::string(kFileName);
}

const AutoAction::ActionData* AutoAction::findAction(const std::string& productId) const {
    if (productId.empty()) return nullptr;
    for (const ActionData& action : actions_)
        if (action.id == productId) return &action;
    return nullptr;
}

void AutoAction::onPurchaseAnswer(const std::string& productId) {
    actionAssertMainThread();
    // The switch stops new actions only. update does not ask for it, so actions already running
    // still end on time.
    if (!isEnabled()) return;
    InAppManager* manager = actionInAppManager();
    const std::string chosen = chooseProduct(productId, manager);
    if (chosen.empty()) return;
    startAction(chosen, manager);
}

std::string AutoAction::chooseProduct(const std::string& answered, InAppManager* manager) const {
    const JsonValue table = table_->getRoot();
    // A table with members decides alone: a product it does not name, or names with something
    // other than a string, starts no action, and the product list is not consulted.
    if (table.getType() == JSON_OBJECT && table.childCount() > 0) {
        const JsonValue member = table.getMember(answered);
        return member.getType() == JSON_STRING ? member.asString() : std::string();
    }
    if (answered.empty() || !manager) return std::string();
    const std::vector<std::string>& ids = manager->getProductList();
    // Starting at the end means "not found": an answered product missing from the list leaves the
    // last loop nothing to do.
    size_t start = ids.size();
    if (actionContains(answered, "StarterKit")) {
        for (size_t i = 0; i < ids.size(); ++i) {
            const InAppManager::Product* product = manager->getProductById(ids[i]);
            if (product && !product->price.empty()) {
                start = i;
                break;
            }
        }
    } else {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == answered) {
                // The search begins after the product just bought, so the offer goes to a later
                // one in the list.
                start = i + 1;
                break;
            }
    }
    for (size_t i = start; i < ids.size(); ++i) {
        const InAppManager::Product* product = manager->getProductById(ids[i]);
        if (!product || product->price.empty()) continue;
        // A priced product that already has an action or a bonus ends the whole search instead of
        // being passed over. With the list A, B, C, a purchase of A and a bonus on B, nothing
        // starts, even if C is free. These tests come before the skips below, so a product that
        // would be skipped can end the search too.
        if (findAction(product->id)) return std::string();
        if (manager->getProductBonus(*product).pack) return std::string();
        if (actionContains(product->id, "unlimited") || actionContains(product->id, "starterKit")) continue;
        if (actionContains(product->id, "mana")) return product->id;
    }
    return std::string();
}

void AutoAction::startAction(const std::string& productId, InAppManager* manager) {
    if (productId.empty()) return;
    // one action per product: two would share one pack name, and the first to end would
    // withdraw the pack of the other
    if (findAction(productId)) return;
    ActionData record;
    record.id = productId;
    record.startTime = actionNow();
    const InAppManager::Product* byId = manager ? manager->getProductById(productId) : nullptr;
    const InAppManager::Product* byKey = byId ? manager->getProductByKey(byId->key) : nullptr;
    record.infoID = byKey ? byKey->key : std::string();
    Commodities* registry = Commodities::instance();
    BonusPack* pack = registry ? registry->getBonusPack(productId) : nullptr;
    // Checked before anything is registered or stored, so a product without a key or a pack leaves
    // no trace.
    if (record.infoID.empty() || !pack || pack->items.empty()) return;
    const double base = double(pack->items.front().amount);
    const float percent = float(actionConfigUInt("auto_action_bonus_percent", 20));
    // Only the extra amount goes into the bonus pack, not the total: a base of 333 at 20 percent
    // gives 66.6, cut to 66.
    const double amount = std::trunc(base / 100.0 * double(percent));
    JsonDocument bonus(std::string("{\"name\":\"\",\"items\":[{\"name\":\"mana\",\"amount\":") +
                       std::to_string(static_cast<long long>(amount)) + "}]}");
    // The name is set through the JSON value, not pasted into the text above, so characters that
    // need escaping cannot break the document.
    bonus.getMember("name").setString(record.bonusPackName());
    record.bonus = bonus.toJson();
    record.startTime = actionNow();
    // The pack is registered and the record stored before the event is posted, so whoever reacts
    // to it finds the new bonus in place.
    registry->addBonusPackJson(record.bonus);
    actions_.push_back(record);
    save();
    EventDispatcher::instance().post("e_update_inapp_widget", this);
}

void AutoAction::update() {
    const int64_t now = actionNow();
    const int64_t timeout = actionTimeout();
    bool removed = false;
    bool moved = false;
    Commodities* registry = Commodities::instance();
    // The index moves on only for a record that stays; after an erase the next record sits at the
    // same index.
    for (size_t i = 0; i < actions_.size();) {
        // a clock set back before the start: the action goes on from now
        const int64_t start = wallclock::stampNotAfter(actions_[i].startTime, now);
        if (start != actions_[i].startTime) {
            actions_[i].startTime = start;
            moved = true;
        }
        if (actions_[i].isActive(now, timeout)) {
            ++i;
            continue;
        }
        if (!actions_[i].bonus.empty() && registry) registry->removeBonusPack(actions_[i].bonusPackName());
        actions_.erase(actions_.begin() + std::ptrdiff_t(i));
        removed = true;
    }
    // Without a change no file is written, so frequent calls cost little. A start that was merely
    // moved is saved but posts no event, as the set of actions is the same.
    if (!removed && !moved) return;
    save();
    if (removed) EventDispatcher::instance().post("e_update_inapp_widget", this);
}

void AutoAction::load() {
    if (!isEnabled()) return;
    Device* device = Device::instance();
    const std::string path = filePath();
    if (!device) return;
    if (!device->documentFileExists(path)) {
        fileGuard_.usable();  // nothing there to keep
        return;
    }
    std::string text;
    TiXmlDocument document;
    const gamedata::RecordRead read = gamedata::readRecordFile(*device, path, text, gamedata::kMaxRecordBytes);
    // An empty file counts as a readable one without records. Any other failure marks the file, so
    // that save does not replace content that could not be read.
    if (read != gamedata::RecordRead::Read || (!text.empty() && !parseXmlText(text, &document))) {
        fileGuard_.unusable(path, "AutoAction", read);
        return;
    }
    fileGuard_.usable();
    const TiXmlElement* root = document.RootElement();
    const int64_t now = actionNow();
    const int64_t timeout = actionTimeout();
    Commodities* registry = Commodities::instance();
    bool rewrite = false;  // a record dropped or changed
    for (const TiXmlElement* element = root ? root->FirstChildElement("Action") : nullptr; element;
         element = element->NextSiblingElement("Action")) {
        ActionData record;
        record.id = getXmlAttribute(element, "id", std::string());
        record.infoID = getXmlAttribute(element, "infoID", std::string());
        const TiXmlElement* start = element->FirstChildElement("StartTime");
        record.startTime = start ? readStartTime(getXmlText(start, "0")) : 0;
        const TiXmlElement* bonus = element->FirstChildElement("Bonus");
        record.bonus = bonus ? getXmlText(bonus, std::string()) : std::string();
        // a pack left from an earlier reading goes, but not the one of a record kept just now
        const bool kept = findAction(record.id) != nullptr;
        // Done before the time is checked, so the pack of an expired record is withdrawn as well.
        if (registry && !kept) registry->removeBonusPack(record.bonusPackName());
        // Of several records with one id the first valid one wins; the later ones are dropped here
        // and disappear from the file with the rewrite.
        if (!record.isActive(now, timeout) || kept) {
            rewrite = true;
            continue;
        }
        // a start after now (the clock was set back): the action goes on from now
        if (wallclock::stampNotAfter(record.startTime, now) != record.startTime) {
            record.startTime = now;
            rewrite = true;
        }
        // a record creates or changes its own pack and no other (a bonus text naming "mana200"
        // would replace the product's own goods)
        if (registry && !record.bonus.empty() && !registry->addBonusPackJson(record.bonus, record.bonusPackName())) {
            ofLog(OF_ERROR, "AutoAction: the record of %s names a pack other than %s; dropped", record.id.c_str(),
                  record.bonusPackName().c_str());
            rewrite = true;
            continue;
        }
        actions_.push_back(record);
    }
    // a dropped record stays dropped, also when the clock is set back before the next start
    if (rewrite) save();
}

// Writes the whole list each time, so a record erased from actions_ is gone from the file as well.
// The element names must match those load reads.
void AutoAction::save() const {
    TiXmlElement root("Actions");
    for (const ActionData& action : actions_) {
        TiXmlElement element("Action");
        element.SetAttribute("id", action.id.c_str());
        element.SetAttribute("infoID", action.infoID.c_str());
        TiXmlElement start("StartTime");
        start.InsertEndChild(TiXmlText(std::to_string(action.startTime).c_str()));
        element.InsertEndChild(start);
        TiXmlElement bonus("Bonus");
        if (!action.bonus.empty()) bonus.InsertEndChild(TiXmlText(action.bonus.c_str()));
        element.InsertEndChild(bonus);
        root.InsertEndChild(element);
    }
    // After a failed reading, this keeps a shorter list in memory from wiping out the records on
    // disk.
    if (!fileGuard_.mayWrite()) {
        ofLog(OF_ERROR, "AutoAction: not saved: the unreadable %s is still in the way", filePath().c_str());
        return;
    }
    Device* device = Device::instance();
    if (!device || !device->writeFile(filePath(), printXmlDocument(root)))
        ofLog(OF_ERROR, "AutoAction: %s could not be written", filePath().c_str());
    else
        fileGuard_.usable();
}

// Gives 0 as soon as one link is missing: the manager, an offered product or its entry. The id is
// first turned into the product's key, and the bonus is asked for the product found under that
// key.
int64_t getStarterKitTimeLeft() {
    const int64_t now = Commodity::now();
    InAppManager* manager = actionInAppManager();
    if (!manager) return 0;
    const std::string id = manager->getBonusOfferProduct(true);
    if (id.empty()) return 0;
    const InAppManager::Product* byId = manager->getProductById(id);
    const InAppManager::Product* product = byId ? manager->getProductByKey(byId->key) : nullptr;
    if (!product) return 0;
    const InAppManager::ProductBonus bonus = manager->getProductBonus(*product);
    // a bonus that starts after now (the clock was set back) has no time left to show
    // a bonus with a known start (the starter kit, an automatic action) never has more left than
    // it runs: a start after now (the clock was set back) leaves its whole time, never more
    if (bonus.startTime > 0 && bonus.endTime >= bonus.startTime)
        return wallclock::secondsUntil(bonus.endTime, now, bonus.endTime - bonus.startTime);
    // Without a usable start the running time is unknown, so the remaining time has no cap.
    return wallclock::secondsUntil(bonus.endTime, now, INT64_MAX);
}
