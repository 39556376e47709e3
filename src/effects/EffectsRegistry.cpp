/*
 * Ties the class names used in XML to C++ classes, so that objects can be made by name. One entry
 * function calls the effector group, which itself calls the action group, and then the widget
 * group, which hands on to the keyframe player and the animation widgets. A name must be
 * registered before anything asks the factory for it. The strings are what the data refers to:
 * changing one breaks the XML that uses it, while a class can be renamed freely.
 */
#include "effects/EffectsRegistry.h"

#include "core/FactoryObject.h"
#include "effects/ActionAniImage.h"
#include "effects/ActionButtonScale.h"
#include "effects/ActionColor.h"
#include "effects/ActionGroup.h"
#include "effects/ActionMarkedForDelete.h"
#include "effects/ActionMoveSpline.h"
#include "effects/ActionPlaySound.h"
#include "effects/ActionRepeat.h"
#include "effects/ActionRotate.h"
#include "effects/ActionScale.h"
#include "effects/ActionSendCmd.h"
#include "effects/ActionSendEvent.h"
#include "effects/ActionWait.h"
#include "effects/AnimationController.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "effects/EffectorWidgetPopup.h"
#include "effects/EffectorWidgetRotateSin.h"
#include "effects/EffectorWidgetScale.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "effects/JAnimPlayer.h"
#include "effects/ParticleWidget.h"
#include "effects/PostProcessAction.h"
#include "effects/SWFAnim.h"
#include "effects/SkeletonWidget.h"
#include "gui/EffectorWidgetAlpha.h"

void registerEffectsLayerClasses() {
    registerEffectorClasses();
    registerEffectWidgetClasses();
}

void registerEffectorClasses() {
    // The name and the class differ here: "move_up" makes an EffectorWidgetMoveBottom.
    IM_REGISTER_CLASS("move_up", EffectorWidgetMoveBottom);
    IM_REGISTER_CLASS("move_left", EffectorWidgetMoveLeft);
    IM_REGISTER_CLASS("EfxPopup", EffectorWidgetPopup);
    IM_REGISTER_CLASS("EfxAlpha", EffectorWidgetAlpha);
    IM_REGISTER_CLASS("EfxMove", EffectorWidgetMove);
    IM_REGISTER_CLASS("EfxMoveSin", EffectorWidgetMoveSin);
    IM_REGISTER_CLASS("EfxRotateSin", EffectorWidgetRotateSin);
    IM_REGISTER_CLASS("EfxVisible", EffectorWidgetSetVisible);
    IM_REGISTER_CLASS("EfxScale", EffectorWidgetScale);
    // An action class registered among the effectors; it is unrelated to "EfxScale" above, which
    // resizes the frame.
    IM_REGISTER_CLASS("EfxScaleXY", ActionScale);
    IM_REGISTER_CLASS("EfxAlphaAmp", EffectorWidgetAlphaAmp);
    IM_REGISTER_CLASS("EfxScaleAmp", EffectorWidgetScaleAmp);
    // Pulls in the actions, so a caller of this function needs no second call for them.
    registerActionClasses();
}

void registerActionClasses() {
    IM_REGISTER_CLASS("ActionRepeat", ActionRepeat);
    IM_REGISTER_CLASS("ActionGroup", ActionGroup);
    IM_REGISTER_CLASS("ActionChain", ActionChain);
    // The "Efx" prefix does not tell the groups apart: most actions carry it too, so look for a
    // name in both functions.
    IM_REGISTER_CLASS("EfxAniImg", ActionAniImage);
    IM_REGISTER_CLASS("EfxRotate", ActionRotate);
    IM_REGISTER_CLASS("EfxRotateBy", ActionRotateBy);
    IM_REGISTER_CLASS("EfxWait", ActionWait);
    IM_REGISTER_CLASS("EfxButtonScaleXY", ActionButtonScale);
    IM_REGISTER_CLASS("EfxSendCmd", ActionSendCmd);
    IM_REGISTER_CLASS("EfxColor", ActionColor);
    IM_REGISTER_CLASS("EfxSendEvent", ActionSendEvent);
    IM_REGISTER_CLASS("EfxMoveSpline", ActionMoveSpline);
    IM_REGISTER_CLASS("EfxPlaySound", ActionPlaySound);
    IM_REGISTER_CLASS("EfxMarkedForDelete", ActionMarkedForDelete);
    IM_REGISTER_CLASS("EfxPostProcess", PostProcessAction);
}

void registerEffectWidgetClasses() {
    IM_REGISTER_CLASS("Particles", ParticleWidget);
    IM_REGISTER_CLASS("SWFAnim", SWFAnim);
    // The player registers its own classes, so their names are found there and not in this list.
    JAnimPlayer::registerClasses();
    registerAnimationWidgetClasses();
}

void registerAnimationWidgetClasses() {
    IM_REGISTER_CLASS("AnimController", AnimationController);
    IM_REGISTER_CLASS("SkeletonWidget", SkeletonWidget);
}
