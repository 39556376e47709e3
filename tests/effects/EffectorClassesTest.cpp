/*
 * Checks that effector names lead to the right classes. It registers the classes, creates an
 * object by each name through im::FactoryObject and compares its runtime type with the expected
 * one. It then looks at the values a freshly created object starts with, and at
 * createEffectorWidget() for an unknown name. Registration has to come first, because the lookups
 * depend on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "effects/ActionScale.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "effects/EffectorWidgetPopup.h"
#include "effects/EffectorWidgetRotateSin.h"
#include "effects/EffectorWidgetScale.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "title/TitleRegistry.h"
#include "core/FactoryObject.h"
#include "effects/EffectsRegistry.h"

TEST(EffectorClasses, NamesCreateTheirClasses) {
    registerEffectorClasses();
    registerEffectorClasses();   // a second run changes nothing
    const struct {
        const char* name;
        // A reference is enough here, since the objects typeid yields live until the program ends.
        const std::type_info& type;
    } cases[] = {
        {"move_up", typeid(EffectorWidgetMoveBottom)},
        {"move_left", typeid(EffectorWidgetMoveLeft)},
        {"EfxPopup", typeid(EffectorWidgetPopup)},
        {"EfxAlpha", typeid(EffectorWidgetAlpha)},
        {"efxalpha", typeid(EffectorWidgetAlpha)},
        {"EfxMove", typeid(EffectorWidgetMove)},
        {"EfxMoveSin", typeid(EffectorWidgetMoveSin)},
        {"EfxRotateSin", typeid(EffectorWidgetRotateSin)},
        {"EfxVisible", typeid(EffectorWidgetSetVisible)},
        {"EfxScale", typeid(EffectorWidgetScale)},
        {"EfxScaleXY", typeid(ActionScale)},
        {"EfxAlphaAmp", typeid(EffectorWidgetAlphaAmp)},
        {"EfxScaleAmp", typeid(EffectorWidgetScaleAmp)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EffectorWidget> effector(im::FactoryObject::create<EffectorWidget>(c.name));
        // The assertion leaves the test on a null result, so the dereference below is not reached
        // with one.
        ASSERT_TRUE(effector);
        const EffectorWidget& made = *effector;
        // For a reference to a polymorphic object typeid reports the dynamic type, so an object of
        // a base class or a sibling class fails here.
        EXPECT_EQ(typeid(made), c.type);
    }
    std::unique_ptr<EffectorWidgetAlpha> alpha(im::FactoryObject::create<EffectorWidgetAlpha>("EfxAlpha"));
    EXPECT_EQ(alpha->from, 0.0f);
    EXPECT_EQ(alpha->to, 1.0f);
    std::unique_ptr<EffectorWidgetSetVisible> visible(
        im::FactoryObject::create<EffectorWidgetSetVisible>("EfxVisible"));
    EXPECT_TRUE(visible->visible);
    // An unregistered name gives null, while "efxmove" below still finds EfxMove despite its lower
    // case.
    EXPECT_EQ(createEffectorWidget("EfxMoveTop"), nullptr);
    std::unique_ptr<EffectorWidget> move(createEffectorWidget("efxmove"));
    EXPECT_TRUE(dynamic_cast<EffectorWidgetMove*>(move.get()));
}
