#pragma once
// The mini game's tutorial arrows in a widget listing of the game's program, for the
// end-to-end tests: the arrow at a button, the arrow over a chest, and that chest; and a box
// over the world that holds the arrows' buttons from the player.
#include <string>

#include "WidgetTree.h"

// The picture of the seen tutorial arrow of that name ("arrow_boost"); -1 when there is none.
int rpgTutorialArrow(const WidgetTree& t, const std::string& name);
// The picture of the seen arrow that points at no button (the chest's); -1 without.
int rpgTutorialChestArrow(const WidgetTree& t);
// The chest (its body when it has one) nearest to the node's centre; -1 without a chest.
int rpgTutorialChestNear(const WidgetTree& t, const TreeNode& arrow);
// The one button of a box shown over the world (the summary of the time away: its "Continue"),
// which takes every tap until it is pressed; -1 without such a box.
int rpgBoxOverWorldButton(const WidgetTree& t);
