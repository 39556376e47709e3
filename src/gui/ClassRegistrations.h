#pragma once
// The class-factory registrations (FactoryObject.h) of this layer. Every layer registers its
// own classes in functions of its own (effects/EffectorClasses.h, app/AppClasses.h,
// game/GameClasses.h, playfield/PlayfieldClasses.h); registerAllClasses
// (title/TitleClasses.h), called once at the program's start, runs them all in order.
// Each registration happens at most once per process; calling a function again changes
// nothing. A class joins its layer's function when the class itself is added.

// Widgets: the plain and clipping widgets, rectangles, buttons, images, dialogs, tabs, the
// event switch, prices, scroll views, progress bars, check and radio buttons, text fields
// and the text widgets (LabelClasses.h).
void registerGuiWidgetClasses();
// The plain page "Layout".
void registerGuiLayoutClasses();
// Transitions between pages: "none", "crossfade", "crossfade2", "crossfade_revavi".
void registerLayoutSwitchAnimations();
