#pragma once
// One member of an effector chain or group.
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
