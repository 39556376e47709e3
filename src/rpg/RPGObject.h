#pragma once
// Everything placed in the mini game's world: a widget that knows its prototype, carries a
// process-wide object id, saves its position and id, and can be touched by other objects.
//
// Object ids: while assignObjIDs() is true (the default) every new object takes the next
// id (1, 2, 3, ... in a run) and enters the registry, from which findById resolves the
// references to objects that the save stores. The world clears the flag while it restores a
// save, so that restored objects keep their saved ids (deserialize), then sets the counter to
// the saved one and the flag again. The newest object under an id holds it in the registry
// (one read from a save takes it from the object of an earlier visit that the world is about
// to delete); a destroyed object takes its own entry out (never another's) and leaves its
// generator's lists.
//
// Save form, written into the element the owner gives:
//   <... id="prototype id" z="z order" objID="7"><pos>12.500000, 3.000000</pos></...>
//
// Main thread only; the registry and the counter have no lock.
#include <map>
#include <string>

#include "gui/Widget.h"
#include "ofTypes.h"
#include "rpg/IRPGSerialize.h"

namespace rpg {

class IGenerator;
class RPGObjectInfo;

class RPGObject : public Widget, public IRPGSerialize {
public:
    RPGObject();
    ~RPGObject() override;

    // The collision rectangle in the parent's coordinates; empty for a plain object.
    virtual ofRectangle getBodyRect();
    // Contact with another object (testMeet); nothing for a plain object.
    virtual void meet(RPGObject* other) {}
    // Called after the prototype was set or replaced.
    virtual void onInfoChanged() {}

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    // A new object of the prototype's class with the prototype set; null without a
    // prototype, with an empty or unknown class, or a class that is no world object.
    static RPGObject* createFromInfo(RPGObjectInfo* prototype);
    // A new object of that factory class; null when it is none or no world object.
    static RPGObject* createByClass(const std::string& className);
    // The contact test: when the two bodies overlap (touching edges do not count), b meets a
    // if b's collision mask shares a bit with a's group, then a meets b the other way round.
    // Either call may delete either object: the second is made only while both live.
    static void testMeet(RPGObject* a, RPGObject* b);
    // The registered object of that id, or null.
    static RPGObject* findById(int id);

    // The prototype (not owned); a change calls onInfoChanged.
    RPGObjectInfo* getInfo() const { return info_; }
    void setInfo(RPGObjectInfo* info);
    IGenerator* getOwner() const { return owner_; }
    void setOwner(IGenerator* owner) { owner_ = owner; }
    int getObjID() const { return objID_; }
    int getKind() const { return kind_; }

    static int lastObjID();
    static void setLastObjID(int id);
    static bool assignObjIDs();
    static void setAssignObjIDs(bool assign);
    // Tests only: counter 0, ids assigned again, registry emptied (the objects stay).
    static void resetIdsForTests();

protected:
    RPGObjectInfo* info_ = nullptr;
    IGenerator* owner_ = nullptr;
    int objID_ = 0;
    int kind_ = 0;

private:
    static std::map<int, RPGObject*>& registry();
    void enterRegistry();
    void leaveRegistry();
};

}  // namespace rpg
