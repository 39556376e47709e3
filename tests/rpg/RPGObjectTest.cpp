// World objects: process-wide ids and their registry, the save form, creation from a
// prototype, the body rectangle and the contact test.
#include "rpg/RPGObject.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "rpg/IGenerator.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGraphObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGStaticObj.h"
#include "rpg/RpgRegistry.h"

namespace {

using rpg::RPGGraphObject;
using rpg::RPGObject;
using rpg::RPGObjectInfo;

// Records whom it met; may delete an object when it meets.
class MeetingObjectProbe : public RPGGraphObject {
public:
    // The pointer is stored before the callback runs, so a meeting that deletes `other` is still
    // counted; afterwards such an entry may be counted or compared but not dereferenced.
    void meet(RPGObject* other) override {
        met.push_back(other);
        // An empty std::function throws when called, so a probe without a callback only records.
        if (onMeet) onMeet(other);
    }
    std::vector<RPGObject*> met;
    std::function<void(RPGObject*)> onMeet;
};

class RecordingObjectGenerator : public rpg::IGenerator {
public:
    // Called while the object is being destroyed, so only its address is kept.
    void releaseObject(RPGObject* object) override { released.push_back(object); }
    std::vector<RPGObject*> released;
};

class RPGObjectFixture : public ::testing::Test {
protected:
    // Ids are process-wide, so each test starts from a reset: the expected ids 1, 2, 3 hold only
    // when no earlier test has moved the counter or left id assignment switched off.
    void SetUp() override {
        registerRpgClasses();
        RPGObject::resetIdsForTests();
    }
    void TearDown() override { RPGObject::resetIdsForTests(); }
    static std::unique_ptr<TiXmlElement> element(const std::string& xml) {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        // The document deletes its nodes when it goes out of scope, hence the deep copy, which the
        // caller owns. The text must have a root element, since RootElement() is dereferenced
        // unchecked.
        return std::unique_ptr<TiXmlElement>(doc.RootElement()->Clone()->ToElement());
    }
};

}  // namespace

TEST_F(RPGObjectFixture, NewObjectsTakeTheNextIdWhileIdsAreAssigned) {
    rpg::RPGStaticObj a, b, c;
    EXPECT_EQ(a.getObjID(), 1);
    EXPECT_EQ(b.getObjID(), 2);
    EXPECT_EQ(c.getObjID(), 3);
    EXPECT_EQ(RPGObject::findById(2), &b);
    // With assignment off a new object keeps id 0, which means no id and is not registered. The
    // counter set to 40 then makes the next assigned id 41.
    RPGObject::setAssignObjIDs(false);
    rpg::RPGStaticObj loaded;
    EXPECT_EQ(loaded.getObjID(), 0);
    EXPECT_EQ(RPGObject::findById(0), nullptr);
    RPGObject::setLastObjID(40);
    RPGObject::setAssignObjIDs(true);
    rpg::RPGStaticObj next;
    EXPECT_EQ(next.getObjID(), 41);
}

TEST_F(RPGObjectFixture, SavedIdsAreFoundUntilTheObjectIsDestroyed) {
    RPGObject::setAssignObjIDs(false);
    auto saved = element(R"(<o id="tree" z="3" objID="7"><pos>12.5, 3</pos></o>)");
    std::unique_ptr<RPGObject> first(new rpg::RPGStaticObj());
    EXPECT_TRUE(first->deserialize(saved.get()));
    EXPECT_EQ(first->getObjID(), 7);
    // 12.5 has an exact float value, so plain equality is enough here.
    EXPECT_EQ(first->getPosition().x, 12.5f);
    EXPECT_EQ(RPGObject::findById(7), first.get());
    // a second object read with the same id (the world reads its save again while the objects
    // of the earlier visit wait for their removal) takes the id; the first one's end leaves it
    std::unique_ptr<RPGObject> second(new rpg::RPGStaticObj());
    second->deserialize(saved.get());
    EXPECT_EQ(RPGObject::findById(7), second.get());
    // The destructor may clear the registry entry only if it still points to the object being
    // destroyed; clearing by id alone would lose the second object.
    first.reset();
    EXPECT_EQ(RPGObject::findById(7), second.get());
    second.reset();
    EXPECT_EQ(RPGObject::findById(7), nullptr);
    // A missing element is reported as false instead of being read.
    EXPECT_FALSE(rpg::RPGStaticObj().deserialize(nullptr));
}

// An object that already has an id must give up its old registry entry when it reads another: 1
// becomes 9, and an element without objID takes it back to 0 and out of the registry.
TEST_F(RPGObjectFixture, DeserialisingMovesTheObjectToItsSavedId) {
    rpg::RPGStaticObj object;
    ASSERT_EQ(RPGObject::findById(1), &object);
    // 1e60 fits a double but not a float, so it counts as not finite just like nan. The element is
    // freed at the end of this statement, so the object must not keep a pointer to it.
    object.deserialize(element(R"(<o objID="9"><pos>nan, 1e60</pos></o>)").get());
    EXPECT_EQ(RPGObject::findById(1), nullptr);
    EXPECT_EQ(RPGObject::findById(9), &object);
    EXPECT_EQ(object.getPosition(), ofPoint(0, 0, 0));  // numbers that are not finite read 0
    object.deserialize(element("<o/>").get());
    EXPECT_EQ(object.getObjID(), 0);
    EXPECT_EQ(RPGObject::findById(9), nullptr);
}

TEST_F(RPGObjectFixture, TheSaveFormHoldsPrototypeZIdAndPosition) {
    RPGObjectInfo tree;
    tree.id = "tree";
    rpg::RPGStaticObj object;
    object.setInfo(&tree);
    object.setPosition(12.5f, 3);
    Widget parent;
    // The saved z is the 42 given here, which the object has as a child of the widget, not
    // something set on the object itself.
    parent.addChild(&object, 42, true);
    TiXmlElement saved("o");
    EXPECT_TRUE(object.serialize(&saved));
    // The object lives on the stack, so it is taken out before the parent is destroyed; the values
    // are already in the element.
    parent.removeChild(&object);
    EXPECT_STREQ(saved.Attribute("id"), "tree");
    EXPECT_STREQ(saved.Attribute("z"), "42");
    EXPECT_STREQ(saved.Attribute("objID"), "1");
    ASSERT_NE(saved.FirstChildElement("pos"), nullptr);
    EXPECT_STREQ(saved.FirstChildElement("pos")->GetText(), "12.500000, 3.000000");
}

TEST_F(RPGObjectFixture, CreationFromAPrototypeNeedsAWorldObjectClass) {
    RPGObjectInfo info;
    struct Case {
        const char* className;
        bool made;
    };
    // An empty name, an unknown name and a class that is not a world object give null, while
    // letter case in the name does not matter.
    for (const Case& c : std::vector<Case>{{"", false}, {"NoSuchClass", false}, {"RPGObjectInfo", false},
                                           {"RPGStaticObj", true}, {"rpgstaticobj", true}}) {
        SCOPED_TRACE(c.className);
        info.className = c.className;
        std::unique_ptr<RPGObject> object(RPGObject::createFromInfo(&info));
        EXPECT_EQ(object != nullptr, c.made);
        if (object) {
            EXPECT_EQ(object->getInfo(), &info);
            EXPECT_NE(dynamic_cast<rpg::RPGStaticObj*>(object.get()), nullptr);
        }
    }
    EXPECT_EQ(RPGObject::createFromInfo(nullptr), nullptr);
    EXPECT_EQ(RPGObject::createByClass("Widget"), nullptr);
}

TEST_F(RPGObjectFixture, ANewPrototypeResetsTheGraphicScale) {
    RPGObjectInfo one, two;
    RPGGraphObject object;
    object.setInfo(&one);
    object.setObjectScale(3);
    // Setting the same prototype again keeps the scale; only a different one puts it back to 1.
    object.setInfo(&one);
    EXPECT_EQ(object.getObjectScale(), 3.0f);
    object.setInfo(&two);
    EXPECT_EQ(object.getObjectScale(), 1.0f);
}

// The corner is position + (body corner - origin) * scale, and the size is body size * scale. At
// scale 1, x = 100 + (10 - 25) = 85 and y = 50 + (20 - 60) = 10. At scale 2, x = 100 - 30 = 70, y
// = 50 - 80 = -30 and the size is 60 by 80.
TEST_F(RPGObjectFixture, TheBodyRectangleFollowsPositionOriginAndScale) {
    RPGObjectInfo info;
    info.body = ofRectangle(10, 20, 30, 40);
    info.origin = ofPoint(25, 60, 0);
    RPGGraphObject object;
    // Without a prototype there is no body, so the rectangle is empty.
    EXPECT_EQ(object.getBodyRect(), ofRectangle());
    EXPECT_EQ(RPGObject().getBodyRect(), ofRectangle());
    object.setInfo(&info);
    object.setPosition(100, 50);
    EXPECT_EQ(object.getBodyRect(), ofRectangle(85, 10, 30, 40));
    object.setObjectScale(2);
    EXPECT_EQ(object.getBodyRect(), ofRectangle(70, -30, 60, 80));
}

TEST_F(RPGObjectFixture, ObjectsMeetWhenBodiesOverlapAndMasksMatch) {
    struct Case {
        const char* what;
        float bx;  // b's x; a's body is 0..10
        // Each object's collision is matched against the other's group, so meeting can be
        // one-sided. In the first case b's collision 1 matches a's group 1, but a's collision 0
        // matches nothing.
        uint32_t aGroup, aCollision, bGroup, bCollision;
        size_t aMet, bMet;
    };
    const std::vector<Case> cases = {
        {"only b's mask matches: b meets a", 5, 1, 0, 2, 1, 0, 1},
        {"both masks match", 5, 1, 2, 2, 1, 1, 1},
        {"no mask matches", 5, 1, 4, 2, 4, 0, 0},
        {"touching edges do not meet", 10, 1, 2, 2, 1, 0, 0},
        {"apart", 30, 1, 2, 2, 1, 0, 0},
        {"group 1 collision 0 is met but never meets", 5, 1, 0, 6, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the probes so that the prototypes outlive the objects that refer to
        // them.
        RPGObjectInfo ia, ib;
        ia.body = ib.body = ofRectangle(0, 0, 10, 10);
        ia.group = c.aGroup;
        ia.collision = c.aCollision;
        ib.group = c.bGroup;
        ib.collision = c.bCollision;
        MeetingObjectProbe a, b;
        a.setInfo(&ia);
        b.setInfo(&ib);
        // At x = 5 b covers 5..15 and overlaps a's 0..10; at x = 10 they share only an edge.
        b.setPosition(c.bx, 0);
        RPGObject::testMeet(&a, &b);
        EXPECT_EQ(a.met.size(), c.aMet);
        EXPECT_EQ(b.met.size(), c.bMet);
        if (!b.met.empty()) {
            EXPECT_EQ(b.met[0], &a);
        }
    }
}

TEST_F(RPGObjectFixture, AMeetingThatDeletesAnObjectEndsTheTest) {
    RPGObjectInfo info;
    info.body = ofRectangle(0, 0, 10, 10);
    info.group = 1;
    // Group and collision are equal, so both would meet if the first meeting did not delete a.
    info.collision = 1;
    Widget world;
    MeetingObjectProbe* a = new MeetingObjectProbe();
    MeetingObjectProbe* b = new MeetingObjectProbe();
    a->setInfo(&info);
    b->setInfo(&info);
    // Owned children are deleted by the widget when removed, which is why both probes are on the
    // heap and never deleted here.
    a->setOwned(true);
    b->setOwned(true);
    world.addChild(a, 0, true);
    world.addChild(b, 0, true);
    b->onMeet = [&world](RPGObject* other) { world.removeChild(other); };
    RPGObject::testMeet(a, b);  // b meets a and deletes it: a meets nobody
    ASSERT_EQ(world.children().size(), 1u);
    // Only the size is read, because the recorded pointer now refers to a deleted object.
    EXPECT_EQ(b->met.size(), 1u);
    RPGObject::testMeet(nullptr, b);
    RPGGraphObject noPrototype;
    RPGObject::testMeet(b, &noPrototype);  // no prototype: nothing
    EXPECT_EQ(b->met.size(), 1u);
}

TEST_F(RPGObjectFixture, ADestroyedObjectLeavesItsGenerator) {
    RecordingObjectGenerator generator;
    RPGObject* object = new rpg::RPGStaticObj();
    object->setOwner(&generator);
    // The id and the expected address are taken before the delete, as the object cannot be asked
    // afterwards.
    const int id = object->getObjID();
    const std::vector<RPGObject*> expected{object};
    delete object;
    EXPECT_EQ(generator.released, expected);
    EXPECT_EQ(RPGObject::findById(id), nullptr);
}
