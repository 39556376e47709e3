/*
 * Ties the names used in layout data to the C++ classes behind them, and adds the play field's
 * module to an application. The layer entry runs the widget registrations and then the page
 * registrations; the widget list in turn calls the shared list for the alphabet index and the
 * reaction log. Installing the module is a separate call and registers no classes.
 */
#include "playfield/PlayfieldRegistry.h"

#include "core/FactoryObject.h"
#include "playfield/AlphabetWidget.h"
#include "playfield/BkgImage.h"
#include "playfield/ElementWidget.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/GroupLandscapeWidgetElements.h"
#include "playfield/GroupLandscapeWidgetGroups.h"
#include "playfield/GroupPortraitWidgetGroups.h"
#include "playfield/LayoutGroups.h"
#include "playfield/LayoutGroupsLandscape.h"
#include "playfield/LayoutReaction.h"
#include "playfield/LayoutReactionResult.h"
#include "playfield/PaneControllerWidget.h"
#include "playfield/PlayfieldModule.h"
#include "playfield/PuzzleScreens.h"
#include "playfield/PuzzleUndo.h"
#include "playfield/ReactionLogItem.h"
#include "playfield/ReactionLogWidget.h"
#include "playfield/ResetControl.h"
#include "playfield/ScreenAttachments.h"
#include "playfield/StatusBarWidgets.h"
#include "playfield/ToolbarButton.h"
#include "playfield/ReactionResultPromoWidget.h"
#include "playfield/EpisodePromoWidget.h"
#include "playfield/MainMenuPromoWidget.h"
#include "playfield/QuoteWidget.h"
#include "playfield/ElementSlot.h"
#include "playfield/GridWidget.h"
#include "shop/HintItem.h"

// Runs both lists, so a class added to either one is covered without a change here.
void registerPlayfieldLayerClasses() {
    registerPlayfieldWidgetClasses();
    registerPlayfieldLayoutClasses();
}

void installPlayfieldLayerModules(Application& app) { installPlayfieldModule(app); }

// The quoted name is what layout data has to spell, and the second argument is the class built for
// it. The two are independent: renaming a class leaves existing layouts working as long as the
// string stays the same.
void registerPlayfieldWidgetClasses() {
    IM_REGISTER_CLASS("BkgImage", BkgImage);
    IM_REGISTER_CLASS("ToolbarButton", ToolbarButton);
    IM_REGISTER_CLASS("ReactionResultPromoWidget", ReactionResultPromoWidget);
    IM_REGISTER_CLASS("EpisodePromoWidget", EpisodePromoWidget);
    IM_REGISTER_CLASS("MainMenuPromoWidget", MainMenuPromoWidget);
    IM_REGISTER_CLASS("ResetControl", ResetControl);
    IM_REGISTER_CLASS("StatusBarElements", StatusBarElements);
    IM_REGISTER_CLASS("StatusBarGroups", StatusBarGroups);
    IM_REGISTER_CLASS("StatusBarProgress", StatusBarProgress);
    IM_REGISTER_CLASS("StatusBarPentagram", StatusBarPentagram);
    IM_REGISTER_CLASS("StatusBarItem", StatusBarItem);
    IM_REGISTER_CLASS("StatusBarActionBox", StatusBarActionBox);
    IM_REGISTER_CLASS("StatusBarGoal", StatusBarGoal);
    IM_REGISTER_CLASS("StatusBarQuestEndMsg", StatusBarQuestEndMsg);
    IM_REGISTER_CLASS("StatusBarControl", StatusBarControl);
    // Here the tag differs from the class name, as it does for "Quote" and "Grid" below, so
    // searching layouts for the class name will not find its uses.
    IM_REGISTER_CLASS("PaneController", PaneControllerWidget);
    // This class comes from the shop's headers but is registered with the play field's widgets.
    IM_REGISTER_CLASS("HintItem", HintItem);
    IM_REGISTER_CLASS("GroupImage", GroupImage);
    IM_REGISTER_CLASS("ElementWidget", ElementWidget);
    IM_REGISTER_CLASS("Quote", QuoteWidget);
    IM_REGISTER_CLASS("GroupLandscapeGameWidget", GroupLandscapeGameWidget);
    IM_REGISTER_CLASS("GroupLandscapeWidgetElements", GroupLandscapeWidgetElements);
    IM_REGISTER_CLASS("GroupLandscapeWidgetGroups", GroupLandscapeWidgetGroups);
    IM_REGISTER_CLASS("GroupPortraitWidgetGroups", GroupPortraitWidgetGroups);
    IM_REGISTER_CLASS("ReactionLogItem", ReactionLogItem);
    IM_REGISTER_CLASS("ElementSlot", ElementSlot);
    IM_REGISTER_CLASS("Grid", GridWidget);
    // Brings in the index and log classes, so callers of this function need no separate call for
    // them.
    registerIndexAndLogClasses();
    IM_REGISTER_CLASS("PuzzleUndoWidget", PuzzleUndoWidget);
}

void registerIndexAndLogClasses() {
    IM_REGISTER_CLASS("AlphabetWidget", AlphabetWidget);
    IM_REGISTER_CLASS("AlphabetLine", AlphabetLine);
    // This class and its portrait counterpart are registered on the widget side despite their
    // Layout prefix. Running the page registrations alone therefore leaves both of these names
    // unknown to the factory.
    IM_REGISTER_CLASS("LayoutAlphabetView", LayoutAlphabetView);
    IM_REGISTER_CLASS("LayoutAlphabetViewPortrait", LayoutAlphabetViewPortrait);
    IM_REGISTER_CLASS("ReactionLogWidget", ReactionLogWidget);
}

// These names are matched against the "class" values of the layouts list, so a changed string here
// needs the same change in that data. Landscape and portrait variants are separate classes with
// their own names.
void registerPlayfieldLayoutClasses() {
    IM_REGISTER_CLASS("LayoutGroupsLandscape", LayoutGroupsLandscape);
    IM_REGISTER_CLASS("LayoutGroups", LayoutGroups);
    IM_REGISTER_CLASS("LayoutReaction", LayoutReaction);
    IM_REGISTER_CLASS("LayoutReactionResultLandscape", LayoutReactionResultLandscape);
    IM_REGISTER_CLASS("LayoutReactionResultPortrait", LayoutReactionResultPortrait);
    IM_REGISTER_CLASS("PuzzleLayout", PuzzleLayout);
    IM_REGISTER_CLASS("PuzzlePortraitLayout", PuzzlePortraitLayout);
    IM_REGISTER_CLASS("UndoLayout", UndoLayout);
}
