/*
 * Checks that effect classes can be made by name and that loading from XML sets its own defaults.
 * Names are registered first, then the factory creates objects whose dynamic type is compared with
 * the expected class. The later tests load actions from XML and compare their fields with
 * constructor values or with the allowed ranges.
 */
#include "effects/EffectsRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ActionTestSupport.h"
#include "effects/ActionAniImage.h"
#include "effects/ActionButtonScale.h"
#include "effects/ActionColor.h"
#include "effects/ActionMarkedForDelete.h"
#include "effects/ActionMoveSpline.h"
#include "effects/ActionPlaySound.h"
#include "effects/ActionRepeat.h"
#include "effects/ActionRotate.h"
#include "effects/ActionSendCmd.h"
#include "effects/ActionSendEvent.h"
#include "effects/ActionWait.h"
#include "effects/AnimationController.h"

namespace {

// Makes an object by name and tests its dynamic type. An unknown name yields null and so false; a
// class derived from T also counts as a match. The unique_ptr deletes the object on return.
template <class T>
bool creates(const char* name) {
    std::unique_ptr<EffectorWidget> object(im::FactoryObject::create<EffectorWidget>(name));
    return dynamic_cast<T*>(object.get()) != nullptr;
}

}  // namespace

TEST(ActionClasses, EveryActionNameCreatesItsClass) {
    // The factory finds only registered names, so this must come before the first create call.
    registerAllActionNames();
    const struct {
        const char* name;
        std::function<bool(const char*)> check;
    } cases[] = {
        {"ActionRepeat", creates<ActionRepeat>},
        {"ActionGroup", creates<ActionGroup>},
        {"ActionChain", creates<ActionChain>},
        {"EfxWait", creates<ActionWait>},
        {"EfxRotate", creates<ActionRotate>},
        {"EfxRotateBy", creates<ActionRotateBy>},
        {"EfxButtonScaleXY", creates<ActionButtonScale>},
        {"EfxColor", creates<ActionColor>},
        {"EfxAniImg", creates<ActionAniImage>},
        {"EfxMoveSpline", creates<ActionMoveSpline>},
        {"EfxSendCmd", creates<ActionSendCmd>},
        {"EfxSendEvent", creates<ActionSendEvent>},
        {"EfxPlaySound", creates<ActionPlaySound>},
        {"EfxMarkedForDelete", creates<ActionMarkedForDelete>},
        {"efxrotateby", creates<ActionRotateBy>},   // names ignore letter case
    };
    for (const auto& c : cases) EXPECT_TRUE(c.check(c.name)) << c.name;
    // a chain is a group, but a group is not a chain
    EXPECT_TRUE(creates<ActionGroup>("ActionChain"));
    // creates() accepts derived classes, so this reverse check is what proves that the two names
    // make different classes.
    EXPECT_FALSE(creates<ActionChain>("ActionGroup"));

    std::unique_ptr<Widget> controller(createWidget("AnimController"));
    EXPECT_TRUE(dynamic_cast<AnimationController*>(controller.get()));
    // the controller is a widget, not an effector
    EXPECT_FALSE(im::FactoryObject::create<EffectorWidget>("AnimController"));
}

// Run alone (as ctest runs each case), this sees only what the framework's own registration
// functions register.
TEST(ActionClasses, TheFrameworkRegistrationsIncludeThem) {
    // Only the framework's two functions are called here, not registerAllActionNames, so a name
    // they leave out would show up as a null action.
    registerEffectorClasses();
    registerAllClasses();
    for (const char* name : {"ActionRepeat", "ActionChain", "EfxWait", "EfxButtonScaleXY", "EfxMarkedForDelete"}) {
        std::unique_ptr<EffectorWidget> action(createEffectorWidget(name));
        EXPECT_TRUE(action) << name;
    }
    std::unique_ptr<Widget> controller(createWidget("AnimController"));
    EXPECT_TRUE(dynamic_cast<AnimationController*>(controller.get()));
}

TEST(ActionClasses, XmlDefaultsDifferFromTheConstructors) {
    ActionRepeat repeatMade;
    auto repeat = actionFromXml<ActionRepeat>("<ActionRepeat/>");
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeatMade.repeat, 1);
    // A repeat made in code starts at 1, while an element without the attribute gets -1.
    EXPECT_EQ(repeat->repeat, -1);

    auto rotate = actionFromXml<ActionRotate>("<EfxRotate/>");
    ASSERT_TRUE(rotate);
    EXPECT_EQ(rotate->mode, "ft");
    auto rotateUpper = actionFromXml<ActionRotate>("<EfxRotate mode=\"TO\"/>");
    ASSERT_TRUE(rotateUpper);
    // The mode letters are stored in lower case, so TO becomes to.
    EXPECT_EQ(rotateUpper->mode, "to");

    // a random range is drawn once, inside its bounds
    auto by = actionFromXml<ActionRotateBy>("<EfxRotateBy angle=\"10 20\" duration=\"1, 2\"/>");
    ASSERT_TRUE(by);
    // The upper bound is exclusive, and either a space or a comma may part the two numbers. Times
    // are given in seconds and kept in milliseconds, so "1, 2" lands from 1000 up to but not
    // including 2000.
    EXPECT_GE(by->angle, 10);
    EXPECT_LT(by->angle, 20);
    EXPECT_GE(by->duration, 1000);
    EXPECT_LT(by->duration, 2000);

    // an XML effector always has the load's times: 0 when absent
    auto wait = actionFromXml<ActionWait>("<EfxWait/>");
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->delay, 0);
    EXPECT_EQ(wait->duration, 0);
}
