#pragma once
// Registers the menu widgets and pages of this folder with the class factory.
void registerMenuWidgetClasses();
void registerMenuLayoutClasses();
// The screens' widgets that the play pages' layouts use (the reset button's animation, the
// play menu's widgets, the tutorial arrow) and the pages of the options, language, PIN, credits,
// teaser and first hint, with the play menu's pages.
void registerScreenWidgetClasses();
void registerScreenLayoutClasses();
