#pragma once
// The play field's entry (see gui/GuiRegistry.h for the entry files of the layers and their
// order): its class-factory registrations and its application module. Each registration
// happens at most once per process; calling a function again changes nothing.

class Application;

// Every class of this layer: the widgets, then the pages.
void registerPlayfieldLayerClasses();
// The play-field module (installPlayfieldModule).
void installPlayfieldLayerModules(Application& app);

// The widgets of this layer used as layout tags (background picture, tool bar, status bar,
// panes, hints, group and element pictures, quotes, the group pages' widgets, the alphabet
// index and the reaction log).
void registerPlayfieldWidgetClasses();
// The alphabet index ("AlphabetWidget", "AlphabetLine", "LayoutAlphabetView",
// "LayoutAlphabetViewPortrait") and the reaction log ("ReactionLogWidget"); run by
// registerPlayfieldWidgetClasses.
void registerIndexAndLogClasses();
// The pages of this layer named by the "class" of the layouts list.
void registerPlayfieldLayoutClasses();
