/*
 * Ties the class names used in XML to the C++ types built for them. createActionFromXml looks an
 * action up by its element's tag, so these strings are part of the animation format: if one is
 * changed, ActionGroup's load skips the elements that still carry the old tag.
 */
#include "effects/ActionClasses.h"

#include "effects/ActionAniImage.h"
#include "effects/ActionButtonScale.h"
#include "effects/ActionColor.h"
#include "effects/ActionGroup.h"
#include "effects/ActionMarkedForDelete.h"
#include "effects/ActionMoveSpline.h"
#include "effects/ActionPlaySound.h"
#include "effects/ActionRepeat.h"
#include "effects/ActionRotate.h"
#include "effects/ActionSendCmd.h"
#include "effects/ActionSendEvent.h"
#include "effects/ActionWait.h"
#include "effects/AnimationController.h"
#include "effects/PostProcessAction.h"
#include "effects/SkeletonWidget.h"
#include "gui/FactoryObject.h"

void registerActionClasses() {
    IM_REGISTER_CLASS("ActionRepeat", ActionRepeat);
    IM_REGISTER_CLASS("ActionGroup", ActionGroup);
    IM_REGISTER_CLASS("ActionChain", ActionChain);
    // The XML name and the type name differ here, so the type can be renamed without touching
    // animation files, while the string cannot.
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

void registerAnimationWidgetClasses() {
    // An AnimationController is a widget that owns and drives a tree of the actions registered
    // above, not an action that can be put into one.
    IM_REGISTER_CLASS("AnimController", AnimationController);
    IM_REGISTER_CLASS("SkeletonWidget", SkeletonWidget);
}
