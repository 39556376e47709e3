#pragma once
// One member of an effector chain or group, and the handling of their member lists that the
// two share.
#include <cstddef>
#include <list>

class Effector;

struct EffectorEntry {
    Effector* effector = nullptr;
    bool owned = false;     // the container deletes the effector when it drops the entry
    // Dropped while the container was walking its members; unlinked (and its effector
    // deleted when owned) once the walk is over.
    bool removed = false;

    EffectorEntry() = default;
    EffectorEntry(Effector* e, bool own) : effector(e), owned(own) {}
};

namespace effector_entries {

// Drops a live entry: while the container is walking its members only marks it removed
// (and answers true: a sweep is due); otherwise unlinks it and deletes its effector when owned.
bool drop(std::list<EffectorEntry>& entries, std::list<EffectorEntry>::iterator it, bool walking);
// Unlinks the entries marked removed, deleting their owned effectors.
void sweep(std::list<EffectorEntry>& entries);
// True when every live member is finished (null members count as finished).
bool allFinished(const std::list<EffectorEntry>& entries);
// The live (not removed) entries.
std::size_t liveCount(const std::list<EffectorEntry>& entries);

}  // namespace effector_entries
