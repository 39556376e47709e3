#pragma once
// The widget layer's entry: its class-factory registrations (core/FactoryObject.h). Every
// layer that registers anything has one such file, src/<layer>/<Layer>Registry.h, whose
// register<Layer>LayerClasses registers all of its classes; registerAllClasses
// (title/TitleRegistry.h) runs them in the order of tools/layers/layers.txt. Each
// registration happens at most once per process; calling a function again changes nothing.
// A class joins its layer's entry file when the class itself is added.

// Everything below: the widgets, the plain page and the page transitions.
void registerGuiLayerClasses();

// Widgets: the plain and clipping widgets, rectangles, buttons, images, dialogs, tabs, the
// event switch, prices, scroll views, progress bars, check and radio buttons, text fields
// and the text widgets (registerLabelClasses).
void registerGuiWidgetClasses();
// "Widget", "ClipWidget" (a plain Widget) and "RectWidget".
void registerCoreWidgetClasses();
// The text widgets: "Text" (Label), "PropertyText" (PropertyLabel) and "VersionWidget"; also
// makes the application's image manager the source of the pictures inside texts.
// ("ReactionPropertyText" is the game's: game/GameRegistry.h.)
void registerLabelClasses();
// The plain page "Layout".
void registerGuiLayoutClasses();
// Transitions between pages: "none", "crossfade", "crossfade2", "crossfade_revavi".
void registerLayoutSwitchAnimations();
