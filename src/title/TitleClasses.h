#pragma once
// The class-factory registrations of the whole program: this title's own classes, and the
// functions that run every subsystem's registrations in order. Each subsystem registers its
// own classes in functions of its own (gui/ClassRegistrations.h, effects/EffectorClasses.h,
// app/AppClasses.h, game/GameClasses.h, playfield/PlayfieldClasses.h, ...); the program's start
// calls registerAllClasses once. Each registration happens at most once per process; calling a
// function again changes nothing.
#include "app/AppClasses.h"
#include "effects/EffectorClasses.h"
#include "game/GameClasses.h"
#include "gui/ClassRegistrations.h"
#include "playfield/PlayfieldClasses.h"

// This title's classes: its game object ("current_game"), its achievement rules
// ("achievements_checker"), the mini game's classes and tutorial steps, the landscape play
// widget, the cloud progress label ("CloudSyncProgressLabel") and the gold commodities
// ("gold", "gold200" ... "gold5000", one kind over the same keys).
void registerTitleClasses();
// The classes the program registers on their own at start-up, before every subsystem's: the
// teaser scenes' widgets and the commodity reward box.
void registerStartupClasses();
// Every widget class of every subsystem, then the tutorial conditions, the game conditions,
// remote-notification kinds and social handlers.
void registerWidgetClasses();
// Every page class ("Layout" and the pages of the play field, menus and mini games).
void registerLayoutClasses();
// Everything, in the order the application has always used: this title's classes, widgets,
// game kinds, pages, effectors, commodities, page transitions.
void registerAllClasses();
