/*
 * Loads the mini game's prototypes, object sets, physics and quests from one XML file and answers
 * lookups and weighted draws over them. load() empties everything first, checks the text and hands
 * the root to read(), which fills the sections in a fixed order: prototypes take their bodies from
 * the physics document, the shop catalogue comes out of a prototype, and set entries point to
 * prototypes. The lookups return raw pointers into objects_ and sets_, so callers do not own them
 * and must not keep them across a new load() or resetForTests().
 */
#include "rpg/RPGDatabase.h"

#include <tinyxml.h>

#include <set>

#include "gui/GuiServices.h"
#include "ofLog.h"
#include "rpg/RPGData.h"
#include "utils/ResourceAccess.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
RPGDatabase* g_database = nullptr;
}

// The pointer is set before load() runs, so a call to instance() made while the file is read gets
// the object being filled instead of starting a second load. A failed load is not tried again: the
// empty data base stays in place for later calls.
RPGDatabase& RPGDatabase::instance() {
    if (!g_database) {
        g_database = new RPGDatabase();
        g_database->load(GuiServices::get().resourcePath("rpg/database.xml"));
    }
    return *g_database;
}

void RPGDatabase::resetForTests() {
    delete g_database;
    g_database = nullptr;
}

RPGDatabase::RPGDatabase() = default;

RPGDatabase::~RPGDatabase() = default;

bool RPGDatabase::load(const std::string& path) {
    clear();
    std::string text;
    if (!resource_access::readFile(path, text)) {
        ofLogString(OF_ERROR, "RPGDatabase: \"" + path + "\" cannot be read; the mini game's data base is empty");
        return false;
    }
    if (text.size() > kMaxFileBytes) {
        ofLogString(OF_ERROR, "RPGDatabase: \"" + path + "\" is larger than " + std::to_string(kMaxFileBytes) +
                                  " bytes; the mini game's data base is empty");
        return false;
    }
    TiXmlDocument document;
    if (!parseXmlText(text, &document) || !document.RootElement()) {
        ofLogString(OF_ERROR, "RPGDatabase: \"" + path + "\" is no XML document within the limits; the mini game's data base is empty");
        return false;
    }
    read(document.RootElement());
    return true;
}

// Sets go before the prototypes their entries point to, and shopItemsInfo_, which points into
// objects_, is nulled with them. The scale returns to 1, the value for a data base without
// physics.
void RPGDatabase::clear() {
    sets_.clear();
    objects_.clear();
    physics_.reset();
    shopItemsInfo_ = nullptr;
    shopItems_.reset();
    physicsScale_ = 1.0f;
    questManager.clear();
}

void RPGDatabase::read(TiXmlElement* root) {
    if (!root) return;
    if (TiXmlElement* section = root->FirstChildElement("Physics")) readPhysics(section);
    if (TiXmlElement* section = root->FirstChildElement("Objects")) readObjects(section);
    readShopItems();
    if (TiXmlElement* section = root->FirstChildElement("Set")) readSets(section);
    if (TiXmlElement* section = root->FirstChildElement("Quests")) questManager.load(section);
}

void RPGDatabase::readPhysics(TiXmlElement* section) {
    physics_.reset();
    physicsScale_ = 1.0f;
    TiXmlElement* entry = section->FirstChildElement("r640x960");
    if (!entry) return;
    std::string name;
    if (dataFileName("physics file", getXmlAttribute(entry, "file", std::string()), name)) {
        std::string text;
        const std::string path = GuiServices::get().resourcePath(name);
        if (resource_access::readFile(path, text))
            physics_.reset(new JsonDocument(text));
        else
            ofLogString(OF_WARNING, "RPGDatabase: physics file \"" + path + "\" cannot be read");
    }
    // Read even when the physics file gave no document, so the scale reaches the prototypes either
    // way.
    physicsScale_ = xmlFloat(entry, "scale", 1.0f);
}

void RPGDatabase::readObjects(TiXmlElement* section) {
    for (TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<RPGObjectInfo> prototype(im::FactoryObject::create<RPGObjectInfo>(child->ValueStr()));
        if (!prototype) {
            ofLogString(OF_WARNING, "RPGDatabase: \"" + child->ValueStr() + "\" makes no prototype; skipped");
            continue;
        }
        prototype->read(child, physics_.get(), physicsScale_);
        // A repeated id replaces the prototype before it, which is deleted by the move below.
        // shopItemsInfo_ is set after that move, so it points to the last "shopItems" entry and
        // not to a deleted one; by then prototype is null and slot must be used.
        std::unique_ptr<RPGObjectInfo>& slot = objects_[prototype->id];
        slot = std::move(prototype);
        if (slot->id == "shopItems") shopItemsInfo_ = slot.get();
    }
}

void RPGDatabase::readShopItems() {
    shopItems_.reset();
    if (!shopItemsInfo_) return;
    const JsonValue records = shopItemsInfo_->getInfo().getMember("shopItems");
    if (records.getType() != JSON_ARRAY) return;
    std::set<std::string> ids;
    std::string accepted;
    for (JsonValue record = records.firstChild(); !record.isAbsent(); record = record.nextSibling()) {
        const JsonValue id = record.getMember("id");
        const JsonValue group = record.getMember("group");
        const std::string idText = id.getType() == JSON_STRING ? id.asString() : std::string();
        const std::string groupText = group.getType() == JSON_STRING ? group.asString() : std::string();
        std::string fault;
        // The checks run in order and the id is recorded only by the last one, so a record refused
        // for another fault does not block its id. With {id a, no group} and then {id a, group g},
        // the first is refused and the second accepted.
        if (record.getType() != JSON_OBJECT) fault = "is no object";
        else if (idText.empty()) fault = "has no id";
        else if (groupText.empty()) fault = "has no group";
        else if (!ids.insert(idText).second) fault = "repeats an id before it";
        if (!fault.empty()) {
            ofLogString(OF_WARNING, "RPGDatabase: shop item \"" + idText + "\" " + fault + "; left out of the catalogue");
            continue;
        }
        if (!accepted.empty()) accepted += ',';
        accepted += record.toJson();
    }
    // When no record was accepted this is still a document with an empty array, whereas a missing
    // prototype or array leaves shopItems_ null and getShopItems() gives an absent value.
    shopItems_.reset(new JsonDocument("{\"shopItems\":[" + accepted + "]}"));
}

void RPGDatabase::readSets(TiXmlElement* section) {
    for (TiXmlElement* child = section->FirstChildElement("Set"); child; child = child->NextSiblingElement("Set")) {
        std::unique_ptr<RPGObjectSet> set(new RPGObjectSet(this));
        set->read(child);
        // a bodiless prototype covers nothing: a sector filling from it places without gain
        for (const RPGObjectSet::Entry& entry : set->entries)
            if (entry.prototype && entry.prototype->body.width * entry.prototype->body.height == 0)
                ofLogString(OF_WARNING, "RPGDatabase: set \"" + set->id + "\" holds \"" + entry.prototype->id +
                                            "\", which has no collision area");
        const std::string id = set->id;
        sets_[id] = std::move(set);
    }
}

RPGObjectInfo* RPGDatabase::getObject(const std::string& id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

RPGObjectSet* RPGDatabase::getObjectSet(const std::string& id) const {
    auto it = sets_.find(id);
    return it == sets_.end() ? nullptr : it->second.get();
}

RPGObjectSet* RPGDatabase::getRandomSet() const {
    std::vector<RPGObjectSet*> candidates;
    std::vector<float> weights;
    for (const auto& slot : sets_) {
        candidates.push_back(slot.second.get());
        weights.push_back(slot.second->chance);
    }
    // candidates and weights are filled in step, so the chosen index fits both. A negative index
    // means no choice, as with no sets.
    const int chosen = chooseWeighted(weights);
    return chosen < 0 ? nullptr : candidates[static_cast<std::size_t>(chosen)];
}

RPGObjectSet* RPGDatabase::getSequenceSet() {
    RPGObjectSet* enemies = getObjectSet("enemies");
    RPGObjectSet* bosses = getObjectSet("bosses");
    if (!enemies || !bosses) return nullptr;
    if (!enemies->cycled) return enemies;
    if (!bosses->cycled) return bosses;
    enemies->rewind();
    bosses->rewind();
    return enemies;
}

RPGObjectInfo* RPGDatabase::getRandomEnemy(unsigned level) const {
    RPGObjectSet* enemies = getObjectSet("enemies");
    if (!enemies) return nullptr;
    RPGObjectSet::FilterList filters{new RPGObjectSet::LevelFilter(level)};
    RPGObjectInfo* result = enemies->getRandom(filters);
    RPGObjectSet::deleteFilters(filters);
    return result;
}

JsonValue RPGDatabase::getShopItems() const {
    if (!shopItems_) {
        // Static so that the absent value comes from a document that outlives the call.
        static JsonDocument none("{}");
        return none.getMember("shopItems");
    }
    return shopItems_->getMember("shopItems");
}

}  // namespace rpg
