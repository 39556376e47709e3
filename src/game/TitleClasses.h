#pragma once
// This title's registrations with the class factory: its game object ("current_game"), its
// achievement rules ("achievements_checker"), its cloud progress label
// ("CloudSyncProgressLabel"), the mini game's classes and tutorial steps, the gold
// commodities ("gold", "gold200" ... "gold5000", one kind over the same keys) and the
// landscape play widget. The application calls it once at start-up,
// before anything is created by name; calling it again changes nothing.
void registerTitleClasses();
