#pragma once
// Registers the factory names of the alphabet index ("AlphabetWidget", "AlphabetLine",
// "LayoutAlphabetView", "LayoutAlphabetViewPortrait") and the reaction log
// ("ReactionLogWidget").
void registerIndexAndLogClasses();
