#pragma once
// The class-factory registrations of the play field (title/TitleClasses.h runs every
// subsystem's in order). Each registration happens at most once per process; calling a
// function again changes nothing.

// The widgets of this layer used as layout tags (background picture, tool bar, status bar,
// panes, hints, group and element pictures, quotes, the group pages' widgets, tutorial
// arrows).
void registerPlayfieldWidgetClasses();
// The pages of this layer named by the "class" of the layouts list.
void registerPlayfieldLayoutClasses();

