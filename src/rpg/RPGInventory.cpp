/*
 * Keeps the shop items, which of them the hero has bought and which one is worn in each slot, and
 * writes that state to and from the save. The items are built once from the database records;
 * bought and worn items are held as ids and looked up among them when needed. An item must be
 * bought before it can be worn, and wearing one makes the hero's parameters be recomputed. A
 * separate per-item state tracks whether an unlocked item has been seen. Choosers pick one item by
 * running the list through filters and then selecting among those left.
 */
#include "rpg/RPGInventory.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/WidgetXmlSymbolResolver.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayerLogic.h"
#include "utils/ConditionExpression.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {

// These names serve both as members of the "dressed" prototype's info and as keys of the worn
// items, so the two must stay the same.
const char* const kSlots[] = {"sword", "shield", "helmet", "armor"};

// Created on first use and never deleted, so the absent values that point to it stay usable until
// the program ends.
JsonDocument& inventoryEmptyDocument() {
    static JsonDocument* const empty = new JsonDocument("{}");
    return *empty;
}

// Bytes from 0x80 up are accepted so that UTF-8 letters pass. The parameter is unsigned because a
// plain char may be negative there and would fail the comparison.
bool inventoryNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

// Digits, "-", "." and ":" are allowed only after the first character: "sword_2" passes, "2sword"
// does not.
bool inventoryNameChar(unsigned char c) {
    return inventoryNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

int inventoryHeroLevel() { return RPGGame::instance().getHeroLogic().getLevel().getValue(); }

// A missing, non-text or empty condition leaves the item available; only a real expression can
// make it unavailable.
bool inventoryAvailable(const JsonValue& condition) {
    if (condition.getType() != JSON_STRING) return true;
    const std::string text = condition.asString();
    if (text.empty()) return true;
    WidgetXmlSymbolResolver resolver(nullptr);
    ConditionExpression expression(&resolver);
    expression.setText(text);
    return expression.evaluate();
}

// The first "param" entry named after the parameter; absent for none.
JsonValue inventoryParamEntry(const JsonValue& params, int index) {
    const std::string name = RPGInventoryItem::paramName(index);
    // An index outside the known parameters has an empty name and is treated like a missing entry,
    // so callers need only one check.
    if (name.empty() || params.getType() != JSON_ARRAY) return JsonValue(nullptr, params.getDocument());
    for (JsonValue entry = params.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
        const JsonValue id = entry.getMember("id");
        if (id.getType() == JSON_STRING && id.asString() == name) return entry;
    }
    return JsonValue(nullptr, params.getDocument());
}

}  // namespace

// Item ids and slot names become element names in the save, so a name that fails here could not be
// written and read back.
bool isInventoryXmlName(const std::string& name) {
    if (name.empty() || !inventoryNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!inventoryNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// --- one item ---------------------------------------------------------------------------------

RPGInventoryItem::~RPGInventoryItem() = default;

bool RPGInventoryItem::serialize(TiXmlElement* element) {
    if (!element) return false;
    // Only the state is saved; everything else about the item comes from its database record again
    // at the next construction.
    addXmlTextInt(addXmlChild("newState", element), newState);
    return true;
}

bool RPGInventoryItem::deserialize(TiXmlElement* element) {
    if (!element) return false;
    // A saved item without the element falls back to 0, the state from which unlockItems can mark
    // it as new.
    newState = getXmlTextInt(element->FirstChildElement("newState"), 0);
    return true;
}

void RPGInventoryItem::load(const std::string& jsonText) {
    record_.reset(new JsonDocument(jsonText));
    // Text that does not parse to an object leaves no record at all; getMember then answers with
    // absent values, and the id below becomes empty.
    if (!record_->getRootNode() || record_->getRoot().getType() != JSON_OBJECT) record_.reset();
    id_ = getMember("id").getType() == JSON_STRING ? getMember("id").asString() : std::string();
}

JsonValue RPGInventoryItem::getMember(const char* name) const {
    if (!record_) return JsonValue(nullptr, &inventoryEmptyDocument());
    return record_->getMember(name);
}

// A group that is not text counts as no group.
std::string RPGInventoryItem::getGroup() const {
    const JsonValue group = getMember("group");
    return group.getType() == JSON_STRING ? group.asString() : std::string();
}

int RPGInventoryItem::getLevel() const { return jsonInt(getMember("level"), 0); }

std::string RPGInventoryItem::getCurrency() const {
    const JsonValue currency = getMember("price").getMember("currency");
    return currency.getType() == JSON_STRING ? currency.asString() : std::string();
}

// The position in this table is the parameter index used by the filters, the choosers and the
// bonus sum, so reordering it changes what they all read.
std::string RPGInventoryItem::paramName(int index) {
    static const char* const kNames[] = {"power", "health", "attack", "defence"};
    return index >= 0 && index < 4 ? kNames[index] : "";
}

// Reports whether the parameter is listed, even when its value is missing or no number, which
// reads as 0. The output may be null for a pure presence test and is left untouched when the
// result is false.
bool RPGInventoryItem::getParam(int index, double* value) const {
    const JsonValue entry = inventoryParamEntry(getMember("param"), index);
    if (entry.isAbsent()) return false;
    if (value) *value = jsonNumber(entry.getMember("value"), 0.0);
    return true;
}

double RPGInventoryItem::getParamValue(int index, double fallback) const {
    const JsonValue entry = inventoryParamEntry(getMember("param"), index);
    if (entry.isAbsent()) return fallback;
    const double value = jsonNumber(entry.getMember("value"), 0.0);
    // The test looks at the whole part only, but the full value is returned: 1.5 gives 1.5, while
    // 0.5 and -0.7 give the fallback.
    return std::trunc(value) != 0.0 ? value : fallback;
}

JsonValue RPGInventoryItem::getAttach() const { return getMember("attach"); }

std::string RPGInventoryItem::toJsonText() const { return record_ ? record_->toJson() : std::string(); }

// --- filters and choosers -------------------------------------------------------------------

bool RPGInventoryFilterCurrentLevel::accept(const RPGInventoryItem* item) const {
    // The item's level is inclusive: a hero of level 5 may have an item of level 5.
    return item && item->available && inventoryHeroLevel() >= item->getLevel();
}

bool RPGInventoryFilterCurrency::accept(const RPGInventoryItem* item) const {
    // A null item counts as having an empty currency, so it passes only a filter whose own
    // currency is empty.
    return (item ? item->getCurrency() : std::string()) == currency_;
}

bool RPGInventoryFilterParam::accept(const RPGInventoryItem* item) const {
    // Only the presence of the parameter counts, so an item listing it with value 0 is accepted.
    return item && item->getParam(param_, nullptr);
}

// An item has to pass every filter, and a null filter rejects everything. The selection step is
// never called with an empty list, so it need not handle one.
RPGInventoryItem* RPGInventoryItemChooser::choose(const std::vector<RPGInventoryItem*>& items) const {
    if (items.empty()) return nullptr;
    if (filters_.empty()) return select(items);
    std::vector<RPGInventoryItem*> candidates;
    for (RPGInventoryItem* item : items) {
        bool accepted = true;
        for (const RPGInventoryFilter* filter : filters_) {
            if (!filter || !filter->accept(item)) {
                accepted = false;
                break;
            }
        }
        if (accepted) candidates.push_back(item);
    }
    return candidates.empty() ? nullptr : select(candidates);
}

RPGInventoryItem* RPGInventoryItemChooserMaxParam::select(const std::vector<RPGInventoryItem*>& candidates) const {
    // the last of the greatest: what an ascending stable sort leaves at the end
    RPGInventoryItem* best = nullptr;
    bool bestHas = false;
    double bestValue = 0.0;
    for (RPGInventoryItem* item : candidates) {
        double value = 0.0;
        const bool has = item && item->getParam(param_, &value);
        // A candidate loses only when the best so far has the parameter and the candidate lacks it
        // or has a smaller value. For 5, 9, 9 and one without the parameter, the second 9 wins,
        // since an equal value replaces the best.
        const bool less = best && ((bestHas && !has) || (bestHas && has && value < bestValue));
        if (!best || !less) {
            best = item;
            bestHas = has;
            bestValue = value;
        }
    }
    return best;
}

// --- the inventory ----------------------------------------------------------------------------

RPGInventory::RPGInventory() {
    const JsonValue records = RPGDatabase::instance().getShopItems();
    if (records.getType() == JSON_ARRAY) {
        for (JsonValue record = records.firstChild(); !record.isAbsent(); record = record.nextSibling()) {
            auto* item = new RPGInventoryItem();
            // The record is copied through its text, so each item owns its own document and does
            // not depend on the database's.
            item->load(record.toJson());
            const std::string group = item->getGroup();
            // An empty group is allowed, but an empty id is not, because the id names the item's
            // element in the save.
            if (!isInventoryXmlName(item->getId()) || (!group.empty() && !isInventoryXmlName(group))) {
                ofLogString(OF_WARNING, "RPGInventory: shop item \"" + item->getId() + "\" of group \"" + group +
                                            "\" left out: its id or group is no XML name");
                delete item;
                continue;
            }
            // Evaluated once here, so a condition whose outcome changes later does not change the
            // item's availability.
            item->available = inventoryAvailable(item->getMember("available"));
            items_.push_back(item);
        }
    }
    // Has to come after the items are loaded, because marking an id as bought looks it up among
    // them.
    applyDefaultDressed();
}

RPGInventory::~RPGInventory() {
    // The inventory owns its items, so pointers handed out by the find and choose methods end with
    // it.
    for (RPGInventoryItem* item : items_) delete item;
}

void RPGInventory::applyDefaultDressed() {
    RPGObjectInfo* defaults = RPGDatabase::instance().getObject("dressed");
    if (!defaults) return;
    const JsonValue info = defaults->getInfo();
    for (const char* slot : kSlots) {
        const JsonValue member = info.getMember(slot);
        const std::string id = member.getType() == JSON_STRING ? member.asString() : std::string();
        markBought(id);
        // A missing or unknown id was not marked above and leaves the slot as it was. The slot is
        // written directly instead of through dress, which would also recompute the hero's
        // parameters.
        if (bought_.count(id)) dressed_[slot] = id;
    }
}

void RPGInventory::markBought(const std::string& id) {
    // Ids that match no shop item are ignored, so a mistyped id never enters the set this way.
    if (findItem(id)) bought_.insert(id);
}

// Gives the number of removed entries, so 0 tells the caller that the item was not bought.
std::size_t RPGInventory::unmarkBought(const std::string& id) { return bought_.erase(id); }

std::string RPGInventory::getBought(const std::string& id, const std::string& fallback) const {
    return bought_.count(id) ? id : fallback;
}

// Does nothing for an item that is not bought. The slot is written before the recomputation so
// that the latter finds the new item in place.
void RPGInventory::dress(const std::string& slot, const std::string& id) {
    if (!bought_.count(id)) return;
    dressed_[slot] = id;
    RPGGame::instance().getHeroLogic().recomputeParameters();
}

std::string RPGInventory::getDressed(const std::string& slot, const std::string& fallback) const {
    auto it = dressed_.find(slot);
    return it == dressed_.end() ? fallback : it->second;
}

RPGInventoryItem* RPGInventory::findItem(const std::string& id) const {
    if (id.empty()) return nullptr;
    // The items are searched in database order, so the first one wins if two records share an id.
    for (RPGInventoryItem* item : items_)
        if (item->getId() == id) return item;
    return nullptr;
}

std::vector<RPGInventoryItem*> RPGInventory::getDressedItems() const {
    std::vector<RPGInventoryItem*> worn;
    // Ids without a matching item are skipped; a loaded save can bring them in, since deserialize
    // takes worn ids unchecked.
    for (const auto& entry : dressed_)
        if (RPGInventoryItem* item = findItem(entry.second)) worn.push_back(item);
    return worn;
}

double RPGInventory::sumParamBonus(int param, double base) const {
    double sum = base;
    for (RPGInventoryItem* item : getDressedItems()) sum += item->getParamValue(param, base);
    return sum;
}

bool RPGInventory::hasNewItems() const {
    // Items whose group is the literal text "null" do not count as new here.
    for (RPGInventoryItem* item : items_)
        if (item->newState == 1 && item->getGroup() != "null") return true;
    return false;
}

bool RPGInventory::hasNewItemsInGroup(const std::string& group) const {
    if (group.empty()) return false;
    for (RPGInventoryItem* item : items_)
        if (item->newState == 1 && item->getGroup() == group) return true;
    return false;
}

// The state runs from 0 (not announced) through 1 (new) to 2 (seen). Only items at 0 advance here,
// so repeated calls never make a seen item new again. For a hero of level 3, available items of
// levels 1 to 3 become new and one of level 4 waits.
void RPGInventory::unlockItems() {
    const int level = inventoryHeroLevel();
    for (RPGInventoryItem* item : items_)
        if (item->newState == 0 && item->available && item->getLevel() <= level) item->newState = 1;
}

void RPGInventory::markGroupSeen(const std::string& group) {
    if (group.empty()) return;
    // Items still at 0 are passed over, so they can be announced as new once the hero reaches
    // their level.
    for (RPGInventoryItem* item : items_)
        if (item->newState == 1 && item->getGroup() == group) item->newState = 2;
}

RPGInventoryItem* RPGInventory::chooseItem(const RPGInventoryItemChooser* chooser) const {
    return chooser ? chooser->choose(items_) : nullptr;
}

RPGInventoryItem* RPGInventory::bestGoldAttackItem() const {
    const RPGInventoryFilterCurrentLevel level;
    const RPGInventoryFilterCurrency gold("gold");
    // Index 2 is "attack" in the parameter table; the filter and the chooser must use the same
    // index, so that each candidate has the value being compared.
    const RPGInventoryFilterParam attack(2);
    // The chooser refers to filters on this stack frame, so it must not outlive the call.
    const RPGInventoryItemChooserMaxParam chooser(2, {&level, &gold, &attack});
    return chooseItem(&chooser);
}

// --- save -------------------------------------------------------------------------------------

bool RPGInventory::serialize(TiXmlElement* element) {
    if (!element) return false;
    TiXmlElement* bought = addXmlChild("bought", element);
    for (const std::string& id : bought_) addXmlText(id, addXmlChild("item", bought));
    TiXmlElement* dressed = addXmlChild("dressed", element);
    for (const auto& entry : dressed_) {
        // a slot named by data that TinyXML could not read back is left out
        if (isInventoryXmlName(entry.first)) addXmlText(entry.second, addXmlChild(entry.first, dressed));
    }
    TiXmlElement* items = addXmlChild("items", element);
    // The id is used as the element name, which works because the constructor left out items whose
    // id is no XML name.
    for (RPGInventoryItem* item : items_) item->serialize(addXmlChild(item->getId(), items));
    return true;
}

bool RPGInventory::deserialize(TiXmlElement* element) {
    if (!element) return false;
    bought_.clear();
    dressed_.clear();
    // The defaults go in after the clearing and before the saved data, so a saved slot overrides
    // its default, a slot missing from the save keeps it, and the default items count as bought
    // whatever the save says.
    applyDefaultDressed();
    if (TiXmlElement* bought = element->FirstChildElement("bought")) {
        for (TiXmlElement* child = bought->FirstChildElement("item"); child; child = child->NextSiblingElement("item")) {
            const std::string id = getXmlText(child, std::string());
            // Saved ids are not checked against the shop items, so one that matches none stays in
            // the set and is written out again at the next save.
            if (!id.empty()) bought_.insert(id);
        }
    }
    if (TiXmlElement* dressed = element->FirstChildElement("dressed")) {
        for (TiXmlElement* child = dressed->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const std::string id = getXmlText(child, std::string());
            // The element name is the slot, so slots outside the default four are restored as
            // well.
            if (!child->ValueStr().empty() && !id.empty()) dressed_[child->ValueStr()] = id;
        }
    }
    if (TiXmlElement* items = element->FirstChildElement("items")) {
        for (TiXmlElement* child = items->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // Elements that match no item are ignored, and an item without an element keeps its
            // current state.
            if (RPGInventoryItem* item = findItem(child->ValueStr())) item->deserialize(child);
        }
    }
    return true;
}

}  // namespace rpg
