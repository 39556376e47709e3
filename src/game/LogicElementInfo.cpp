/*
 * Reads an episode's elements file into a catalog, and converts single element records to and from
 * a separate stored XML form. A path goes through readElements to readElementsText, which empties
 * the catalog, adds the elements in file order and settles the adult flag of the groups in a last
 * pass. Flags are attributes in the elements file but child elements in the stored form, so each
 * form has its own flag helpers. Lookups hand out pointers into the catalog, which are valid only
 * until it is cleared or filled again.
 */
#include "game/LogicElementInfo.h"

#include <set>

#include <tinyxml.h>

#include "game/GameDataFiles.h"
#include "ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

bool isTrueText(const std::string& text) { return text == "true" || text == "1" || text == "yes"; }

// `missing` answers only for an absent attribute. One that is present but empty or unknown is
// false, so requiredForWin="" gives false although leaving it out gives true.
bool readFlag(const TiXmlElement* element, const char* name, bool missing, bool caseSensitive) {
    const char* text = element->Attribute(name);
    if (!text) return missing;
    return isTrueText(caseSensitive ? std::string(text) : toLower(text));
}

void addFlagChild(TiXmlElement* parent, const char* name, bool value) {
    addXmlTextInt(addXmlChild(name, parent), value ? 1 : 0);
}

// Any number but 0 counts as set, so a stored 2 reads as true although addFlagChild writes only 1
// or 0.
bool readFlagChild(TiXmlElement* parent, const char* name, int missing) {
    return getXmlTextInt(parent->FirstChildElement(name), missing) != 0;
}

}  // namespace

bool LogicElementInfo::save(TiXmlElement* element) {
    if (!element) return true;
    element->SetAttribute("name", name.c_str());
    element->SetAttribute("tags", tags.c_str());
    element->SetAttribute("jsondata", jsondata.c_str());
    addFlagChild(element, "Consumable", consumable);
    addFlagChild(element, "RequiredForWin", requiredForWin);
    addFlagChild(element, "Adult", adult);
    addFlagChild(element, "Quest", quest);
    // Stored under "AsLast", not under the field's name; load asks for the same tag, so both must
    // change together.
    addFlagChild(element, "AsLast", remember);
    addXmlText(group, addXmlChild("Group", element));
    return true;
}

bool LogicElementInfo::load(TiXmlElement* element) {
    if (!element) return true;
    adult = readFlagChild(element, "Adult", 0);
    consumable = readFlagChild(element, "Consumable", 0);
    quest = readFlagChild(element, "Quest", 0);
    remember = readFlagChild(element, "AsLast", 0);
    requiredForWin = readFlagChild(element, "RequiredForWin", 1);
    group = gamedata::elementText(element->FirstChildElement("Group"));
    name = getXmlAttribute(element, "name", "");
    tags = getXmlAttribute(element, "tags", "");
    jsondata = getXmlAttribute(element, "jsondata", "");
    return true;
}

const LogicElementInfo* LogicElementCatalog::find(const std::string& name) const {
    auto it = elements.find(name);
    return it == elements.end() ? nullptr : &it->second;
}

LogicElementInfo* LogicElementCatalog::find(const std::string& name) {
    auto it = elements.find(name);
    return it == elements.end() ? nullptr : &it->second;
}

void LogicElementCatalog::clear() {
    elements.clear();
    groups.clear();
    hasQuestElements = false;
}

void readElements(const std::string& path, LogicElementCatalog& catalog) {
    std::string text;
    if (!gamedata::readDataFile(path, text)) {
        catalog.clear();
        return;
    }
    readElementsText(text, catalog, path);
}

void readElementsText(const std::string& text, LogicElementCatalog& catalog, const std::string& where) {
    TiXmlDocument document;
    const bool parsed = gamedata::parseDataXml(text, document, where);
    // Cleared before the parse result is tested, so a text that does not parse cannot leave the
    // previous episode's elements behind.
    catalog.clear();
    if (!parsed) return;
    const TiXmlElement* list = document.FirstChildElement("Elements");
    if (!list) {
        ofLog(OF_WARNING, "game data: %s has no \"Elements\" element", where.c_str());
        return;
    }
    // Groups with at least one non-adult element. With an adult "fire" and a later non-adult
    // "water", both in "nature", the set holds "nature" and the last loop makes that group
    // non-adult, whatever the order of the two.
    std::set<std::string> nonAdultGroups;
    for (const TiXmlElement* e = list->FirstChildElement("Element"); e;
         e = e->NextSiblingElement("Element")) {
        LogicElementInfo info;
        info.name = gamedata::elementText(e);
        info.group = getXmlAttribute(e, "group", "");
        info.adult = readFlag(e, "adult", false, false);
        info.tags = getXmlAttribute(e, "tags", "");
        info.jsondata = getXmlAttribute(e, "jsondata", "");
        info.quest = readFlag(e, "quest", false, false);
        info.consumable = readFlag(e, "consumable", false, false);
        info.requiredForWin = readFlag(e, "requiredForWin", true, false);
        info.remember = readFlag(e, "remember", false, true);
        if (info.name.empty() || info.group.empty()) {
            ofLog(OF_WARNING, "game data: %s: element \"%s\" (row %d) has no %s; skipped",
                  where.c_str(), info.name.c_str(), e->Row(), info.name.empty() ? "name" : "group");
            continue;
        }
        // This and the quest flag come before the insertion, because a duplicate that the map
        // refuses must still count for both.
        if (!info.adult) nonAdultGroups.insert(info.group);
        if (info.quest) catalog.hasQuestElements = true;
        if (!catalog.elements.emplace(info.name, info).second)
            ofLog(OF_WARNING, "game data: %s: element \"%s\" is defined again (row %d); the first "
                  "definition is kept", where.c_str(), info.name.c_str(), e->Row());
        LogicGroupInfo group;
        group.name = info.group;
        // Does nothing when the group is already there; its adult flag waits until every element
        // has been seen.
        catalog.groups.emplace(info.group, group);
    }
    for (auto& entry : catalog.groups)
        entry.second.adult = nonAdultGroups.find(entry.first) == nonAdultGroups.end();
}
