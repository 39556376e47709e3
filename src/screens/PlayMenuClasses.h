#pragma once
// The class-factory names of the play menus, the episode menus and their widgets.

// "EpisodeButton", "EpisodeControl", "Badge", "QuestProgressBadge" and the start-up single
// "EpisodeBadge".
void registerPlayMenuWidgetClasses();
// "PlayMenu", "PlayMenuLandscape", "PuzzlesMenu", "QuestsMenu", "TreeMainGame".
void registerPlayMenuLayoutClasses();
