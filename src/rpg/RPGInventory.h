#pragma once
// The hero's equipment: the item catalogue (the "shopItems" of the data base, in their
// order), the ids bought, the item worn in each slot, and for every item whether it is not
// yet within reach (newState 0), new (1) or seen in the shop (2).
//
// Building the catalogue evaluates each record's "available" condition once (device,
// configuration and offer symbols, no widget). An item whose "id", or whose non-empty
// "group", is no valid XML element name is left out with a log line: both become element
// names of the save, and TinyXML would write a file it cannot read back.
//
// A fresh inventory has bought and wears the items named by the prototype "dressed" (its
// info members "sword", "shield", "helmet", "armor"), when the catalogue has them.
//
// Save form (the "inventory" element of the game):
//   <bought><item>sword_wood</item>...</bought>           ids in ascending byte order
//   <dressed><sword>sword_wood</sword>...</dressed>      slots in ascending byte order
//   <items><sword_wood><newState>2</newState></sword_wood>...</items>   catalogue order
// Reading is tolerant: each part may be missing, empty texts and unknown item names are
// skipped, and the defaults of "dressed" come first. A name that is no valid XML name is
// never written.
//
// The inventory lives in the mini game's main object. Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rpg/IRPGSerialize.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

// Whether TinyXML reads the text back as an element name: a letter, "_" or a byte of a
// multi-byte UTF-8 character first, then letters, digits, "_", "-", ".", ":" or such bytes.
bool isInventoryXmlName(const std::string& name);

// One item of the catalogue: its data base record and its new-state.
class RPGInventoryItem : public IRPGSerialize {
public:
    RPGInventoryItem() = default;
    ~RPGInventoryItem() override;
    RPGInventoryItem(const RPGInventoryItem&) = delete;
    RPGInventoryItem& operator=(const RPGInventoryItem&) = delete;

    // Appends a child "newState" holding newState in decimal.
    bool serialize(TiXmlElement* element) override;
    // newState = the integer text of the child "newState" (0 when absent or no number).
    bool deserialize(TiXmlElement* element) override;

    // Parses the record; a text that is not valid JSON leaves an empty record (no id).
    void load(const std::string& jsonText);
    const std::string& getId() const { return id_; }
    std::string getGroup() const;
    int getLevel() const;
    std::string getCurrency() const;
    // Whether the record's "param" has an entry named after the parameter index (0 power,
    // 1 health, 2 attack, 3 defence); the first such entry's value (0 when it is no number)
    // goes to `value` when one is given.
    bool getParam(int index, double* value = nullptr) const;
    // The first matching entry's value when its integer part is not 0, else the fallback.
    double getParamValue(int index, double fallback) const;
    // The record's "attach" list (absent without one).
    JsonValue getAttach() const;
    // A member of the record (absent without a record).
    JsonValue getMember(const char* name) const;
    // The whole record as one line of JSON ("" without a record).
    std::string toJsonText() const;

    // The name of a parameter index in item records; "" for other indices.
    static std::string paramName(int index);

    int32_t newState = 0;
    bool available = true;

private:
    std::unique_ptr<JsonDocument> record_;
    std::string id_;
};

// A predicate over items; the base accepts nothing.
class RPGInventoryFilter {
public:
    virtual ~RPGInventoryFilter() = default;
    virtual bool accept(const RPGInventoryItem* item) const { return false; }
};

// An available item whose "level" is at most the hero's level.
class RPGInventoryFilterCurrentLevel : public RPGInventoryFilter {
public:
    bool accept(const RPGInventoryItem* item) const override;
};

// An item priced in the currency (a missing item compares as the empty text).
class RPGInventoryFilterCurrency : public RPGInventoryFilter {
public:
    explicit RPGInventoryFilterCurrency(std::string currency) : currency_(std::move(currency)) {}
    bool accept(const RPGInventoryItem* item) const override;

private:
    std::string currency_;
};

// An item with an entry for the parameter.
class RPGInventoryFilterParam : public RPGInventoryFilter {
public:
    explicit RPGInventoryFilterParam(int param) : param_(param) {}
    bool accept(const RPGInventoryItem* item) const override;

private:
    int param_;
};

// Picks one item of a list among those every filter accepts. The filters are not owned and
// must outlive the chooser.
class RPGInventoryItemChooser {
public:
    explicit RPGInventoryItemChooser(std::vector<const RPGInventoryFilter*> filters) : filters_(std::move(filters)) {}
    virtual ~RPGInventoryItemChooser() = default;
    // Null for an empty list or when no item passes the filters; else select's answer.
    virtual RPGInventoryItem* choose(const std::vector<RPGInventoryItem*>& items) const;
    virtual RPGInventoryItem* select(const std::vector<RPGInventoryItem*>& candidates) const = 0;

protected:
    std::vector<const RPGInventoryFilter*> filters_;
};

// The candidate with the greatest value of the parameter; an item with an entry beats one
// without; among equals the one that comes last in the list.
class RPGInventoryItemChooserMaxParam : public RPGInventoryItemChooser {
public:
    RPGInventoryItemChooserMaxParam(int param, std::vector<const RPGInventoryFilter*> filters)
        : RPGInventoryItemChooser(std::move(filters)), param_(param) {}
    RPGInventoryItem* select(const std::vector<RPGInventoryItem*>& candidates) const override;

private:
    int param_;
};

class RPGInventory : public IRPGSerialize {
public:
    // Builds the catalogue from the data base and applies the defaults of "dressed".
    RPGInventory();
    ~RPGInventory() override;
    RPGInventory(const RPGInventory&) = delete;
    RPGInventory& operator=(const RPGInventory&) = delete;

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    // Buys an id that names an item; others are ignored.
    virtual void markBought(const std::string& id);
    // Forgets a bought id; answers how many were removed (0 or 1).
    virtual std::size_t unmarkBought(const std::string& id);
    // The id when it is bought, else the fallback.
    virtual std::string getBought(const std::string& id, const std::string& fallback) const;
    // Wears a bought id in the slot and makes the hero recompute his parameters; an id not
    // bought changes nothing.
    virtual void dress(const std::string& slot, const std::string& id);
    // The id worn in the slot, else the fallback.
    virtual std::string getDressed(const std::string& slot, const std::string& fallback) const;

    // The defaults of the prototype "dressed": bought and worn, without a recompute.
    void applyDefaultDressed();
    // The catalogue's first item with that id; null for none and for the empty id.
    RPGInventoryItem* findItem(const std::string& id) const;
    // The worn items in slot order (ids without an item skipped).
    std::vector<RPGInventoryItem*> getDressedItems() const;
    // base + every worn item's getParamValue(param, base).
    double sumParamBonus(int param, double base) const;
    // Some item of a group other than "null" is new.
    bool hasNewItems() const;
    // Some item of exactly that (non-empty) group is new.
    bool hasNewItemsInGroup(const std::string& group) const;
    // Items within the hero's level (and available) that were out of reach become new.
    void unlockItems();
    // The new items of the (non-empty) group become seen.
    void markGroupSeen(const std::string& group);
    // The chooser's pick over the whole catalogue; null without a chooser.
    RPGInventoryItem* chooseItem(const RPGInventoryItemChooser* chooser) const;
    // The gold-priced item with the greatest attack within the hero's level; null for none.
    RPGInventoryItem* bestGoldAttackItem() const;

    const std::vector<RPGInventoryItem*>& getItems() const { return items_; }
    const std::set<std::string>& getBoughtIds() const { return bought_; }
    const std::map<std::string, std::string>& getDressedSlots() const { return dressed_; }

private:
    std::vector<RPGInventoryItem*> items_;  // owned
    std::set<std::string> bought_;
    std::map<std::string, std::string> dressed_;
};

}  // namespace rpg
