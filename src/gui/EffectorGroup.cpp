/*
 * Runs a set of effectors as one, keeping them in a list in order of addition, with a separate
 * name index that points at the same effectors. Removals go through drop, which unlinks the entry
 * at once or, while walking_ is above zero, only marks it and counts it in pendingSweep_. When the
 * outermost update ends, sweep unlinks the marked entries.
 */
#include "gui/EffectorGroup.h"

EffectorGroup::~EffectorGroup() {
    // With the walk count at zero, clear unlinks entries instead of leaving them marked for a
    // sweep.
    walking_ = 0;
    clear();
}

void EffectorGroup::unindexOne(Effector* effector) {
    // The index is sorted by name, so finding an effector takes a full scan. Only one match goes:
    // an effector added twice keeps its other index entry.
    for (NameIndex::iterator it = namedEffectors.begin(); it != namedEffectors.end(); ++it) {
        if (it->second == effector) {
            namedEffectors.erase(it);
            return;
        }
    }
}

void EffectorGroup::drop(EntryList::iterator it) {
    if (effector_entries::drop(entries, it, walking_ > 0)) ++pendingSweep_;
}

void EffectorGroup::sweep() {
    // only entries dropped during a walk wait here; most updates drop none
    if (pendingSweep_ == 0) return;
    pendingSweep_ = 0;
    effector_entries::sweep(entries);
}

void EffectorGroup::update(double& delta) {
    // A counter rather than a flag, since a member's update may re-enter this one; only the
    // outermost call may unlink.
    ++walking_;
    // A member added during the walk lands at the end of the list and is still reached in this
    // pass.
    for (EntryList::iterator it = entries.begin(); it != entries.end(); ++it) {
        if (it->removed) continue;
        if (it->effector) {
            it->effector->update(delta);
            // The member may have been removed by its own update, so the mark is tested before the
            // effector is asked anything.
            if (it->removed || !it->effector->isFinished()) continue;
        }
        erase(it);
    }
    if (--walking_ == 0) sweep();
}

void EffectorGroup::draw() {
    for (EffectorEntry& entry : entries)
        if (!entry.removed && entry.effector) entry.effector->draw();
}

bool EffectorGroup::isFinished() { return effector_entries::allFinished(entries); }

void EffectorGroup::add(Effector* effector, bool owned) {
    entries.push_back(EffectorEntry(effector, owned));
}

void EffectorGroup::addNamed(Effector* effector, const std::string& name, bool owned) {
    // multimap::insert places a new key after the equal ones already there
    if (!name.empty()) namedEffectors.insert(NameIndex::value_type(name, effector));
    add(effector, owned);
}

Effector* EffectorGroup::findByName(const std::string& name) const {
    // find may answer any of several equal keys; the first is wanted
    NameIndex::const_iterator it = namedEffectors.lower_bound(name);
    return it == namedEffectors.end() || it->first != name ? nullptr : it->second;
}

void EffectorGroup::removeByName(const std::string& name) {
    std::pair<NameIndex::iterator, NameIndex::iterator> range = namedEffectors.equal_range(name);
    // Uses drop, not erase: erase would delete index entries and could invalidate the iterator of
    // this loop.
    for (NameIndex::iterator index = range.first; index != range.second; ++index) {
        for (EntryList::iterator it = entries.begin(); it != entries.end(); ++it) {
            if (!it->removed && it->effector == index->second) {
                drop(it);
                break;
            }
        }
    }
    namedEffectors.erase(name);
}

void EffectorGroup::erase(EntryList::iterator entry) {
    if (entry == entries.end() || entry->removed) return;
    // Must come before drop, which may unlink the entry and so end the life of entry->effector.
    unindexOne(entry->effector);
    drop(entry);
}

void EffectorGroup::clear() {
    for (EntryList::iterator it = entries.begin(); it != entries.end();) {
        // Outside a walk erase unlinks the node, so the successor is taken first.
        EntryList::iterator next = it;
        ++next;
        erase(it);
        it = next;
    }
}

bool EffectorGroup::empty() const { return size() == 0; }

std::size_t EffectorGroup::size() const { return effector_entries::liveCount(entries); }
