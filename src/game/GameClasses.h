#pragma once
// The class-factory registrations of the game layer (the game logic; the online services and
// the shop register their own: online/OnlineClasses.h, shop/ShopClasses.h). Each registration
// happens at most once per process; calling a function again changes nothing.

// The widgets of this layer used as layout tags: "HintDialog", "StaticHintItem",
// "Notification", "ReactionPropertyText".
void registerGameWidgetClasses();
// Game conditions of episodes and achievements.
void registerConditionClasses();
// Game kinds of the game-package list: "Game", "main".
void registerGameClasses();
// Commodities.
void registerCommodityClasses();
