/*
 * Runs its members one after another: update works on the front entry, drops it once finished and
 * goes on with the next. Members can change the chain from inside their own update. While a walk
 * is counted in walking_, drops only mark entries, and the outermost update sweeps them
 * afterwards.
 */
#include "effects/EffectorChain.h"

EffectorChain::~EffectorChain() {
    // With the count at zero, clear really unlinks and deletes instead of marking.
    walking_ = 0;
    clear();
}

std::list<EffectorEntry>::iterator EffectorChain::front() {
    std::list<EffectorEntry>::iterator it = entries.begin();
    while (it != entries.end() && it->removed) ++it;
    return it;
}

void EffectorChain::drop(std::list<EffectorEntry>::iterator it) {
    if (it->removed) return;
    if (walking_ > 0) {
        it->removed = true;
        return;
    }
    Effector* effector = it->effector;
    const bool owned = it->owned;
    entries.erase(it);
    if (owned) delete effector;
}

void EffectorChain::sweep() {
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

void EffectorChain::update(double& delta) {
    if (entries.empty()) return;
    double d = delta;
    ++walking_;
    for (;;) {
        std::list<EffectorEntry>::iterator it = front();
        if (it == entries.end()) break;
        bool done = true;
        if (it->effector) {
            it->effector->update(d);
            // removed comes first: the member may have cleared the chain during its own update,
            // and its entry then counts as done.
            done = it->removed || it->effector->isFinished();
        }
        if (!done) break;
        drop(it);
        // The next member starts within this frame but gets no time, so the rest of the delta is
        // lost.
        d = 0;
    }
    if (--walking_ == 0) sweep();
}

void EffectorChain::draw() {
    std::list<EffectorEntry>::iterator it = front();
    if (it != entries.end() && it->effector) it->effector->draw();
}

bool EffectorChain::isFinished() {
    for (EffectorEntry& entry : entries)
        if (!entry.removed && entry.effector && !entry.effector->isFinished()) return false;
    return true;
}

void EffectorChain::add(Effector* effector) { entries.push_back(EffectorEntry(effector, true)); }

void EffectorChain::clear() {
    while (front() != entries.end()) drop(front());
}

bool EffectorChain::empty() const { return size() == 0; }

std::size_t EffectorChain::size() const {
    std::size_t n = 0;
    for (const EffectorEntry& entry : entries)
        if (!entry.removed) ++n;
    return n;
}
