#pragma once
// The class-factory registrations of the play-field layer (play field, screens, the mini
// game), and the program-wide ones that run every layer's registrations in order. See
// gui/ClassRegistrations.h for the layers' own functions. Each registration happens at most
// once per process; calling a function again changes nothing.
#include "app/AppClasses.h"
#include "effects/EffectorClasses.h"
#include "game/GameClasses.h"
#include "game/TitleClasses.h"
#include "gui/ClassRegistrations.h"

// The widgets of this layer used as layout tags (background picture, tool bar, status bar,
// panes, hints, group and element pictures, quotes, the group pages' widgets, tutorial
// arrows).
void registerPlayfieldWidgetClasses();
// The pages of this layer named by the "class" of the layouts list.
void registerPlayfieldLayoutClasses();

// Every widget class of every layer (gui, effects, app, game, play field), then the
// tutorial conditions (screens/TutorialConditions.h), the game conditions, remote-notification
// kinds and social handlers.
void registerWidgetClasses();
// Every page class ("Layout" and the play field's pages).
void registerLayoutClasses();
// Everything, in the order the application has always used: this title's classes
// (registerGameTitleClasses, registerPlayfieldTitleClasses), widgets, game kinds, pages, effectors, commodities, page
// transitions. The program's start calls it.
void registerAllClasses();
