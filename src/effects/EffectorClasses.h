#pragma once
// The class-factory registrations of the effects layer (see gui/ClassRegistrations.h for the
// order of the layers). Each registration happens at most once per process.

// The effector names of layout and animation XML ("move_up", "move_left", "EfxPopup",
// "EfxAlpha", "EfxMove", "EfxMoveSin", "EfxRotateSin", "EfxVisible", "EfxScale", "EfxScaleXY",
// "EfxAlphaAmp", "EfxScaleAmp"), then the actions (registerActionClasses).
void registerEffectorClasses();
// The widgets of this layer used as layout tags: "Particles", "SWFAnim", the keyframe
// animation player and its parts (JAnimPlayer::registerClasses), the animation controller
// and the skeleton (registerAnimationWidgetClasses).
void registerEffectWidgetClasses();
