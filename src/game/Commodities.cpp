/*
 * Builds and keeps the shop's registry: commodities made from XML definitions, and bonus packs
 * read from XML or JSON. loadFolder drives the loading, and commodities come before packs because
 * a pack's items hold plain pointers to commodities looked up by name. Packs from the
 * configuration are parsed into pendingPacks_ under lock_, and applyPendingBonusPacks, called by
 * loadFolder and update, moves them into bonusPacks_. Both pack readers drop items they cannot
 * use, and storePack lets a later pack replace an earlier one of the same name. Pointers handed to
 * callers stay owned by the registry.
 */
#include "game/Commodities.h"

#include <atomic>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodity.h"
#include "game/GameDataFiles.h"
#include "core/FactoryObject.h"
#include "ofLog.h"
#include "tinyxml.h"
#include "base/Random.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/json/JsonWriter.h"

namespace {
// Atomic, so that instance() gets a whole pointer whichever thread asks; it does not own the
// registry.
std::atomic<Commodities*> publishedCommodities{nullptr};

void appendString(std::string& out, const std::string& text) {
    out += '"';
    JsonWriter::appendEscaped(text.c_str(), out);
    out += '"';
}

// A whole number of the JSON form: an integer unchanged, a real truncated, else 0.
int32_t jsonInt(const JsonValue& value) {
    const int type = value.getType();
    return (type == JSON_INT || type == JSON_FLOAT) ? value.asInt() : 0;
}

// A flag of the JSON form: true when absent, otherwise true only for a JSON true.
bool jsonFlag(const JsonValue& value) {
    if (value.isAbsent()) return true;
    return value.getType() == JSON_BOOL && value.asBool();
}

// An object or array where a text is expected counts as empty instead of being turned into text.
std::string jsonText(const JsonValue& value) {
    const int type = value.getType();
    if (type == JSON_OBJECT || type == JSON_ARRAY) return std::string();
    return value.asString();
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length is compared first, since the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// --- BonusPack -------------------------------------------------------------------------------

std::string BonusPack::toJson() const {
    // The keys match those readBonusPackJson looks up, so this text can be read back by it.
    std::string out = "{\"name\":";
    appendString(out, name);
    out += ",\"stat\":";
    appendString(out, stat);
    out += ",\"header\":";
    appendString(out, header);
    out += ",\"day\":" + std::to_string(day);
    out += ",\"chance\":" + std::to_string(chance);
    out += std::string(",\"needApply\":") + (needApply ? "true" : "false");
    out += ",\"text\":";
    appendString(out, text);
    out += ",\"items\":[";
    bool first = true;
    for (const BonusPackItem& item : items) {
        if (!first) out += ',';
        first = false;
        out += "{\"name\":";
        // An item without a commodity is written with an empty name. Reading it back drops the
        // item, because loadText registers no commodity under an empty name.
        appendString(out, item.commodity ? item.commodity->getDefinition().name : std::string());
        out += ",\"amount\":" + std::to_string(item.amount);
        out += std::string(",\"showAmount\":") + (item.showAmount ? "true" : "false") + "}";
    }
    out += "]}";
    return out;
}

int BonusPack::getAmountOf(const std::string& commodityName) const {
    for (const BonusPackItem& item : items)
        if (item.commodity && item.commodity->getDefinition().name == commodityName) return item.amount;
    return 0;
}

void BonusPack::grant(bool bought) const {
    for (const BonusPackItem& item : items) {
        // negative amounts never reach the unsigned add (they are refused when read as well)
        if (item.commodity && item.amount > 0) item.commodity->add(uint32_t(item.amount), bought);
    }
}

// --- Commodities -----------------------------------------------------------------------------

Commodities::Commodities() = default;

Commodities::~Commodities() {
    Commodities* self = this;
    // The published pointer is cleared only if it still points here, so a registry published in
    // the meantime stays in place.
    publishedCommodities.compare_exchange_strong(self, nullptr);
    {
        ScopedLock guard(lock_);
        pendingPacks_.clear();
    }
    // Packs go before commodities because their items point to commodities without owning them.
    bonusPacks_.clear();
    commodities_.clear();
}

Commodities* Commodities::instance() { return publishedCommodities.load(); }

void Commodities::setInstance(Commodities* registry) { publishedCommodities.store(registry); }

void Commodities::loadFolder(const std::string& shopFolder) {
    const std::string main = "commodities.xml";
    const std::string tail = "_commodities.xml";
    // The main file is read first, and loadText keeps the first definition of a commodity, so a
    // later file can add commodities but not redefine these.
    loadFile(joinPath(shopFolder, main));
    std::vector<FolderEntry> entries;
    Device* device = Device::instance();
    if (device) device->listFolder(shopFolder, entries);
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder) continue;
        // The name must be longer than the tail: "x_commodities.xml" is read, a file called just
        // "_commodities.xml" is not. "commodities.xml" lacks the underscore and so is not read
        // twice.
        if (entry.name.size() > tail.size() && endsWith(entry.name, tail)) loadFile(joinPath(shopFolder, entry.name));
    }
    // Configuration packs come last: their items can then name commodities from any of the
    // folder's files, and a pack with the name of one from a file replaces it.
    loadBonusPacksFromConfig();
    applyPendingBonusPacks();
}

void Commodities::loadFile(const std::string& path) {
    std::string text;
    if (!gamedata::readDataFile(path, text)) return;
    loadText(text, path);
}

void Commodities::loadText(const std::string& text, const std::string& where) {
    TiXmlDocument document;
    if (!gamedata::parseDataXml(text, document, where)) return;
    const TiXmlElement* root = document.FirstChildElement("Commodities");
    if (!root) {
        ofLog(OF_WARNING, "commodities: %s has no \"Commodities\" element", where.c_str());
        return;
    }
    // All commodities of the document are made before its packs, so a pack may name one defined
    // further down. A commodity from a file read later is not found yet, and that item is dropped.
    for (const TiXmlElement* e = root->FirstChildElement("Commodity"); e; e = e->NextSiblingElement("Commodity")) {
        const std::string name = getXmlAttribute(e, "name", "");
        // A repeated name keeps the commodity already registered, so pointers held by packs stay
        // valid.
        if (name.empty() || commodities_.count(name)) continue;
        // The commodity's name is also its factory name; when the factory returns nothing, the
        // entry is skipped.
        std::unique_ptr<Commodity> commodity(im::FactoryObject::create<Commodity>(name));
        if (!commodity) continue;
        CommodityDefinition& definition = commodity->getDefinition();
        definition.name = name;
        definition.icon = getXmlAttribute(e, "icon", "");
        definition.bigIcon = getXmlAttribute(e, "icon_big", "");
        definition.shortDescription = getXmlAttribute(e, "short_desc", "");
        definition.longDescription = getXmlAttribute(e, "long_desc", "");
        definition.priceKey = getXmlAttribute(e, "price", "");
        definition.title = getXmlAttribute(e, "title", "");
        definition.amount = gamedata::readIntAttribute(e, "amount", 0, where);
        commodities_[name] = std::move(commodity);
    }
    for (const TiXmlElement* e = root->FirstChildElement("BonusPack"); e; e = e->NextSiblingElement("BonusPack")) {
        std::unique_ptr<BonusPack> pack = readBonusPackXml(e);
        if (pack) storePack(std::move(pack));
    }
}

std::unique_ptr<BonusPack> Commodities::readBonusPackXml(const TiXmlElement* element) const {
    std::unique_ptr<BonusPack> pack(new BonusPack());
    pack->name = getXmlAttribute(element, "name", "");
    pack->stat = getXmlAttribute(element, "stat", "");
    pack->header = getXmlAttribute(element, "header", "");
    pack->text = getXmlAttribute(element, "text", "");
    pack->day = getXmlAttributeInt(element, "day", 0);
    pack->chance = getXmlAttributeInt(element, "chance", 0);
    pack->consumable = getXmlAttributeInt(element, "consumable", 1) != 0;
    pack->needApply = getXmlAttributeInt(element, "needApply", 1) != 0;
    for (const TiXmlElement* c = element->FirstChildElement("Commodity"); c; c = c->NextSiblingElement("Commodity")) {
        BonusPackItem item;
        item.commodity = get(getXmlAttribute(c, "name", ""));
        item.amount = getXmlAttributeInt(c, "amount", 0);
        item.showAmount = getXmlAttributeInt(c, "show_amount", 1) != 0;
        // An unknown commodity or an amount of 0 removes just this item; the pack is kept even if
        // no items remain.
        if (!item.commodity || item.amount == 0) continue;
        if (item.amount < 0) {
            ofLog(OF_WARNING, "commodities: pack \"%s\" item with a negative amount dropped", pack->name.c_str());
            continue;
        }
        // An amount of 2500000, for example, becomes 1000000.
        if (item.amount > BonusPack::kMaxItemAmount) item.amount = BonusPack::kMaxItemAmount;
        pack->items.push_back(item);
    }
    return pack;
}

std::unique_ptr<BonusPack> Commodities::readBonusPackJson(const std::string& json) const {
    std::unique_ptr<BonusPack> pack(new BonusPack());
    JsonDocument document(json);
    JsonValue root = document.getRoot();
    // Text that is not a JSON object gives an empty, nameless pack, never null, so callers may
    // read its name without a check.
    if (root.getType() != JSON_OBJECT) return pack;
    pack->name = jsonText(root.getMember("name"));
    pack->stat = jsonText(root.getMember("stat"));
    pack->header = jsonText(root.getMember("header"));
    pack->text = jsonText(root.getMember("text"));
    pack->day = jsonInt(root.getMember("day"));
    pack->chance = jsonInt(root.getMember("chance"));
    pack->consumable = jsonFlag(root.getMember("consumable"));
    pack->needApply = jsonFlag(root.getMember("needApply"));
    JsonValue items = root.getMember("items");
    if (items.getType() != JSON_ARRAY) return pack;
    for (JsonValue entry = items.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
        if (entry.getType() != JSON_OBJECT) continue;
        BonusPackItem item;
        // The lookup takes no lock, also when loadBonusPacksFromConfig runs on another thread. It
        // relies on commodities_ staying unchanged once the definitions are loaded.
        item.commodity = get(jsonText(entry.getMember("name")));
        item.amount = jsonInt(entry.getMember("amount"));
        item.showAmount = jsonFlag(entry.getMember("showAmount"));
        if (!item.commodity || item.amount == 0) continue;
        if (item.amount < 0) {
            ofLog(OF_WARNING, "commodities: pack \"%s\" item with a negative amount dropped", pack->name.c_str());
            continue;
        }
        if (item.amount > BonusPack::kMaxItemAmount) item.amount = BonusPack::kMaxItemAmount;
        pack->items.push_back(item);
    }
    return pack;
}

void Commodities::storePack(std::unique_ptr<BonusPack> pack) {
    // The name is copied first, because the move empties pack and its name could no longer be read
    // through it.
    const std::string name = pack->name;
    // Replacing a pack destroys the old one, so a pointer to it must not be kept across a call
    // that stores packs.
    bonusPacks_[name] = std::move(pack);
}

Commodity* Commodities::get(const std::string& name) const {
    auto it = commodities_.find(name);
    return it == commodities_.end() ? nullptr : it->second.get();
}

BonusPack* Commodities::getBonusPack(const std::string& name) {
    auto it = bonusPacks_.find(name);
    if (it != bonusPacks_.end()) return it->second.get();
    // Unless a pack is really stored under this name, it stands for a random draw among the day 5
    // packs without "mana" in their names; two calls may therefore return different packs.
    if (name == "bonuspack") return chooseRandomBonusPack(5, true);
    return nullptr;
}

void Commodities::loadBonusPacksFromConfig() {
    Application* application = Application::instance();
    Config* config = application ? application->getConfig() : nullptr;
    if (!config) return;
    ScopedLock guard(lock_);
    std::vector<std::string> keys;
    config->collectKeysWithPrefix("bonus_pack_", keys);
    // Nothing here touches bonusPacks_, which is used without the lock. If two values carry the
    // same pack name, both are staged and the later one wins when they are applied.
    for (const std::string& key : keys) pendingPacks_.push_back(readBonusPackJson(config->getString(key)));
}

void Commodities::applyPendingBonusPacks() {
    std::vector<std::unique_ptr<BonusPack>> packs;
    {
        ScopedLock guard(lock_);
        // The swap keeps the lock short: storing the packs, and destroying those they replace,
        // happens after it is released.
        packs.swap(pendingPacks_);
    }
    for (std::unique_ptr<BonusPack>& pack : packs) storePack(std::move(pack));
}

BonusPack* Commodities::addBonusPackJson(const std::string& json) {
    std::unique_ptr<BonusPack> pack = readBonusPackJson(json);
    // The plain pointer is taken before the move and stays valid until the pack is replaced or
    // removed.
    BonusPack* raw = pack.get();
    storePack(std::move(pack));
    return raw;
}

BonusPack* Commodities::addBonusPackJson(const std::string& json, const std::string& requiredName) {
    std::unique_ptr<BonusPack> pack = readBonusPackJson(json);
    // The name is checked before anything is stored; on a mismatch the parsed pack is simply
    // discarded and the registry stays as it was.
    if (pack->name != requiredName) return nullptr;
    BonusPack* raw = pack.get();
    storePack(std::move(pack));
    return raw;
}

void Commodities::removeBonusPack(const std::string& name) { bonusPacks_.erase(name); }

BonusPack* Commodities::chooseRandomBonusPack(int day, bool excludeMana) {
    std::vector<BonusPack*> candidates;
    double sum = 0;
    for (auto& entry : bonusPacks_) {
        BonusPack* pack = entry.second.get();
        // Packs of day 5 also serve every later day: day 7 takes packs of day 7 and of day 5,
        // while day 3 takes those of day 3 alone.
        if (!(pack->day == day || (pack->day == 5 && day >= 5))) continue;
        if (excludeMana && pack->name.find("mana") != std::string::npos) continue;
        candidates.push_back(pack);
        sum += double(pack->chance);
    }
    // Covers both an empty candidate list and chances that add up to nothing, and keeps the shares
    // below from dividing by zero.
    if (!(sum > 0)) return nullptr;
    const double r = double(qzRand()) / 32768.0;
    // the first pack whose running share passes the draw: each wins with chance / sum, a
    // pack of chance 0 (or below) never does
    double total = 0;
    BonusPack* lastPositive = nullptr;
    for (BonusPack* pack : candidates) {
        if (pack->chance <= 0) continue;
        lastPositive = pack;
        total += double(pack->chance) / sum;
        // With chances 10, 30 and 60 the running shares are 0.1, 0.4 and 1.0, so a draw of 0.25
        // picks the second pack.
        if (total > r) return pack;
    }
    // Rounding can leave the final total slightly under 1; a draw above it then falls to the last
    // pack with a positive chance.
    return lastPositive;
}

bool Commodities::packsWithPrefix(std::vector<BonusPack*>& out, const std::string& prefix) const {
    bool found = false;
    for (auto& entry : bonusPacks_) {
        // A name shorter than the prefix does not match, and an empty prefix matches every pack.
        // Matches are appended in name order to whatever out already holds.
        if (entry.first.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(entry.second.get());
            found = true;
        }
    }
    return found;
}

void Commodities::update() {
    // Staged packs go in first, so the commodities' own updates already see them.
    applyPendingBonusPacks();
    for (auto& entry : commodities_) entry.second->update();
}

std::string Commodities::amountsToJson() const {
    std::string out = "{";
    bool first = true;
    for (auto& entry : commodities_) {
        if (!first) out += ',';
        first = false;
        // The result is one flat object in name order, such as {"hint1":3,"hint2":0}.
        appendString(out, entry.first);
        out += ':' + std::to_string(entry.second->getAmount());
    }
    out += '}';
    return out;
}
