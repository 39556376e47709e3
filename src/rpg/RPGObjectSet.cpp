/*
 * Holds a list of weighted prototypes and picks from it in two independent ways. read fills the
 * list from the data base and sorts it by level; getRandom copies the entries that pass the
 * filters and draws one by weight, while next walks the whole list with a cursor and ignores
 * filters and weights. The entries only point at prototypes, which must outlive the set.
 */
#include "rpg/RPGObjectSet.h"

#include <algorithm>

#include <tinyxml.h>

#include "rpg/RPGData.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGObjectInfo.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace rpg {

bool RPGObjectSet::LevelFilter::accept(const Entry& entry) const {
    return entry.prototype && level >= entry.prototype->level;
}

// A mask of 0 is tested before the prototype, so it lets even an entry without one through.
bool RPGObjectSet::GroupFilter::accept(const Entry& entry) const {
    return mask == 0 || (entry.prototype && (mask & entry.prototype->group) != 0);
}

void RPGObjectSet::deleteFilters(FilterList& filters) {
    for (Filter* filter : filters) delete filter;
    filters.clear();
}

RPGObjectSet::RPGObjectSet(RPGDatabase* database) : database(database) {}

void RPGObjectSet::read(TiXmlElement* element) {
    if (!element) return;
    id = getXmlAttribute(element, "id", std::string());
    chance = xmlFloat(element, "chance", 0.0f);
    entries.clear();
    for (TiXmlElement* child = element->FirstChildElement("Object"); child;
         child = child->NextSiblingElement("Object")) {
        RPGObjectInfo* prototype = database ? database->getObject(getXmlAttribute(child, "id", std::string())) : nullptr;
        if (!prototype) continue;
        entries.push_back(Entry{prototype, xmlFloat(child, "chance", 1.0f)});
    }
    // The sort is stable, so prototypes of equal level keep their order in the element. Null
    // prototypes were dropped above, which the comparison relies on.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.prototype->level < b.prototype->level; });
    // The old cursor may lie past the end of the new list.
    rewind();
}

std::vector<RPGObjectSet::Entry> RPGObjectSet::filter(const FilterList& filters) const {
    std::vector<Entry> accepted;
    for (const Entry& entry : entries) {
        bool ok = true;
        for (const Filter* f : filters) {
            // An entry must pass all the filters; null filters are skipped, and an empty list
            // accepts every entry.
            if (f && !f->accept(entry)) {
                ok = false;
                break;
            }
        }
        if (ok) accepted.push_back(entry);
    }
    return accepted;
}

RPGObjectInfo* RPGObjectSet::getRandom(const FilterList& filters) const {
    const std::vector<Entry> candidates = filter(filters);
    std::vector<float> weights;
    weights.reserve(candidates.size());
    // The weights follow the order of candidates, so the index drawn belongs to that list and not
    // to entries.
    for (const Entry& entry : candidates) weights.push_back(entry.chance);
    const int chosen = chooseWeighted(weights);
    return chosen < 0 ? nullptr : candidates[static_cast<std::size_t>(chosen)].prototype;
}

RPGObjectInfo* RPGObjectSet::next() {
    if (entries.empty()) return nullptr;
    if (cursor >= entries.size()) cursor = 0;
    RPGObjectInfo* result = entries[cursor].prototype;
    // The flag goes up as the last entry is handed out, with three entries on the third call, and
    // later calls leave it set until rewind.
    if (++cursor >= entries.size()) {
        cursor = 0;
        cycled = true;
    }
    return result;
}

void RPGObjectSet::rewind() {
    cursor = 0;
    cycled = false;
}

void RPGObjectSet::acquireResources() {
    for (const Entry& entry : entries) {
        if (entry.prototype->resourcesAcquired) continue;
        entry.prototype->acquireResources();
        entry.prototype->resourcesAcquired = true;
    }
}

void RPGObjectSet::releaseResources() {
    for (const Entry& entry : entries) {
        // A prototype listed twice is released once, since the first pass clears its flag.
        if (!entry.prototype->resourcesAcquired) continue;
        entry.prototype->releaseResources();
        entry.prototype->resourcesAcquired = false;
    }
}

int chooseWeighted(const std::vector<float>& weights) {
    // Returns before a random number is drawn.
    if (weights.empty()) return -1;
    float total = 0;
    for (float w : weights) total += w;
    const float target = randomBetween(0.0f, 1.0f) * total;
    float running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Weights 2, 1, 1 with u = 0.6 give a target of 2.4; the sums run 2, then 3, so index 1 is
        // chosen.
        running += weights[i];
        if (target <= running) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace rpg
