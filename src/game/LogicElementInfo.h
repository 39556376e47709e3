#pragma once
// The definition of one element of an episode, the groups the elements fall into, and the
// reader of an episode's elements file:
//
//   <Elements>
//       <Element group="nature" adult="no" quest="yes" consumable="0" requiredForWin="true"
//                remember="true" tags="..." jsondata="...">fire</Element>
//   </Elements>
//
// The element's text is its name. "adult", "quest", "consumable" and "requiredForWin" are
// true for "true", "1" or "yes" in any letter case; "remember" only for exactly those texts;
// anything else is false, and a missing "requiredForWin" is true. An element without name
// or group is skipped; the first definition of a name wins, but a later duplicate still
// names its group and counts for the quest flag and the adult test of its group. A group is
// adult when every element that names it is adult.
#include <cstdint>
#include <map>
#include <string>

#include "core/ISerializable.h"

class TiXmlElement;

class LogicElementInfo : public ISerializable {
public:
    ~LogicElementInfo() override = default;

    // The stored form of a record: attributes "name", "tags", "jsondata" and the children
    // "Consumable", "RequiredForWin", "Adult", "Quest", "AsLast" (decimal 1 or 0) and
    // "Group". count and discovered are not part of it. Both answer true (load also for a
    // null element, which changes nothing).
    bool save(TiXmlElement* element) override;
    bool load(TiXmlElement* element) override;

    uint32_t count = 0;
    bool discovered = false;
    bool consumable = false;
    bool requiredForWin = true;
    bool adult = false;
    bool quest = false;
    std::string name;
    std::string group;
    std::string tags;
    std::string jsondata;
    bool remember = false;
};

struct LogicGroupInfo {
    std::string name;
    bool adult = false;
};

struct LogicElementCatalog {
    std::map<std::string, LogicElementInfo> elements;
    std::map<std::string, LogicGroupInfo> groups;
    bool hasQuestElements = false;

    const LogicElementInfo* find(const std::string& name) const;
    LogicElementInfo* find(const std::string& name);
    void clear();
};

// Empties the catalog and fills it from the elements file; a file that cannot be read or
// has no "Elements" element leaves it empty (with a log line).
void readElements(const std::string& path, LogicElementCatalog& catalog);
// The same from the text of such a file; `where` names it in log lines.
void readElementsText(const std::string& text, LogicElementCatalog& catalog, const std::string& where);
