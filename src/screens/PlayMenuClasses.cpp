/*
 * Ties class-factory names to the play-menu classes in two independent calls, one for widgets and
 * one for pages.
 */
#include "screens/PlayMenuClasses.h"

#include "gui/FactoryObject.h"
#include "screens/Badge.h"
#include "screens/EpisodeButton.h"
#include "screens/EpisodeMenus.h"
#include "screens/PlayMenu.h"
#include "screens/PlayMenuLandscape.h"

void registerPlayMenuWidgetClasses() {
    IM_REGISTER_CLASS("EpisodeButton", EpisodeButton);
    // Second name for the same class: either name yields an EpisodeButton.
    IM_REGISTER_CLASS("EpisodeControl", EpisodeButton);
    IM_REGISTER_CLASS("Badge", Badge);
    IM_REGISTER_CLASS("QuestProgressBadge", QuestProgressBadge);
    // EpisodeBadge brings its own registration instead of using the macro.
    EpisodeBadge::registerClass();
}

void registerPlayMenuLayoutClasses() {
    IM_REGISTER_CLASS("PlayMenu", PlayMenu);
    IM_REGISTER_CLASS("PlayMenuLandscape", PlayMenuLandscape);
    IM_REGISTER_CLASS("PuzzlesMenu", PuzzlesMenu);
    IM_REGISTER_CLASS("QuestsMenu", QuestsMenu);
    IM_REGISTER_CLASS("TreeMainGame", TreeMainGame);
}
