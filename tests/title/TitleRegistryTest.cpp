// Every class name the data may use, with the family of object it must create (the table of
// RegisteredClassNames.h): a name whose class is not in the engine yet is listed once in
// `kPending`, so a name can neither go missing nor stay pending after its class has landed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "RegisteredClassNames.h"
#include "TempDir.h"
#include "app/Application.h"
#include "gui/EffectorWidget.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/JAniFrame.h"
#include "effects/JAnim.h"
#include "effects/JTarget.h"
#include "effects/Shader.h"
#include "effects/ShaderManagerOGL.h"
#include "game/Commodity.h"
#include "game/Achievements.h"
#include "game/Game.h"
#include "game/TesselGame.h"
#include "title/TitleModules.h"
#include "game/LogicCondition.h"
#include "title/TitleRegistry.h"
#include "gui/Dialog.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "gui/LayoutSwitchAnimation.h"
#include "gui/Widget.h"
#include "desktop/WinSplash.h"

namespace {

// The dynamic type of the object (a named reference, so typeid evaluates no call).
template <class T>
const std::type_info& registeredTypeOf(const T& object) {
    return typeid(object);
}

using namespace classnames;
using F = Family;

// A slot can exist with an empty creator, and such a name counts as unregistered. The lookup goes
// through find, so asking about a name adds no slot to the registry that other tests walk.
bool isRegistered(const std::string& name) {
    const im::FactoryObject::Registry& registry = im::FactoryObject::registry();
    auto it = registry.find(name);
    return it != registry.end() && it->second != nullptr;
}

std::string upper(std::string text) {
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

class ClassRegistrationsTest : public ::testing::Test {
protected:
    // This runs before every test of the fixture, so registerEverything is called several times in
    // one process and has to bear repetition.
    void SetUp() override { registerEverything(); }
};

}  // namespace

// Each name is created twice, once as the table spells it and once in capitals ("move_up", then
// "MOVE_UP"). The first object is checked against the family, the second against the dynamic type
// of the first, so both spellings must reach the same class.
TEST_F(ClassRegistrationsTest, EveryBuiltNameCreatesAnObjectOfItsFamilyInAnyLetterCase) {
    for (const std::vector<Name>* group : allGroups()) {
        for (const Name& entry : *group) {
            if (kPending.count(entry.name)) continue;
            SCOPED_TRACE(entry.name);
            std::unique_ptr<im::FactoryObject> object(
                im::FactoryObject::create<im::FactoryObject>(entry.name));
            // A missing class ends the whole walk here, since the object is dereferenced below;
            // the trace names the entry. A wrong family is only noted and the walk goes on.
            ASSERT_NE(object, nullptr) << "no class is registered under this name";
            EXPECT_TRUE(isOfFamily(object.get(), entry.family)) << registeredTypeOf(*object).name();
            std::unique_ptr<im::FactoryObject> shouted(
                im::FactoryObject::create<im::FactoryObject>(upper(entry.name)));
            ASSERT_NE(shouted, nullptr);
            EXPECT_EQ(registeredTypeOf(*shouted), registeredTypeOf(*object));
        }
    }
}

TEST_F(ClassRegistrationsTest, PendingNamesAreTableNamesAndStillUnregistered) {
    // Ordered by exact spelling, so a pending name must be written letter for letter as in the
    // table.
    std::set<std::string> inTable;
    for (const std::vector<Name>* group : allGroups())
        for (const Name& entry : *group) inTable.insert(entry.name);
    for (const std::string& name : kPending) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(inTable.count(name)) << "a pending name that the data never uses";
        EXPECT_FALSE(isRegistered(name)) << "its class is registered now: take it off the pending list";
    }
}

TEST_F(ClassRegistrationsTest, NothingIsRegisteredOutsideTheTable) {
    // Compared without regard to case, unlike the set in the pending test, so a class registered
    // in another letter case than the table's still matches its entry.
    std::set<std::string, im::CaseInsensitiveLess> inTable;
    for (const std::vector<Name>* group : allGroups())
        for (const Name& entry : *group) inTable.insert(entry.name);
    for (const auto& slot : im::FactoryObject::registry()) {
        // An empty slot creates nothing and is passed over, by the same rule as in isRegistered.
        if (!slot.second) continue;
        EXPECT_TRUE(inTable.count(slot.first)) << slot.first << " is registered but the data has no such name";
    }
}

TEST_F(ClassRegistrationsTest, AliasesCreateSeparateObjectsOfOneClass) {
    const std::vector<std::vector<std::string>> aliases = {
        {"Widget", "ClipWidget"},
        {"Game", "main"},
        {"PuzzleGame", "puzzle"},
        {"MessageBoxFortune", "Fortune"},
        {"EpisodeButton", "EpisodeControl"},
        {"gold", "gold200", "gold500", "gold1000", "gold2000", "gold5000"},
        {"remote_notification_r", "remote_notification_reminder"},
        {"remote_notification_n", "remote_notification_news"},
        {"remote_notification_b", "remote_notification_bonus"},
        {"Text", "text"},
        {"Image", "image"},
        {"Button", "button"},
    };
    // The first name of a row is the reference for the rest. Only that name is looked up in the
    // pending list, so a row is skipped or tested as a whole and its names have to be registered
    // together.
    for (const std::vector<std::string>& names : aliases) {
        if (kPending.count(names.front())) continue;
        std::unique_ptr<im::FactoryObject> first(im::FactoryObject::create<im::FactoryObject>(names.front()));
        ASSERT_NE(first, nullptr) << names.front();
        // The row includes its first name again, so even the same name asked for twice must give
        // two objects. Since `first` stays alive throughout, its address cannot be reused and the
        // pointer comparison means something.
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            std::unique_ptr<im::FactoryObject> other(im::FactoryObject::create<im::FactoryObject>(name));
            ASSERT_NE(other, nullptr);
            EXPECT_NE(other.get(), first.get());
            EXPECT_EQ(registeredTypeOf(*other), registeredTypeOf(*first));
        }
    }
}

TEST_F(ClassRegistrationsTest, MoveUpCreatesTheEffectorThatMovesFromTheBottom) {
    std::unique_ptr<im::FactoryObject> object(im::FactoryObject::create<im::FactoryObject>("move_up"));
    ASSERT_NE(object, nullptr);
    // The cast pins the class itself; the family check above would accept any effector of the
    // right family.
    EXPECT_NE(dynamic_cast<EffectorWidgetMoveBottom*>(object.get()), nullptr);
}

// A layout that uses every widget name registered today loads each of them as a child, with
// its letter case changed as layout authors write it.
TEST_F(ClassRegistrationsTest, ALayoutUsingEveryWidgetNameCreatesEachTag) {
    std::vector<std::string> tags;
    for (const std::vector<Name>* group : {&kWidgets, &kTitle, &kSingles, &kRpg}) {
        for (const Name& entry : *group) {
            if (kPending.count(entry.name) || entry.family != F::Widget) continue;
            // A name found in two groups is used once. The comparison is exact, so spellings that
            // differ only in case stay separate tags.
            if (std::find(tags.begin(), tags.end(), entry.name) == tags.end()) tags.push_back(entry.name);
        }
    }
    // Without this an empty list would let the test pass with nothing loaded.
    ASSERT_FALSE(tags.empty());
    TempDir dir;
    std::string xml = "<Layout>";
    // Tags at odd places are written in capitals, and the name carries the index: tag 0 keeps its
    // table spelling as "w0", tag 1 is in capitals as "w1". The loop below finds each child again
    // by that number.
    for (std::size_t i = 0; i < tags.size(); ++i)
        xml += "<" + (i % 2 ? upper(tags[i]) : tags[i]) + " name=\"w" + std::to_string(i) + "\"/>";
    xml += "</Layout>";
    // The folder "test" here must match setAspectFolder below, because the layout is loaded by its
    // bare file name.
    dir.write("aspect/test/every.xml", xml);
    Application app;
    app.setResourceRoot(dir.path());
    app.setAspectFolder("test");
    Application::setInstance(&app);
    {
        // The layout lives in an inner block so that it and its children are destroyed while the
        // application is still the current instance.
        Layout layout;
        layout.loadXmlFile("every.xml");
        for (std::size_t i = 0; i < tags.size(); ++i) {
            SCOPED_TRACE(tags[i]);
            Widget* child = layout.findChild("w" + std::to_string(i), false);
            ASSERT_NE(child, nullptr) << "the tag created nothing";
            // The reference object comes straight from the factory under the table's spelling, so
            // a tag written in capitals must have led the loader to the same class.
            std::unique_ptr<im::FactoryObject> expected(im::FactoryObject::create<im::FactoryObject>(tags[i]));
            EXPECT_EQ(registeredTypeOf(*child), registeredTypeOf(*expected));
        }
    }
    Application::setInstance(nullptr);
}
