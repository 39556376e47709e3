#pragma once
// The game layer's registrations of this title with the class factory: its cloud progress
// label ("CloudSyncProgressLabel") and the gold commodities ("gold", "gold200" ... "gold5000",
// one kind over the same keys). The play field registers the rest of the title's classes
// (registerPlayfieldTitleClasses); the program's start runs both (registerTitleClasses in
// platform/win/TitleModules.h) before anything is created by name. Calling it again changes
// nothing.
void registerGameTitleClasses();
