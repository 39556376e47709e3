/*
 * Fills the class factory with the names under which XML can create effects. One function covers
 * the effectors and then the actions, the other the widgets of this layer. Both hand part of the
 * work to further registration functions.
 */
#include "effects/EffectorClasses.h"

#include "effects/ActionClasses.h"
#include "effects/ActionScale.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "effects/EffectorWidgetPopup.h"
#include "effects/EffectorWidgetRotateSin.h"
#include "effects/EffectorWidgetScale.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "effects/JAnimPlayer.h"
#include "effects/ParticleWidget.h"
#include "effects/SWFAnim.h"
#include "gui/FactoryObject.h"

void registerEffectorClasses() {
    // The name gives the direction of travel, the class the edge: the widget starts below the
    // screen and rises. move_left instead names the edge it starts beyond, so it travels to the
    // right.
    IM_REGISTER_CLASS("move_up", EffectorWidgetMoveBottom);
    IM_REGISTER_CLASS("move_left", EffectorWidgetMoveLeft);
    IM_REGISTER_CLASS("EfxPopup", EffectorWidgetPopup);
    IM_REGISTER_CLASS("EfxAlpha", EffectorWidgetAlpha);
    IM_REGISTER_CLASS("EfxMove", EffectorWidgetMove);
    IM_REGISTER_CLASS("EfxMoveSin", EffectorWidgetMoveSin);
    IM_REGISTER_CLASS("EfxRotateSin", EffectorWidgetRotateSin);
    IM_REGISTER_CLASS("EfxVisible", EffectorWidgetSetVisible);
    IM_REGISTER_CLASS("EfxScale", EffectorWidgetScale);
    IM_REGISTER_CLASS("EfxScaleXY", ActionScale);
    IM_REGISTER_CLASS("EfxAlphaAmp", EffectorWidgetAlphaAmp);
    IM_REGISTER_CLASS("EfxScaleAmp", EffectorWidgetScaleAmp);
    registerActionClasses();
}

void registerEffectWidgetClasses() {
    IM_REGISTER_CLASS("Particles", ParticleWidget);
    IM_REGISTER_CLASS("SWFAnim", SWFAnim);
    JAnimPlayer::registerClasses();
    registerAnimationWidgetClasses();
}
