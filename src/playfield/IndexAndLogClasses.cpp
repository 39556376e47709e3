/*
 * Ties class names given as text to the widget classes built for them, so the alphabet index and
 * the reaction log can be created by name.
 */
#include "playfield/IndexAndLogClasses.h"

#include "gui/FactoryObject.h"
#include "playfield/AlphabetWidget.h"
#include "playfield/ReactionLogWidget.h"

void registerIndexAndLogClasses() {
    IM_REGISTER_CLASS("AlphabetWidget", AlphabetWidget);
    IM_REGISTER_CLASS("AlphabetLine", AlphabetLine);
    IM_REGISTER_CLASS("LayoutAlphabetView", LayoutAlphabetView);
    IM_REGISTER_CLASS("LayoutAlphabetViewPortrait", LayoutAlphabetViewPortrait);
    IM_REGISTER_CLASS("ReactionLogWidget", ReactionLogWidget);
}
