/*
 * Drops entries from a member list either at once or in two steps. During a walk, drop only marks,
 * which keeps the walker's iterator and the running effector valid; sweep later unlinks and
 * deletes. The queries skip marked entries, so these count as gone immediately.
 */
#include "gui/EffectorEntry.h"

#include "gui/Effector.h"

namespace effector_entries {

bool drop(std::list<EffectorEntry>& entries, std::list<EffectorEntry>::iterator it, bool walking) {
    // False here keeps a marked entry from being counted twice for the sweep.
    if (it->removed) return false;
    if (walking) {
        it->removed = true;
        return true;
    }
    // Copied first because erase destroys the entry.
    Effector* effector = it->effector;
    const bool owned = it->owned;
    entries.erase(it);
    if (owned) delete effector;
    return false;
}

void sweep(std::list<EffectorEntry>& entries) {
    std::list<EffectorEntry>::iterator it = entries.begin();
    while (it != entries.end()) {
        if (!it->removed) {
            ++it;
            continue;
        }
        Effector* effector = it->effector;
        const bool owned = it->owned;
        it = entries.erase(it);
        if (owned) delete effector;
    }
}

bool allFinished(const std::list<EffectorEntry>& entries) {
    for (const EffectorEntry& entry : entries)
        if (!entry.removed && entry.effector && !entry.effector->isFinished()) return false;
    return true;
}

std::size_t liveCount(const std::list<EffectorEntry>& entries) {
    std::size_t n = 0;
    for (const EffectorEntry& entry : entries)
        if (!entry.removed) ++n;
    return n;
}

}  // namespace effector_entries
