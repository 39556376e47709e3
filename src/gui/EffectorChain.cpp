/*
 * Feeds frame time to the first entry not marked removed and moves on when it finishes. While
 * update runs, walking_ is above zero, so drops made from a member's callback only mark entries
 * and raise pendingSweep_. The outermost update then unlinks and deletes them.
 */
#include "gui/EffectorChain.h"

EffectorChain::~EffectorChain() {
    // At 0, clear deletes live members at once instead of marking them.
    walking_ = 0;
    clear();
}

std::list<EffectorEntry>::iterator EffectorChain::front() {
    std::list<EffectorEntry>::iterator it = entries.begin();
    while (it != entries.end() && it->removed) ++it;
    return it;
}

void EffectorChain::drop(std::list<EffectorEntry>::iterator it) {
    if (effector_entries::drop(entries, it, walking_ > 0)) ++pendingSweep_;
}

void EffectorChain::sweep() {
    // only entries dropped during a walk wait here; most updates drop none
    if (pendingSweep_ == 0) return;
    pendingSweep_ = 0;
    effector_entries::sweep(entries);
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
            // A callback may have cleared the chain; the marked entry is still linked, so the
            // iterator stays valid, and drop ignores it.
            done = it->removed || it->effector->isFinished();
        }
        if (!done) break;
        drop(it);
        d = 0;
    }
    if (--walking_ == 0) sweep();
}

void EffectorChain::draw() {
    std::list<EffectorEntry>::iterator it = front();
    if (it != entries.end() && it->effector) it->effector->draw();
}

bool EffectorChain::isFinished() { return effector_entries::allFinished(entries); }

void EffectorChain::add(Effector* effector) { entries.push_back(EffectorEntry(effector, true)); }

void EffectorChain::clear() {
    while (front() != entries.end()) drop(front());
}

bool EffectorChain::empty() const { return size() == 0; }

std::size_t EffectorChain::size() const { return effector_entries::liveCount(entries); }
