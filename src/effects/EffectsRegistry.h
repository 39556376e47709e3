#pragma once
// The effects layer's entry: its class-factory registrations (see gui/GuiRegistry.h for the
// entry files of the layers and their order). Each registration happens at most once per
// process; calling a function again changes nothing.

// Everything below: the effectors and actions, then the widgets.
void registerEffectsLayerClasses();

// The effector names of layout and animation XML ("move_up", "move_left", "EfxPopup",
// "EfxAlpha", "EfxMove", "EfxMoveSin", "EfxRotateSin", "EfxVisible", "EfxScale", "EfxScaleXY",
// "EfxAlphaAmp", "EfxScaleAmp"), then the actions (registerActionClasses).
void registerEffectorClasses();
// The action names of animation XML: "ActionRepeat", "ActionGroup", "ActionChain", "EfxWait",
// "EfxRotate", "EfxRotateBy", "EfxButtonScaleXY", "EfxColor", "EfxAniImg", "EfxMoveSpline",
// "EfxSendCmd", "EfxSendEvent", "EfxPlaySound", "EfxMarkedForDelete", "EfxPostProcess".
void registerActionClasses();
// The widgets of this layer used as layout tags: "Particles", "SWFAnim", the keyframe
// animation player and its parts (JAnimPlayer::registerClasses), the animation controller
// and the skeleton (registerAnimationWidgetClasses).
void registerEffectWidgetClasses();
// "AnimController" (AnimationController) and "SkeletonWidget".
void registerAnimationWidgetClasses();
