#pragma once
// Effectors run one after another. Only the front member receives real frame time; when it
// finishes it is dropped (and deleted: a chain owns its members) and the next one starts in
// the same update with a frame time of 0, so members with no delay and no duration all
// complete at once. A chain has no timing of its own.
//
// Members may be added or the chain cleared from inside a member's update (a delegate
// callback): dropped entries are unlinked once the running update is over. Destroying a chain
// deletes the members still in it.
#include <list>

#include "gui/Effector.h"
#include "gui/EffectorEntry.h"

class EffectorChain : public Effector {
public:
    EffectorChain() = default;
    ~EffectorChain() override;

    void update(double& delta) override;
    // Draws the front member.
    void draw() override;
    // True when every member is finished; an empty chain is finished.
    bool isFinished() override;

    // Appends an owned member (null is kept and counts as finished).
    void add(Effector* effector);
    // Drops every member, deleting them.
    void clear();

    bool empty() const;
    std::size_t size() const;

    std::list<EffectorEntry> entries;

private:
    std::list<EffectorEntry>::iterator front();
    void drop(std::list<EffectorEntry>::iterator it);
    void sweep();

    int walking_ = 0;
    // entries marked removed during walks and not yet unlinked
    int pendingSweep_ = 0;
};
