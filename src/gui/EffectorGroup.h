#pragma once
// Effectors run side by side. Every member receives the same frame time, in order of
// addition; a member that finishes is dropped in that same update (and deleted when owned)
// while the members behind it are still updated. Members may carry a name (several may share
// one) to be found or removed later. A group has no timing of its own.
//
// Members may be added, erased or removed by name from inside a member's update (a delegate
// callback): dropped entries leave the name index at once and are unlinked (their effectors
// deleted when owned) once the running update is over. Destroying a group deletes the owned
// members still in it.
#include <list>
#include <map>
#include <string>

#include "gui/Effector.h"
#include "gui/EffectorEntry.h"

class EffectorGroup : public Effector {
public:
    typedef std::list<EffectorEntry> EntryList;
    typedef std::multimap<std::string, Effector*> NameIndex;

    EffectorGroup() = default;
    ~EffectorGroup() override;

    void update(double& delta) override;
    // Draws every member in order of addition.
    void draw() override;
    // True when every member is finished; an empty group is finished.
    bool isFinished() override;

    void add(Effector* effector, bool owned);
    // As add; a non-empty name is indexed after any members of the same name.
    void addNamed(Effector* effector, const std::string& name, bool owned);
    // The first member indexed under the name, or null.
    Effector* findByName(const std::string& name) const;
    // Drops every member indexed under the name.
    void removeByName(const std::string& name);
    // Drops one entry and one name-index entry of its effector.
    void erase(EntryList::iterator entry);
    // Drops every member.
    void clear();

    bool empty() const;
    std::size_t size() const;

    EntryList entries;
    NameIndex namedEffectors;

private:
    void unindexOne(Effector* effector);
    void drop(EntryList::iterator it);
    void sweep();

    int walking_ = 0;
    // entries marked removed during walks and not yet unlinked
    int pendingSweep_ = 0;
};
