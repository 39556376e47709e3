#pragma once
// Class-factory registrations of the XML actions and of the animation controller widget.
// Each registration happens once per process.

// The action names of animation XML: "ActionRepeat", "ActionGroup", "ActionChain", "EfxWait",
// "EfxRotate", "EfxRotateBy", "EfxButtonScaleXY", "EfxColor", "EfxAniImg", "EfxMoveSpline",
// "EfxSendCmd", "EfxSendEvent", "EfxPlaySound", "EfxMarkedForDelete", "EfxPostProcess". Run by
// registerEffectorClasses.
void registerActionClasses();

// "AnimController" (AnimationController) and "SkeletonWidget". Run by
// registerEffectWidgetClasses.
void registerAnimationWidgetClasses();
