/*
 * Checks the name-to-creator registry that builds objects by class name. Creators are stored under
 * names compared without case, and create looks a name up, runs its creator and checks that the
 * result belongs to the requested family. Most tests use the fixture's own registry and count
 * constructions and destructions to prove that nothing leaks. The last one uses the registry
 * shared by the whole process, where registrations stay after the test ends.
 */
#include <gtest/gtest.h>

#include "title/TitleRegistry.h"
#include "core/FactoryObject.h"
#include "effects/EffectsRegistry.h"
#include "game/GameRegistry.h"
#include "gui/GuiRegistry.h"

namespace {

int g_constructed = 0;
int g_destroyed = 0;

// Two small families standing in for widgets and commodities.
class Shape : public im::FactoryObject {
public:
    // Counting in the base class covers Square and Circle too, once per object.
    Shape() { ++g_constructed; }
    ~Shape() override { ++g_destroyed; }
    virtual const char* kind() const { return "shape"; }
};
class Square : public Shape {
public:
    const char* kind() const override { return "square"; }
};
class Circle : public Shape {
public:
    const char* kind() const override { return "circle"; }
};
class Goods : public im::FactoryObject {
public:
    Goods() { ++g_constructed; }
    ~Goods() override { ++g_destroyed; }
};

// Defines createShape, used below both with a registry and with a name alone; the short form
// searches the process-wide registry.
IM_TYPED_CREATE(Shape, createShape)

class FactoryObject : public ::testing::Test {
protected:
    // The counters are globals that outlive a fixture, so they must be cleared before each test.
    void SetUp() override { g_constructed = g_destroyed = 0; }
    im::FactoryObject::Registry registry;
};

}  // namespace

TEST_F(FactoryObject, NamesDifferingInCaseAreOneKeyKeepingTheFirstSpelling) {
    // registerCreator returns a reference to the stored creator, and the assignment fills it. The
    // second call finds the existing entry, so the key keeps its spelling while the creator
    // changes.
    im::FactoryObject::registerCreator(registry, "button") = &im::createInstance<Square>;
    im::FactoryObject::registerCreator(registry, "BUTTON") = &im::createInstance<Circle>;
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.begin()->first, "button");

    for (const char* name : {"button", "Button", "BUTTON", "bUtToN"}) {
        Shape* shape = createShape(name, registry);
        ASSERT_NE(shape, nullptr) << name;
        EXPECT_STREQ(shape->kind(), "circle") << name;  // the later creator replaced the first
        delete shape;
    }
    // One character too many or too few must miss: names match whole, not by prefix.
    EXPECT_EQ(createShape("button_", registry), nullptr);
    EXPECT_EQ(createShape("butto", registry), nullptr);
}

TEST_F(FactoryObject, WrongFamilyDestroysTheObjectAndGivesNull) {
    im::FactoryObject::registerCreator(registry, "mana") = &im::createInstance<Goods>;
    EXPECT_EQ(im::FactoryObject::create<Shape>("mana", registry), nullptr);
    // The family can be checked once the object exists, so one Goods is built and then destroyed
    // before null is returned.
    EXPECT_EQ(g_constructed, 1);
    EXPECT_EQ(g_destroyed, 1);

    Goods* goods = im::FactoryObject::create<Goods>("MANA", registry);
    ASSERT_NE(goods, nullptr);
    delete goods;
}

TEST_F(FactoryObject, LookupNeverInsertsAndUnknownNamesBuildNothing) {
    im::FactoryObject::registerCreator(registry, "Square") = &im::createInstance<Square>;
    for (const char* name : {"", "Circle", "Squares"})
        EXPECT_EQ(im::FactoryObject::create<Shape>(name, registry), nullptr) << name;
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(g_constructed, 0);

    // An entry whose creator was never stored yields null as well.
    im::FactoryObject::registerCreator(registry, "pending");
    // Registering without assigning leaves an empty creator, which create must test before
    // calling.
    EXPECT_EQ(im::FactoryObject::create<Shape>("pending", registry), nullptr);
}

TEST_F(FactoryObject, CreateOrDefaultFallsBackToAPlainObject) {
    im::FactoryObject::registerCreator(registry, "Square") = &im::createInstance<Square>;
    im::FactoryObject::registerCreator(registry, "mana") = &im::createInstance<Goods>;

    Shape* square = im::FactoryObject::createOrDefault<Shape>("square", registry);
    EXPECT_STREQ(square->kind(), "square");
    Shape* unknown = im::FactoryObject::createOrDefault<Shape>("nothing", registry);
    EXPECT_STREQ(unknown->kind(), "shape");
    Shape* wrong = im::FactoryObject::createOrDefault<Shape>("mana", registry);
    EXPECT_STREQ(wrong->kind(), "shape");
    delete square;
    delete unknown;
    delete wrong;
    // Four objects were built: the square, two plain shapes, and the Goods that was built for
    // "mana" and rejected. The counts match only if that Goods was destroyed as well.
    EXPECT_EQ(g_constructed, g_destroyed);
}

TEST_F(FactoryObject, KeysOrderIgnoringCase) {
    im::CaseInsensitiveLess less;
    // False in both directions means the two spellings are equivalent, which is what makes them
    // one key.
    EXPECT_FALSE(less("Button", "button"));
    EXPECT_FALSE(less("button", "Button"));
    // Compared by raw bytes, 'I' (0x49) would come before 'b' (0x62); with case ignored, i follows
    // b.
    EXPECT_FALSE(less("Image", "button_x"));
    EXPECT_TRUE(less("a", "B"));
    EXPECT_TRUE(less("ab", "ABC"));  // a prefix sorts first
    // 0xC3 is negative as a signed char and would then sort before 'Z'.
    EXPECT_TRUE(less("Z", "\xC3\xA9"));  // bytes compare unsigned
}

namespace {
void registerTestShapes() {
    // This statement takes effect on its first run in the process, so the name must not be used by
    // another test.
    IM_REGISTER_CLASS("TestOnceSquare", Square);
}
}  // namespace

TEST_F(FactoryObject, RegistrationStatementsRunOncePerProcess) {
    registerTestShapes();
    im::FactoryObject::registerCreator("TestOnceSquare") = &im::createInstance<Circle>;
    registerTestShapes();  // does not put the Square creator back
    Shape* shape = createShape("testoncesquare");
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->kind(), "circle");
    delete shape;

    // The framework's registration functions can be called again without effect.
    const std::size_t before = im::FactoryObject::registry().size();
    registerAllClasses();
    // The first call may add classes or find them already there, depending on what ran earlier, so
    // its result is the baseline and "before" is just a lower bound.
    const std::size_t after = im::FactoryObject::registry().size();
    registerAllClasses();
    registerGameClasses();
    registerEffectorClasses();
    registerCommodityClasses();
    registerLayoutSwitchAnimations();
    EXPECT_EQ(im::FactoryObject::registry().size(), after);
    EXPECT_GE(after, before);
}
