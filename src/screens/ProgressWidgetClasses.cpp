/*
 * Binds class-factory names, spelled like their classes, to the progress widgets and the
 * mini-games page; nothing is created here.
 */
#include "screens/ProgressWidgetClasses.h"

#include "gui/FactoryObject.h"
#include "screens/ConditionCheckerWidget.h"
#include "screens/DragResetWidget.h"
#include "screens/GameProgressWidget.h"
#include "screens/MiniGamesMenu.h"
#include "screens/NextEpisodeWidget.h"

void registerProgressWidgetClasses() {
    IM_REGISTER_CLASS("NextEpisodeWidget", NextEpisodeWidget);
    IM_REGISTER_CLASS("ConditionCheckerWidget", ConditionCheckerWidget);
    IM_REGISTER_CLASS("DragResetWidget", DragResetWidget);
    IM_REGISTER_CLASS("GameProgressWidget", GameProgressWidget);
}

// Separate from the widgets, so either group can be registered without the other.
void registerMiniGamesLayoutClasses() { IM_REGISTER_CLASS("MiniGamesMenu", MiniGamesMenu); }
